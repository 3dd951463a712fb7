// Prototypes: interface declarations in both encodings, PROTO bodies read in their own scope,
// instances resolving IS by value and by internal routes, EXTERNPROTO by URN and by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DPrototypes : public X3DNodesTest {};

std::unique_ptr<TX3DFileRootNode> readClassicText(const std::string& text,
                                                  const std::string& baseUrl = "file:///test/a.wrl") {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DClassic(s, baseUrl));
}

std::unique_ptr<TX3DFileRootNode> readXmlText(const std::string& text) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DXml(s, "file:///test/a.x3d"));
}

std::string save(TX3DFileRootNode* root, TX3DEncoding encoding) {
    TMemoryStream out;
    saveX3D(root, out, "", "", x3dSaveVersion(root), encoding);
    return streamText(out);
}

TEST_F(X3DPrototypes, ProtoReadAndWrittenBack) {
    const std::string classic =
        "#VRML V2.0 utf8\r\n\r\n"
        "PROTO P [\r\n"
        "\tfield SFFloat f 1\r\n"
        "\texposedField SFVec3f t 1 2 3\r\n"
        "\teventIn SFVec3f go\r\n"
        "]\r\n"
        "{\r\n"
        "\tDEF Inner Transform {\r\n"
        "\t\ttranslation IS t\r\n"
        "\t}\r\n"
        "}\r\n"
        "DEF X P {\r\n"
        "\tt 4 5 6\r\n"
        "}\r\n";
    Warnings warnings;
    auto root = readClassicText(classic);
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    EXPECT_EQ(save(root.get(), xeClassic), classic);
}

}  // namespace
