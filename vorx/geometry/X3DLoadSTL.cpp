#include "vorx/geometry/X3DLoadSTL.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

constexpr int64_t stlHeaderSize = 80;
constexpr int64_t stlTriangleRecordSize = 50;
// Binary records are copied as they lie: the file's little-endian floats are this machine's.
static_assert(std::endian::native == std::endian::little);

TVector3Single stlTriangleNormal(const TVector3Single& p0, const TVector3Single& p1, const TVector3Single& p2) {
    return vector3Normalized(vector3Cross(p2 - p1, p0 - p1));
}

// A zero normal is taken from the vertices.
TVector3Single stlFacetNormal(const TVector3Single& normal, const TVector3Single* v) {
    return vector3IsPerfectlyZero(normal) ? stlTriangleNormal(v[0], v[1], v[2]) : normal;
}

void addSTLTriangle(TVector3SingleList& points, TVector3SingleList& vectors, const TVector3Single& normal,
                    const TVector3Single* v) {
    const TVector3Single n = stlFacetNormal(normal, v);
    for (int i = 0; i < 3; ++i) {
        points.add(v[i]);
        vectors.add(n);
    }
}

// Reads the next word; false, with the warning, when it is not the one wanted.
bool expectSTLWord(TTextReader& reader, const char* wanted) {
    const std::string word = reader.read();
    if (word == wanted) return true;
    if (word.empty())
        writelnWarning("STL", std::string("EOF, but want ") + wanted);
    else
        writelnWarning("STL", "Word " + word + ", but want " + wanted);
    return false;
}

// One facet after its "facet"; false when the reading stops.
bool readSTLFacet(TTextReader& reader, TVector3SingleList& points, TVector3SingleList& vectors) {
    if (!expectSTLWord(reader, "normal")) return false;
    const TVector3Single normal = reader.readVector3Single();
    if (!expectSTLWord(reader, "outer") || !expectSTLWord(reader, "loop")) return false;
    TVector3Single v[3];
    for (auto& vertex : v) {
        if (!expectSTLWord(reader, "vertex")) return false;
        vertex = reader.readVector3Single();
    }
    addSTLTriangle(points, vectors, normal, v);
    return expectSTLWord(reader, "endloop") && expectSTLWord(reader, "endfacet");
}

}  // namespace

bool isBinarySTLSized(TStream& stream) {
    const int64_t at = stream.position();
    const int64_t size = stream.size();
    if (size < stlHeaderSize + 4) return false;
    stream.seek(stlHeaderSize, TSeekOrigin::soBeginning);
    const uint32_t count = readLEUInt32(stream);
    stream.seek(at, TSeekOrigin::soBeginning);
    return size == stlHeaderSize + 4 + int64_t(count) * stlTriangleRecordSize;
}

void readBinarySTL(TStream& stream, TVector3SingleList& points, TVector3SingleList& vectors) {
    char header[75];
    stream.readBuffer(header, sizeof header);
    const uint32_t count = readLEUInt32(stream);
    // A damaged count must not size the lists: the bytes left have to hold the triangles first.
    const int64_t left = stream.size() - stream.position();
    if (int64_t(count) * stlTriangleRecordSize > left) throw EReadError("Stream read error");
    // More than the lists can hold gives their own error.
    const int64_t n = int64_t(count) * 3;
    points.setCount(int32_t(std::min<int64_t>(n, INT32_MAX)));
    vectors.setCount(int32_t(std::min<int64_t>(n, INT32_MAX)));
    TVector3Single* p = points.list();
    TVector3Single* nv = vectors.list();
    // Records are read a block at a time: a file stream answers each read with a system call.
    constexpr uint32_t blockRecords = 4096;
    std::vector<uint8_t> block(size_t(std::min(count, blockRecords)) * stlTriangleRecordSize);
    for (uint32_t first = 0; first < count; first += blockRecords) {
        const uint32_t inBlock = std::min(blockRecords, count - first);
        stream.readBuffer(block.data(), int64_t(inBlock) * stlTriangleRecordSize);
        for (uint32_t j = 0; j < inBlock; ++j) {
            float f[12];
            std::memcpy(f, block.data() + size_t(j) * stlTriangleRecordSize, sizeof f);
            const TVector3Single v[3] = {vector3(f[3], f[4], f[5]), vector3(f[6], f[7], f[8]),
                                         vector3(f[9], f[10], f[11])};
            const TVector3Single normal = stlFacetNormal(vector3(f[0], f[1], f[2]), v);
            const size_t at = 3 * size_t(first + j);
            for (int k = 0; k < 3; ++k) {
                p[at + k] = v[k];
                nv[at + k] = normal;
            }
        }
    }
}

void readASCIISTL(TStream& stream, TVector3SingleList& points, TVector3SingleList& vectors) {
    TTextReader reader(&stream, false);
    reader.readln();
    for (;;) {
        const std::string word = reader.read();
        if (word == "facet") {
            if (!readSTLFacet(reader, points, vectors)) return;
        } else if (word == "endsolid") {
            return;
        } else {
            writelnWarning("STL", "Word " + word + ", but want facet or endsolid");
            return;
        }
    }
}

TX3DFileRootNode* loadSTL(const std::string& url) {
    std::unique_ptr<TStream> stream = download(url);
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", url));
    auto* shape = new TShapeNode("", url);
    root->fdChildren->add(shape);
    shape->setMaterial(new TMaterialNode("", url));
    auto* geometry = new TTriangleSetNode("", url);
    shape->setGeometry(geometry);
    auto* coord = new TCoordinateNode("", url);
    geometry->fdCoord->setValue(coord);
    auto* normal = new TNormalNode("", url);
    geometry->fdNormal->setValue(normal);
    geometry->setNormalPerVertex(false);

    char start[5];
    stream->readBuffer(start, sizeof start);
    if (std::string_view(start, sizeof start) == "solid" && !isBinarySTLSized(*stream))
        readASCIISTL(*stream, coord->fdPoint->items(), normal->fdVector->items());
    else
        readBinarySTL(*stream, coord->fdPoint->items(), normal->fdVector->items());
    return root.release();
}

}  // namespace vorx
