// The model cache (shared models, refusal of a model that loads itself, frees from inside frees),
// the model loader's choice of reader by file name, and handing a document to xdg-open.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "vorx/base/qorModule.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DNodesCache : public X3DFilesTest {
protected:
    X3DNodesCache() : X3DFilesTest("vorx_x3dcache_") {}
    int emptied = 0;
    void SetUp() override {
        X3DFilesTest::SetUp();
        x3dCache().onEmpty = [this] { ++emptied; };
    }
    void TearDown() override {
        x3dCache().onEmpty = nullptr;
        EXPECT_TRUE(x3dCache().isEmpty());
        EXPECT_TRUE(urlsBeingLoaded().empty());
        X3DFilesTest::TearDown();
    }
    // The file's URL, the form in which the cache meets it again through EXTERNPROTO.
    std::string writeUrl(const std::string& name, const std::string& text) { return "file://" + write(name, text); }
    std::string writeGzipped(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, text.data(), unsigned(text.size()));
        gzclose(f);
        return path;
    }
};

const char* vrmlHeader = "#VRML V2.0 utf8\n";

std::unique_ptr<TX3DFileRootNode> readClassicFrom(const std::string& text, const std::string& baseUrl) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DClassic(s, baseUrl));
}

TEST_F(X3DNodesCache, OneUrlSharesOneModelUntilTheLastFree) {
    const std::string url = write("shared.wrl", std::string(vrmlHeader) + "DEF Inside Group { }\n");
    TX3DNode* first = x3dCache().loadCachedModel(url);
    TX3DNode* second = x3dCache().loadCachedModel(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(x3dCache().modelReferences(url), 2);

    x3dCache().freeCachedModel(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(x3dCache().modelReferences(url), 1);
    EXPECT_EQ(static_cast<TX3DFileRootNode*>(second)->fdChildren->item(0)->name, "Inside");  // still alive
    EXPECT_EQ(emptied, 0);
    x3dCache().freeCachedModel(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(x3dCache().modelReferences(url), 0);
    EXPECT_EQ(emptied, 1);
    x3dCache().freeCachedModel(second);  // nothing held: nothing happens

    // A node the cache never gave out stays with its holder.
    auto stranger = std::make_unique<TGroupNode>("", "");
    TX3DNode* held = stranger.get();
    try {
        x3dCache().freeCachedModel(held);
        ADD_FAILURE() << "unknown model freed";
    } catch (const EInternalError& e) {
        EXPECT_NE(e.message().find("Model 0x"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find(" unreferenced"), std::string::npos) << e.message();
    }
    EXPECT_EQ(held, stranger.get());
}

TEST_F(X3DNodesCache, TwoExternalPrototypesOfOneFileShareItsModel) {
    const std::string other = write("other.wrl", std::string(vrmlHeader) +
                                                     "PROTO A [ ] { Group { } }\nPROTO B [ ] { Transform { } }\n");
    Warnings warnings;
    {
        auto root = readClassicFrom(std::string(vrmlHeader) +
                                        "EXTERNPROTO First [ ] \"other.wrl#A\"\n"
                                        "EXTERNPROTO Second [ ] \"other.wrl#B\"\n"
                                        "First { } Second { }\n",
                                    "file://" + (dir / "main.wrl").string());
        EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
        EXPECT_EQ(x3dCache().modelReferences("file://" + other), 2);
        EXPECT_TRUE(dynamic_cast<TTransformNode*>(root->fdChildren->item(1)));
    }
    EXPECT_EQ(x3dCache().modelReferences("file://" + other), 0);
    EXPECT_EQ(emptied, 1);
}

TEST_F(X3DNodesCache, ModelLoadingItselfIsRefusedAndALaterLoadStartsAfresh) {
    const std::string self = writeUrl("self.wrl", std::string(vrmlHeader) +
                                                   "PROTO P [ ] { Group { } }\n"
                                                   "EXTERNPROTO Again [ ] \"self.wrl#P\"\n");
    Warnings warnings;
    TX3DNode* model = x3dCache().loadCachedModel(self);
    ASSERT_TRUE(model);
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_NE(warnings.list[0].find("failed: Backref prevents loading " + self), std::string::npos) << warnings.list[0];
    EXPECT_TRUE(urlsBeingLoaded().empty());
    x3dCache().freeCachedModel(model);

    // A load that fails leaves nothing behind, so the next load of the URL reads the file again.
    const std::string broken = write("broken.wrl", "#VRML V9.0 utf8\nGroup { }\n");
    EXPECT_THROW(x3dCache().loadCachedModel(broken), EX3DError);
    EXPECT_TRUE(urlsBeingLoaded().empty());
    EXPECT_EQ(x3dCache().modelReferences(broken), 0);
    write("broken.wrl", std::string(vrmlHeader) + "Group { }\n");
    model = x3dCache().loadCachedModel(broken);
    EXPECT_TRUE(model);
    x3dCache().freeCachedModel(model);
}

TEST_F(X3DNodesCache, FreeingAModelFreesTheModelsItHolds) {
    write("c.wrl", std::string(vrmlHeader) + "PROTO C [ ] { Group { } }\n");
    write("b.wrl", std::string(vrmlHeader) + "EXTERNPROTO FromC [ ] \"c.wrl\"\nPROTO B [ ] { FromC { } }\n");
    const std::string a = writeUrl("a.wrl", std::string(vrmlHeader) + "EXTERNPROTO FromB [ ] \"b.wrl\"\nFromB { }\n");
    TX3DNode* model = x3dCache().loadCachedModel(a);
    EXPECT_EQ(x3dCache().modelReferences("file://" + (dir / "b.wrl").string()), 1);
    EXPECT_EQ(x3dCache().modelReferences("file://" + (dir / "c.wrl").string()), 1);
    x3dCache().freeCachedModel(model);
    EXPECT_EQ(x3dCache().modelReferences("file://" + (dir / "b.wrl").string()), 0);
    EXPECT_EQ(x3dCache().modelReferences("file://" + (dir / "c.wrl").string()), 0);
    EXPECT_EQ(emptied, 1);  // once, when the outermost model went
}

TEST_F(X3DNodesCache, LoadModelPicksTheReaderByFileName) {
    const std::string xml = "<X3D version=\"3.2\" profile=\"Full\"><Scene><Group DEF=\"G\"/></Scene></X3D>";
    const std::string classic = std::string(vrmlHeader) + "DEF G Group { }\n";
    const struct {
        const char* name;
        std::string text;
        bool gzip;
    } models[] = {
        {"upper.X3D", xml, false},
        {"packed.x3d.gz", xml, true},
        {"packed.wrz", classic, true},
        {"hidden.wrl", classic, true},  // compressed under a plain name: found by its first bytes
    };
    for (const auto& m : models) {
        const std::string path = m.gzip ? writeGzipped(m.name, m.text) : write(m.name, m.text);
        std::unique_ptr<TX3DNode> root(loadModel(path, false));
        auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root.get());
        ASSERT_TRUE(fileRoot) << m.name;
        EXPECT_EQ(fileRoot->fdChildren->item(0)->name, "G") << m.name;
    }

    const std::string pdf = write("paper.pdf", "%PDF-1.4\n");
    EXPECT_EQ(loadModel(pdf, false, true), nullptr);
    try {
        delete loadModel(pdf, false, false);
        ADD_FAILURE() << "pdf loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "file " + pdf + ": type application/pdf unknown");
    }

    // "-" is the standard input only when asked for, and reading it without one is an error.
    std::unique_ptr<THandleStream> input = std::move(moduleState().standardStreams().input);
    EXPECT_THROW(delete loadModel("-", true), Exception);
    moduleState().standardStreams().input = std::move(input);
    EXPECT_EQ(loadModel("-", false, true), nullptr);
}

TEST_F(X3DNodesCache, OpenDocumentStartsXdgOpenFromPath) {
    // A stand-in xdg-open that writes down what it was given.
    const std::string received = (dir / "received").string();
    const std::string script = write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + received + ".part'\nmv '" +
                                                     received + ".part' '" + received + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    EXPECT_FALSE(openDocument(""));
    EXPECT_FALSE(openDocument("--help"));
    const std::string url = "file:///tmp/a b;$(echo x).pdf";
    EXPECT_TRUE(openDocument(url));
    for (int i = 0; i < 500 && !std::filesystem::exists(received); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TMemoryStream got;
    ASSERT_NO_THROW(got.loadFromFile(received));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.memory()), size_t(got.size())), url);

    setenv("PATH", dir.string().c_str(), 1);
    std::filesystem::remove(script);
    EXPECT_FALSE(openDocument(url));  // nothing to start
    setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
