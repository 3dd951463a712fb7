// A whole VRML 1.0 scene with every node type: read without a warning (but for the missing inline),
// each node of a VRML 1.0 class, written and read again the same, copied the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geometryTestSupport.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dWrite.h"

using namespace geometrytest;

namespace {

std::unique_ptr<TX3DFileRootNode> readVrmlText(const std::string& text) {
    return x3dtest::readClassicText(text, "file:///test/");
}

std::string saveVrml(TX3DNode& root) {
    TMemoryStream stream;
    saveX3D(&root, stream, "", "", x3dSaveVersion(&root), xeClassic);
    return streamText(stream);
}

class VRML1Files : public GeometryTest {};

}  // namespace

TEST_F(VRML1Files, EveryNodeTypeReadsAndRoundTrips) {
    TMemoryStream fixture;
    fixture.loadFromFile(std::string(TREVIX_TEST_DATA) + "/fixtures/vrml1.wrl");
    Warnings warnings;
    auto root = readVrmlText(streamText(fixture));
    // The inline's file is not there on purpose.
    std::erase_if(warnings.list, [](const std::string& w) { return w.find("other.wrl") != std::string::npos; });
    EXPECT_TRUE(warnings.list.empty()) << warnings.list.front();
    int32_t nodes = 0;
    root->enumerateNodes(
        [&](TX3DNode* node) {
            if (node == root.get()) return;
            ++nodes;
            EXPECT_TRUE(std::string(node->nodeClass()->className).ends_with("_1") ||
                        node->nodeTypeName() == "Normal")
                << node->nodeTypeName() << " is of " << node->nodeClass()->className;
        },
        false);
    EXPECT_GE(nodes, 35);
    const std::string once = saveVrml(*root);
    EXPECT_EQ(once.rfind("#VRML V1.0 ascii", 0), 0u) << once;
    EXPECT_NE(once.find("name \"other.wrl\""), std::string::npos) << once;
    EXPECT_EQ(saveVrml(*readVrmlText(once)), once);
    // A copy is made in code: its children come before its fields, but nothing is lost.
    std::unique_ptr<TX3DNode> copy(root->deepCopy());
    const auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sortedLines(saveVrml(*copy)), sortedLines(once));
}
