// Files that write large numbers in few bytes: a graph whose levels each use the level below
// twice, prototypes and Inlines that do the same, Inlines that reach one file under many
// spellings, and packed text that unpacks without end. Each is read in a child process held to
// CPU and memory limits: it loads, or ends with the module's own error, within them.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "resourceLimits.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dGzipStream.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodes.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "x3dTextFiles.h"

namespace {

using namespace x3dtest;
using trevix::testing::runsWithinLimits;
using trevix::testing::TresourceLimits;
namespace fs = std::filesystem;

const TresourceLimits hostile{20, size_t(2) << 30, 60};

const std::string header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

// Levels each holding the level below twice, written with USE.
std::string useFanOut(int levels) {
    std::string text = header + "DEF L0 Group { }\n";
    for (int i = 1; i <= levels; ++i)
        text += "DEF L" + std::to_string(i) + " Group { children [ USE L" + std::to_string(i - 1) + " USE L" +
                std::to_string(i - 1) + " ] }\n";
    return text;
}

class TtempFolder {
public:
    TtempFolder() {
        path = fs::temp_directory_path() / ("x3dHostile" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TtempFolder() {
        std::error_code e;
        fs::remove_all(path, e);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    fs::path path;

private:
    static inline int counter = 0;
};

int64_t distinctNodes(TX3DNode& root) {
    int64_t n = 0;
    root.enumerateNodes([&](TX3DNode*) { ++n; }, false);
    return n;
}

std::string gzipped(const std::string& text) {
    uLongf size = compressBound(uLong(text.size())) + 32;
    std::string out(size, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

TEST(X3DHostileFiles, NodesUsedTwicePerLevelAreReadAndWalkedOnce) {
    EXPECT_TRUE(runsWithinLimits(hostile, [] {
        auto root = readClassicText(useFanOut(40));
        // 41 groups and the root, each once, of 2^41 paths.
        return distinctNodes(*root) == 42;
    }));
}

TEST(X3DHostileFiles, PrototypesExpandingPerLevelAreRefused) {
    EXPECT_TRUE(runsWithinLimits(hostile, [] {
        std::string text = header + "PROTO P0 [] { Group { } }\n";
        for (int i = 1; i <= 30; ++i)
            text += "PROTO P" + std::to_string(i) + " [] { Group { children [ P" + std::to_string(i - 1) + " { } P" +
                    std::to_string(i - 1) + " { } ] } }\n";
        text += "P30 { }\n";
        try {
            readClassicText(text);
        } catch (const EX3DExpansionError& e) {
            return std::string(e.what()).starts_with("Prototype instances expand to more than");
        }
        return false;
    }));
}

// Each use of a large prototype is named; the use whose expansion is refused is freed with the
// rest of the read, in both encodings. A use that expanded frees two nodes of its name (the
// instance and its expansion), the refused one only its instance.
TEST(X3DHostileFiles, TheRefusedPrototypeUseIsFreed) {
    for (const bool xml : {false, true}) {
        EXPECT_TRUE(runsWithinLimits(hostile, [xml] {
            std::string text;
            if (xml) {
                text = "<X3D version='3.2' profile='Interchange'><Scene><ProtoDeclare name='Q'><ProtoBody><Group>";
                for (int i = 0; i < 400; ++i) text += "<Group/>";
                text += "</Group></ProtoBody></ProtoDeclare>";
                for (int i = 0; i < 1000; ++i) text += "<ProtoInstance DEF='F" + std::to_string(i) + "' name='Q'/>";
                text += "</Scene></X3D>";
            } else {
                text = header + "PROTO Q [] { Group { children [";
                for (int i = 0; i < 400; ++i) text += " Group {}";
                text += " ] } }\n";
                for (int i = 0; i < 1000; ++i) text += "DEF F" + std::to_string(i) + " Q { }\n";
            }
            std::map<std::string, int> freed;
            struct Counter {
                std::map<std::string, int>* freed;
                void gone(TX3DNode* node) {
                    if (node->name.str().starts_with("F")) ++(*freed)[node->name.str()];
                }
            } counter{&freed};
            anyNodeDestructionNotifications().add(nodeDestructionNotification<&Counter::gone>(&counter));
            bool refused = false;
            try {
                xml ? readXmlText(text) : readClassicText(text);
            } catch (const EX3DExpansionError&) {
                refused = true;
            }
            anyNodeDestructionNotifications().remove(nodeDestructionNotification<&Counter::gone>(&counter));
            int once = 0, twice = 0;
            for (const auto& [name, count] : freed) (count == 1 ? once : twice) += 1;
            return refused && once == 1 && twice == int(freed.size()) - 1 && twice > 0;
        })) << (xml ? "xml" : "classic");
    }
}

TEST(X3DHostileFiles, HonestPrototypeUsesAndInlineTreesLoad) {
    EXPECT_TRUE(runsWithinLimits(hostile, [] {
        std::string text = header + "PROTO Q [ initializeOnly SFVec3f t 0 0 0 ] { Transform { translation IS t } }\n";
        for (int i = 0; i < 10000; ++i) text += "Q { t " + std::to_string(i) + " 0 0 }\n";
        auto root = readClassicText(text);
        if (root->fdChildren->count() != 10000) return false;

        // 200 distinct files, each inlining the next two of a binary tree.
        TtempFolder folder;
        for (int i = 0; i < 200; ++i) {
            std::string file = header + "Group { }\n";
            for (int c : {2 * i + 1, 2 * i + 2})
                if (c < 200) file += "Inline { url \"t" + std::to_string(c) + ".x3dv\" }\n";
            folder.write("t" + std::to_string(i) + ".x3dv", file);
        }
        std::unique_ptr<TX3DNode> tree(loadModel(fileNameToUri((folder.path / "t0.x3dv").string()), false));
        int32_t inlines = 0, loaded = 0;
        tree->enumerateNodes(
            nodeClassOf<TInlineNode>(),
            [&](TX3DNode* n) {
                ++inlines;
                loaded += static_cast<TInlineNode*>(n)->inlined() != nullptr;
            },
            false);
        return inlines == 199 && loaded == 199;
    }));
}

TEST(X3DHostileFiles, InlinesOfOneFileShareItUnderAnySpelling) {
    EXPECT_TRUE(runsWithinLimits(hostile, [] {
        TtempFolder folder;
        // 24 levels, each inlining the level below twice: one read of each file.
        folder.write("f0.x3dv", header + "Group { }\n");
        for (int i = 1; i <= 24; ++i)
            folder.write("f" + std::to_string(i) + ".x3dv", header + "Inline { url \"f" + std::to_string(i - 1) +
                                                                 ".x3dv\" }\nInline { url \"f" +
                                                                 std::to_string(i - 1) + ".x3dv\" }\n");
        std::unique_ptr<TX3DNode> fan(loadModel(fileNameToUri((folder.path / "f24.x3dv").string()), false));
        if (distinctNodes(*fan) != 24 * 3 + 2) return false;

        // A file inlining itself under ten spellings, and a file inlining it under the same ten.
        const char* spellings[] = {"a.x3dv",        "./a.x3dv",         ".//a.x3dv",     "sub/../a.x3dv",
                                   "sub/../sub/../a.x3dv", "./sub/../a.x3dv", ".///a.x3dv",    "sub/.././a.x3dv",
                                   "././a.x3dv",    "sub/./../a.x3dv"};
        std::string inlines;
        for (const char* s : spellings) inlines += std::string("Inline { url \"") + s + "\" }\n";
        fs::create_directories(folder.path / "sub");
        folder.write("a.x3dv", header + "Group { }\n" + inlines);
        folder.write("top.x3dv", header + inlines);
        Warnings warnings;
        std::unique_ptr<TX3DNode> top(loadModel(fileNameToUri((folder.path / "top.x3dv").string()), false));
        // The ten Inlines of top share one root of a.x3dv, whose own ten stay empty.
        std::set<TX3DNode*> roots;
        int32_t empty = 0;
        top->enumerateNodes(
            nodeClassOf<TInlineNode>(),
            [&](TX3DNode* n) {
                if (TX3DNode* r = static_cast<TInlineNode*>(n)->inlined())
                    roots.insert(r);
                else
                    ++empty;
            },
            false);
        return roots.size() == 1 && empty == 10 && canonicalFileKey(fileNameToUri((folder.path / "sub/../a.x3dv").string())) ==
                                                       canonicalFileKey(fileNameToUri((folder.path / "a.x3dv").string()));
    }));
}

TEST(X3DHostileFiles, PackedTextIsRefusedWhileItUnpacks) {
    EXPECT_TRUE(runsWithinLimits(hostile, [] {
        // 64 MB of one repeated group packs to tens of kilobytes: far beyond any honest ratio.
        std::string text = header;
        text.reserve(size_t(64) << 20);
        while (text.size() < (size_t(64) << 20)) text += "Group { } ";
        TtempFolder folder;
        const std::string bomb = folder.write("bomb.x3dv.gz", gzipped(text));
        text.clear();
        text.shrink_to_fit();
        try {
            delete loadModel(fileNameToUri(bomb), false);
            return false;
        } catch (const EX3DError& e) {
            if (std::string(e.what()) != "Gzip: data unpacks to more than 256 times its packed size") return false;
        }
        // An honest ratio within a smaller size limit is refused by the size.
        const std::string small = gzipped(header + "Group { }\n");
        if (gunzipX3D(small) != header + "Group { }\n") return false;
        try {
            gunzipX3D(gzipped(std::string(3 << 20, 'x')), TGunzipLimits{1 << 20, 1 << 20, 1 << 30});
        } catch (const EX3DError& e) {
            return std::string(e.what()) == "Gzip: unpacked data larger than 1 MB";
        }
        return false;
    }));
}
