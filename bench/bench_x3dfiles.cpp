// Reading and writing a 50 MB X3D scene in the XML encoding, beside libxml2 alone on the same
// bytes: reading beside xmlReadMemory (the parse that ours runs too, before it builds the nodes),
// writing beside xmlDocDumpMemory of the parsed tree.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "bench/benchPairs.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"

using namespace vorx;

namespace {

// Transforms holding a Shape with a Material and a WorldInfo, about 300 bytes each.
std::string makeScene(size_t bytes) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.3\">\n"
        "<head><meta name=\"title\" content=\"bench\"/></head>\n<Scene>\n";
    for (int i = 0; text.size() < bytes; ++i) {
        const double f = (i % 997) * 0.125;
        text += format(
            "<Transform DEF=\"T%d\" translation=\"%g %g %g\" rotation=\"0 1 0 %g\">"
            "<Shape><Appearance><Material diffuseColor=\"0.5 %g 0.25\" shininess=\"0.3\"/>"
            "</Appearance></Shape><WorldInfo title=\"node %d\" info='\"first line\" \"second\"'/>"
            "</Transform>\n",
            {i, f, -f, 2 * f, f / 100, (i % 10) / 10.0, i});
    }
    text += "</Scene>\n</X3D>\n";
    return text;
}

const std::string& scene() {
    static const std::string text = makeScene(50u << 20);
    return text;
}

TX3DFileRootNode* readOurs(const std::string& text) {
    TMemoryStream stream;
    stream.writeBuffer(text.data(), int64_t(text.size()));
    stream.setPosition(0);
    return readX3DXml(stream, "file:///bench/scene.x3d");
}

void readXml(benchmark::State& state) {
    const std::string& text = scene();
    trevix::bench::runPaired(
        state, [&] { std::unique_ptr<TX3DFileRootNode>(readOurs(text)).reset(); },
        [&] {
            xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), "scene.x3d", nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        },
        double(text.size()));
}

void writeXml(benchmark::State& state) {
    const std::string& text = scene();
    std::unique_ptr<TX3DFileRootNode> root(readOurs(text));
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), "scene.x3d", nullptr, XML_PARSE_NONET);
    trevix::bench::runPaired(
        state,
        [&] {
            TMemoryStream out;
            saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeXML);
            benchmark::DoNotOptimize(out.memory());
        },
        [&] {
            xmlChar* out = nullptr;
            int size = 0;
            xmlDocDumpMemory(doc, &out, &size);
            benchmark::DoNotOptimize(out);
            xmlFree(out);
        },
        double(text.size()));
    xmlFreeDoc(doc);
}

BENCHMARK(readXml)->Name("X3D_XML_50MB/read_vs_xmlReadMemory")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(writeXml)->Name("X3D_XML_50MB/write_vs_xmlDocDumpMemory")->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
