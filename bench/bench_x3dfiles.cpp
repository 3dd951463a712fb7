// Reading and writing a 50 MB X3D scene in the XML encoding, beside libxml2 alone on the same
// bytes: reading beside xmlReadMemory (the parse that ours runs too, before it builds the nodes),
// writing beside xmlDocDumpMemory of the parsed tree. Also a 30 MB file of meshes (Transforms
// holding a Shape with an IndexedFaceSet) read from disk beside xmlReadFile, beside xmlReadFile
// plus the parse of every number of the tree (the same work ours does), and its classic encoding
// read beside the XML read.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/benchPairs.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dReadClassic.h"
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

// Meshes of 12 points and 10 faces under a Transform: four nodes in about 680 bytes. The face sets
// and coordinates are built only with the geometry nodes installed (main does that); without them
// they would be skipped as unknown nodes and their numbers never read.
std::string makeMeshScene(size_t bytes, int& nodes) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.3\">\n<Scene>\n";
    nodes = 0;
    for (int i = 0; text.size() < bytes; ++i) {
        const double f = (i % 997) * 0.125;
        text += format("<Transform DEF=\"M%d\" translation=\"%g %g %g\" rotation=\"0 1 0 %g\" scale=\"1 1 1\">"
                       "<Shape><IndexedFaceSet solid=\"false\" coordIndex=\"",
                       {i, f, -f, 2 * f, f / 100});
        for (int k = 0; k < 10; ++k) text += format("%d %d %d %d -1 ", {k, k + 1, (k + 2) % 12, (k + 3) % 12});
        text += "\"><Coordinate point=\"";
        for (int k = 0; k < 12; ++k)
            text += format("%g %g %g ", {0.125 * k + f, 0.0625 * (k % 5) - f / 7, 1.5 - 0.03125 * k});
        text += "\"/></IndexedFaceSet></Shape></Transform>\n";
        nodes += 4;
    }
    text += "</Scene>\n</X3D>\n";
    return text;
}

// The mesh scene in both encodings, written once into the temporary folder.
struct MeshFiles {
    std::string xml, classic;
    int nodes = 0;
    MeshFiles() {
        const std::string text = makeMeshScene(30u << 20, nodes);
        std::printf("Mesh scene: %zu bytes, %d nodes\n", text.size(), nodes);
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
        xml = folder + "bench_x3dfiles_" + std::to_string(getpid()) + ".x3d";
        classic = folder + "bench_x3dfiles_" + std::to_string(getpid()) + ".x3dv";
        std::ofstream(xml, std::ios::binary) << text;
        std::unique_ptr<TX3DFileRootNode> root(readOurs(text));
        TFileStream out(classic, fmCreate);
        saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeClassic);
    }
    ~MeshFiles() {
        std::remove(xml.c_str());
        std::remove(classic.c_str());
    }
};

const MeshFiles& meshFiles() {
    static const MeshFiles files;
    return files;
}

TX3DFileRootNode* readOursFile(const std::string& path) {
    TFileStream stream(path, fmOpenRead);
    return readX3DXml(stream, "file://" + path);
}

TX3DFileRootNode* readOursClassicFile(const std::string& path) {
    TFileStream stream(path, fmOpenRead);
    return readX3DClassic(stream, "file://" + path);
}

// Every number of the attribute values below the element, parsed as a double; their count.
size_t parseNumbers(const xmlNode* element) {
    size_t count = 0;
    for (const xmlNode* n = element; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            const xmlNode* value = a->children;
            if (!value || !value->content) continue;
            const char* p = reinterpret_cast<const char*>(value->content);
            char* end = nullptr;
            for (;;) {
                const double d = std::strtod(p, &end);
                if (end == p) break;
                benchmark::DoNotOptimize(d);
                ++count;
                p = end;
            }
        }
        count += parseNumbers(n->children);
    }
    return count;
}

void readMeshFile(benchmark::State& state, bool withNumbers) {
    const MeshFiles& files = meshFiles();
    trevix::bench::runPaired(
        state, [&] { std::unique_ptr<TX3DFileRootNode>(readOursFile(files.xml)).reset(); },
        [&] {
            xmlDoc* doc = xmlReadFile(files.xml.c_str(), nullptr, XML_PARSE_NONET);
            if (withNumbers) benchmark::DoNotOptimize(parseNumbers(xmlDocGetRootElement(doc)));
            xmlFreeDoc(doc);
        },
        double(files.nodes));
}

void readMeshFileVsParse(benchmark::State& state) { readMeshFile(state, false); }
void readMeshFileVsParseAndNumbers(benchmark::State& state) { readMeshFile(state, true); }

void readMeshClassicVsXml(benchmark::State& state) {
    const MeshFiles& files = meshFiles();
    trevix::bench::runPaired(
        state, [&] { std::unique_ptr<TX3DFileRootNode>(readOursClassicFile(files.classic)).reset(); },
        [&] { std::unique_ptr<TX3DFileRootNode>(readOursFile(files.xml)).reset(); }, double(files.nodes));
}

BENCHMARK(readMeshFileVsParse)->Name("X3D_XML_30MB_meshes/read_vs_xmlReadFile")->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(readMeshFileVsParseAndNumbers)
    ->Name("X3D_XML_30MB_meshes/read_vs_xmlReadFile_and_numbers")
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readMeshClassicVsXml)->Name("X3D_30MB_meshes/classic_read_vs_xml_read")->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(readXml)->Name("X3D_XML_50MB/read_vs_xmlReadMemory")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(writeXml)->Name("X3D_XML_50MB/write_vs_xmlDocDumpMemory")->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// "--write-mesh-scene=PATH" writes the 30 MB mesh scene and stops; "--read-mesh-scene=PATH" reads
// that file once and stops, so that /usr/bin/time -v shows the read's own memory peak and a
// profiler sees the read alone ("--read-mesh-scene=PATH:N" reads and frees it N times, as the
// benchmark does); "--write-scene=N" reads the 50 MB scene and writes it N times into memory, for
// a profiler of the write; "--save-scene=PATH" writes it once into that file, to compare the bytes
// written across changes.
int main(int argc, char** argv) {
    installGeometryNodes();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string write = "--write-mesh-scene=", read = "--read-mesh-scene=";
        if (arg.rfind(write, 0) == 0) {
            int nodes = 0;
            std::ofstream(arg.substr(write.size()), std::ios::binary) << makeMeshScene(30u << 20, nodes);
            std::printf("%d nodes\n", nodes);
            return 0;
        }
        if (const std::string times = "--write-scene="; arg.rfind(times, 0) == 0) {
            std::unique_ptr<TX3DFileRootNode> root(readOurs(scene()));
            for (int n = std::stoi(arg.substr(times.size())); n > 0; --n) {
                TMemoryStream out;
                saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeXML);
            }
            return 0;
        }
        if (const std::string save = "--save-scene="; arg.rfind(save, 0) == 0) {
            std::unique_ptr<TX3DFileRootNode> root(readOurs(scene()));
            TFileStream out(arg.substr(save.size()), fmCreate);
            saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeXML);
            return 0;
        }
        if (arg.rfind(read, 0) == 0) {
            std::string path = arg.substr(read.size());
            int times = 1;
            if (const size_t colon = path.rfind(':'); colon != std::string::npos) {
                times = std::stoi(path.substr(colon + 1));
                path.resize(colon);
            }
            for (int n = 1; n < times; ++n) std::unique_ptr<TX3DFileRootNode>(readOursFile(path)).reset();
            std::unique_ptr<TX3DFileRootNode> root(readOursFile(path));
            std::printf("%d statements\n", root->fdChildren->count());
            return 0;
        }
    }
    return trevix::bench::runWithRatios(argc, argv);
}
