// Loading a 50 MB SVG file as an XML document and walking every node and attribute (name and
// value), beside pugixml loading the same file and walking its tree the same way.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

const std::string& svgFile() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "trevix-bench-xmldom.svg").string();
        std::ofstream(p, std::ios::binary) << makeSvg(50u << 20);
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

void walkPeer(const pugi::xml_node& node, Tsums& s) {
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
    for (const pugi::xml_node& c : node.children()) walkPeer(c, s);
}

void loadAndWalk(benchmark::State& state) {
    const std::string& path = svgFile();
    const DOMString name = utf8ToDom(path);
    Tsums ours, peer;
    trevix::bench::runPaired(
        state,
        [&] {
            ours = {};
            const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(name);
            walkOurs(doc->DocumentNode(), ours);
        },
        [&] {
            peer = {};
            pugi::xml_document doc;
            const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                     pugi::parse_declaration | pugi::parse_doctype;
            if (!doc.load_file(path.c_str(), options)) std::abort();
            walkPeer(doc, peer);
        });
    state.counters["nodes"] = double(ours.nodes);
    state.counters["peer_nodes"] = double(peer.nodes);
}

BENCHMARK(loadAndWalk)->Name("SVG_50MB/LoadXMLDocument_walk_vs_pugixml")->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int r = trevix::bench::runWithRatios(argc, argv);
    std::remove(svgFile().c_str());
    return r;
}
