#include "vorx/geometry/X3DLoadGEO.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

std::string_view geoTrimmed(std::string_view s) {
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> geoWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && uint8_t(line[i]) < 33) ++i;
        const size_t start = i;
        while (i < line.size() && uint8_t(line[i]) >= 33) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

int32_t geoVertexIndex(std::string_view word, bool oneBased) {
    // Wraps rather than overflows: the index goes unchecked into the face set either way.
    return int32_t(uint32_t(strToInt(word)) - (oneBased ? 1u : 0u));
}

void readGEOFace(std::string_view line, bool oneBased, TGenericStructList<TGEOTriangle>& faces) {
    const std::vector<std::string_view> words = geoWords(line);
    if (words.empty()) {
        writelnWarning("GEO", "Line empty");
        return;
    }
    const int32_t n = strToInt(words[0]);
    if (n < 3) {
        writelnWarning("GEO", "VCount < 3");
        return;
    }
    if (int64_t(words.size()) < int64_t(n) + 1) {
        writelnWarning("GEO", "Line incomplete");
        return;
    }
    const int32_t first = geoVertexIndex(words[1], oneBased);
    int32_t last = geoVertexIndex(words[2], oneBased);
    for (int32_t k = 3; k <= n; ++k) {
        const int32_t next = geoVertexIndex(words[size_t(k)], oneBased);
        faces.add({first, last, next});
        last = next;
    }
}

}  // namespace

TGEOModel::TGEOModel(const std::string& url) {
    TTextReader reader(url);
    const std::string header(geoTrimmed(reader.readln()));
    const bool plainForm = header.size() == 4 && (isPrefix("3DG1", header, true) || isPrefix("GOUR", header, true));
    int32_t vertexCount = 0, polygonCount = 0, third = 0;
    if (plainForm) {
        vertexCount = strToInt(geoTrimmed(reader.readln()));
    } else {
        deFormat(header, "%d %d %d", {&vertexCount, &polygonCount, &third});
        const int64_t capacity = int64_t(third) - 2 * int64_t(polygonCount);
        // A negative capacity is the list's error; a large one is only a hint, and a damaged
        // header must not reserve memory that the lines never fill.
        faces.setCapacity(int32_t(std::clamp<int64_t>(capacity, INT32_MIN, 65536)));
    }

    // Vertices are added as their lines are read, not reserved from the count.
    for (int32_t i = 0; i < vertexCount; ++i) vertices.add(vector3FromText(reader.readln()));

    if (plainForm) {
        while (!reader.eof()) readGEOFace(reader.readln(), false, faces);
    } else {
        // The polygon count of a damaged header can be far above the lines there are: the
        // reading ends with the file.
        for (int32_t i = 0; i < polygonCount && !reader.eof(); ++i) readGEOFace(reader.readln(), true, faces);
    }
}

TX3DFileRootNode* loadGEO(const std::string& url) {
    const std::string baseUrl = absoluteUri(url);
    TGEOModel model(url);
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", baseUrl));
    root->versionKnown = true;
    root->version = {3, 2};

    auto* shape = new TShapeNode("", baseUrl);
    root->fdChildren->add(shape);
    shape->setMaterial(new TMaterialNode("", baseUrl));
    auto* faceSet = new TIndexedFaceSetNode("", baseUrl);
    shape->setGeometry(faceSet);
    faceSet->fdCreaseAngle->setValue(0.5f);
    faceSet->fdSolid->setValue(false);

    TLongIntList& coordIndex = faceSet->fdCoordIndex->items();
    coordIndex.setCount(model.faces.count() * 4);
    int32_t* index = coordIndex.list();
    for (int32_t i = 0; i < model.faces.count(); ++i) {
        const TGEOTriangle& t = *model.faces.ptr(i);
        index[4 * i] = t[0];
        index[4 * i + 1] = t[1];
        index[4 * i + 2] = t[2];
        index[4 * i + 3] = -1;
    }
    auto* coord = new TCoordinateNode("", baseUrl);
    faceSet->fdCoord->setValue(coord);
    coord->fdPoint->items().assign(model.vertices);
    return root.release();
}

}  // namespace vorx
