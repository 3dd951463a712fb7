// What the model reader tests share: a folder of their own for the files they write, the warnings
// given, little-endian byte builders for binary formats, and looks into the node graphs built.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geometryTestSupport.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace loadertest {

using namespace geometrytest;

class LoaderTest : public GeometryTest {
protected:
    std::filesystem::path dir;
    Warnings warnings;

    void SetUp() override {
        GeometryTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
            ("vorx_loaders_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        GeometryTest::TearDown();
    }

    // Writes the bytes to name (folders made as needed) and answers the file name.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p.string();
    }
    std::string folderUri() const { return fileNameToUri(dir.string()) + "/"; }

    // The warnings of a category, without it.
    std::vector<std::string> warningsOf(const std::string& category) const {
        std::vector<std::string> result;
        for (const std::string& w : warnings.list)
            if (w.compare(0, category.size() + 1, category + "|") == 0) result.push_back(w.substr(category.size() + 1));
        return result;
    }
};

// Stand-ins for the texture node classes while none are registered: only the fields the readers
// set, under the classes' type names.
class TTestImageTextureNode : public TX3DNode {
    X3D_NODE_CLASS(TTestImageTextureNode)
public:
    static std::string classNodeTypeName() { return "ImageTexture"; }
    TTestImageTextureNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        addField(new TMFString(this, true, "url", {}));
    }
};

class TTestTextureTransformNode : public TX3DNode {
    X3D_NODE_CLASS(TTestTextureTransformNode)
public:
    static std::string classNodeTypeName() { return "TextureTransform"; }
    TTestTextureTransformNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        addField(new TSFVec2f(this, true, "scale", vector2(1, 1)));
    }
};

inline void registerTextureStandIns() {
    if (!std::unique_ptr<TX3DNode>(createRegisteredNode("ImageTexture", "")))
        nodesManager().registerClass(nodeClassOf<TTestImageTextureNode>());
    if (!std::unique_ptr<TX3DNode>(createRegisteredNode("TextureTransform", "")))
        nodesManager().registerClass(nodeClassOf<TTestTextureTransformNode>());
}

// Little-endian bytes.
class Bytes {
public:
    Bytes& u8(uint8_t v) {
        s_.push_back(char(v));
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Bytes& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    Bytes& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    Bytes& text(const std::string& t) {
        s_ += t;
        return *this;
    }
    Bytes& zstr(const std::string& t) { return text(t).u8(0); }
    Bytes& bytes(const std::string& b) { return text(b); }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

using Root = std::unique_ptr<TX3DFileRootNode>;

inline std::vector<TShapeNode*> shapesOf(TX3DFileRootNode& root) {
    std::vector<TShapeNode*> shapes;
    for (int32_t i = 0; i < root.fdChildren->count(); ++i)
        if (auto* s = dynamic_cast<TShapeNode*>(root.fdChildren->item(i))) shapes.push_back(s);
    return shapes;
}

inline std::vector<int32_t> itemsOf(TMFLong* field) {
    const TLongIntList& l = field->items();
    return std::vector<int32_t>(l.list(), l.list() + l.count());
}

inline std::vector<TVector3Single> itemsOf(TMFVec3f* field) {
    const TVector3SingleList& l = field->items();
    return std::vector<TVector3Single>(l.list(), l.list() + l.count());
}

inline TIndexedFaceSetNode* faceSetOf(TShapeNode* shape) {
    return dynamic_cast<TIndexedFaceSetNode*>(shape->fdGeometry->value());
}

// A node of a class registered elsewhere: the field of that name, or nullptr.
template <class Field>
Field* fieldNamed(TX3DNode* node, const std::string& name) {
    if (!node) return nullptr;
    const int32_t i = node->indexOfField(name);
    return i < 0 ? nullptr : dynamic_cast<Field*>(node->field(i));
}

}  // namespace loadertest
