// Loading a 30 MB SVG file as an XML document and walking every node and attribute (name and
// value), beside libxml2 reading the same file (xmlReadFile, blank texts dropped as ours drops
// them) and walking its tree the same way, and beside pugixml loading and walking it. Each walk
// takes every name and every value as a text of its own: ours as the DOM's UTF-16 strings,
// libxml2's through xmlNodeGetContent, pugixml's in place.
//
// Before the timings, the memory: the peak of a load and walk of ours, in a process of its own,
// beside the size of libxml2's own tree of the same file.
//
// "--write-doc=PATH" writes the document and stops; "--load-walk=PATH" loads and walks PATH once
// with ours, so that a profiler sees that alone.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/benchPairs.h"
#include "trevix/convert/xml/XMLDoc.h"

using namespace trevix;

namespace {

// Groups of a rectangle, a path and a text, about 400 bytes each, with comments now and then.
std::string makeSvg(size_t bytes) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"2000\" height=\"2000\" viewBox=\"0 0 2000 2000\">\n";
    char item[512];
    for (int i = 0; text.size() < bytes; ++i) {
        const int x = i % 1000, y = (i / 1000) % 1000;
        std::snprintf(item, sizeof item,
                      "  <g id=\"g%d\" transform=\"translate(%d,%d)\" opacity=\"0.9\">\n"
                      "    <rect x=\"%d.5\" y=\"%d.25\" width=\"20\" height=\"10\" fill=\"#%06x\" stroke=\"none\"/>\n"
                      "    <path d=\"M %d %d L %d %d C 1 2 3 4 5 6 Z\" stroke=\"#102030\" stroke-width=\"1.5\" fill=\"none\"/>\n"
                      "    <text x=\"%d\" y=\"%d\" font-family=\"Arial\" font-size=\"12\">label %d &amp; more</text>\n"
                      "  </g>\n%s",
                      i, x, y, x, y, (i * 2654435761u) & 0xFFFFFF, x, y, x + 10, y + 10, x, y + 20, i,
                      i % 100 == 0 ? "  <!-- a comment -->\n" : "");
        text += item;
    }
    text += "</svg>\n";
    return text;
}

constexpr size_t docBytes = 30u << 20;

const std::string& svgFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("trevix-bench-xmldom-" + std::to_string(getpid()) + ".svg"))
                .string();
        std::ofstream(p, std::ios::binary) << makeSvg(docBytes);
        return p;
    }();
    return path;
}

struct Tsums {
    size_t nodes = 0;
    size_t chars = 0;
};

void walkOurs(const TIntfPtr<IXMLNode>& node, Tsums& s) {
    ++s.nodes;
    s.chars += node->NodeName().size();
    const DOMNodeType kind = node->NodeType();
    if (kind == ELEMENT_NODE) {
        const TIntfPtr<IXMLNodeList> attrs = node->AttributeNodes();
        for (int32_t i = 0, n = attrs->Count(); i < n; ++i) {
            const TIntfPtr<IXMLNode> a = attrs->Get(i);
            ++s.nodes;
            s.chars += a->NodeName().size() + a->NodeValue().toText().size();
        }
    } else if (kind != DOCUMENT_NODE) {
        s.chars += node->NodeValue().toText().size();
    }
    if (kind == ELEMENT_NODE || kind == DOCUMENT_NODE) {
        const TIntfPtr<IXMLNodeList> children = node->ChildNodes();
        for (int32_t i = 0, n = children->Count(); i < n; ++i) walkOurs(children->Get(i), s);
    }
}

void loadAndWalkOurs(const std::string& path, Tsums& s) {
    const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(utf8ToDom(path));
    walkOurs(doc->DocumentNode(), s);
}

size_t utf8Length(const xmlChar* t) { return t ? std::strlen(reinterpret_cast<const char*>(t)) : 0; }

// The DOM's values: an attribute's text, the content of a text or comment, none of an element.
size_t contentLength(xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    const size_t n = utf8Length(value);
    xmlFree(value);
    return n;
}

void walkLibxml2(xmlNode* node, Tsums& s) {
    for (; node; node = node->next) {
        ++s.nodes;
        s.chars += utf8Length(node->name);
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlNs* ns = node->nsDef; ns; ns = ns->next) {
                ++s.nodes;
                s.chars += utf8Length(ns->prefix) + utf8Length(ns->href);
            }
            for (xmlAttr* a = node->properties; a; a = a->next) {
                ++s.nodes;
                s.chars += utf8Length(a->name) + contentLength(reinterpret_cast<xmlNode*>(a));
            }
            walkLibxml2(node->children, s);
        } else {
            s.chars += contentLength(node);
        }
    }
}

constexpr int libxml2Options = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

void loadAndWalkLibxml2(const std::string& path, Tsums& s) {
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, libxml2Options);
    if (!doc) std::abort();
    ++s.nodes;  // the document
    walkLibxml2(doc->children, s);
    xmlFreeDoc(doc);
}

void walkPugixml(const pugi::xml_node& node, Tsums& s) {
    ++s.nodes;
    s.chars += std::strlen(node.name());
    if (node.type() == pugi::node_element) {
        for (const pugi::xml_attribute& a : node.attributes()) {
            ++s.nodes;
            s.chars += std::strlen(a.name()) + std::strlen(a.value());
        }
    } else if (node.type() != pugi::node_document) {
        s.chars += std::strlen(node.value());
    }
    for (const pugi::xml_node& c : node.children()) walkPugixml(c, s);
}

void loadAndWalkPugixml(const std::string& path, Tsums& s) {
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                             pugi::parse_doctype;
    if (!doc.load_file(path.c_str(), options)) std::abort();
    walkPugixml(doc, s);
}

void loadAndWalk(benchmark::State& state, void (*peer)(const std::string&, Tsums&)) {
    const std::string& path = svgFile();
    Tsums ours, theirs;
    trevix::bench::runPaired(
        state,
        [&] {
            ours = {};
            loadAndWalkOurs(path, ours);
        },
        [&] {
            theirs = {};
            peer(path, theirs);
        });
    state.counters["nodes"] = double(ours.nodes);
    state.counters["peer_nodes"] = double(theirs.nodes);
}

void vsLibxml2(benchmark::State& state) { loadAndWalk(state, loadAndWalkLibxml2); }
void vsPugixml(benchmark::State& state) { loadAndWalk(state, loadAndWalkPugixml); }

BENCHMARK(vsLibxml2)->Name("SVG_30MB/LoadXMLDocument_walk_vs_xmlReadFile_walk")->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(vsPugixml)->Name("SVG_30MB/LoadXMLDocument_walk_vs_pugixml")->Iterations(4)->Unit(benchmark::kMillisecond);

// ---- memory ----

size_t statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::strtoull(line.c_str() + n + 1, nullptr, 10);
    return 0;
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Runs work in a child process and answers what it measured (bytes), or 0 when that failed.
size_t inChild(const std::function<size_t()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const size_t r = work();
        if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    size_t r = 0;
    if (pid < 0 || read(fds[0], &r, sizeof r) != ssize_t(sizeof r)) r = 0;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return r;
}

// The growth of the process's peak resident size while work runs.
size_t peakGrowth(const std::function<void()>& work) {
    return inChild([&] {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
        const size_t before = statusKb("VmRSS:");
        work();
        return (statusKb("VmHWM:") - before) * 1024;
    });
}

void reportMemory() {
    const std::string& path = svgFile();
    const size_t tree = inChild([&] {
        const size_t before = heapInUse();
        xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, libxml2Options);
        const size_t after = heapInUse();
        xmlFreeDoc(doc);
        return after - before;
    });
    const size_t libxmlPeak = peakGrowth([&] {
        xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, libxml2Options);
        xmlFreeDoc(doc);
    });
    const size_t oursPeak = peakGrowth([&] {
        Tsums s;
        loadAndWalkOurs(path, s);
    });
    // Resident sizes, as our tree lives in an arena of its own, outside the heap.
    const size_t oursHeld = inChild([&] {
        const size_t before = statusKb("VmRSS:");
        const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(utf8ToDom(path));
        const size_t loaded = statusKb("VmRSS:");
        Tsums s;
        walkOurs(doc->DocumentNode(), s);
        const size_t walked = statusKb("VmRSS:");
        std::printf("ours: %.1f MB resident after the load, %.1f MB after the walk\n", double(loaded - before) / 1024.0,
                    double(walked - before) / 1024.0);
        std::fflush(stdout);
        return (walked - before) * 1024;
    });
    (void)oursHeld;
    const double mb = 1024.0 * 1024.0;
    std::printf("Memory, %.1f MB document: libxml2's tree %.1f MB (its read peaks at %.1f MB); ours, load and walk, "
                "peaks at %.1f MB: %.2f x libxml2's tree\n",
                double(std::filesystem::file_size(path)) / mb, double(tree) / mb, double(libxmlPeak) / mb,
                double(oursPeak) / mb, tree ? double(oursPeak) / double(tree) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string write = "--write-doc=", read = "--load-walk=";
        if (arg.rfind(write, 0) == 0) {
            std::ofstream(arg.substr(write.size()), std::ios::binary) << makeSvg(docBytes);
            return 0;
        }
        if (arg.rfind(read, 0) == 0) {
            Tsums s;
            loadAndWalkOurs(arg.substr(read.size()), s);
            std::printf("%zu nodes, %zu characters\n", s.nodes, s.chars);
            return 0;
        }
    }
    reportMemory();
    // Every side keeps the memory it gives back for its next round, as our arena keeps its blocks:
    // the heap is neither trimmed nor unmapped, so no side pays for fresh pages that another's
    // frees left it.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const int r = trevix::bench::runWithRatios(argc, argv);
    std::remove(svgFile().c_str());
    return r;
}
