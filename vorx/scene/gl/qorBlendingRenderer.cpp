#include "vorx/scene/gl/qorBlendingRenderer.h"

#include <algorithm>
#include <cctype>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/qorShape.h"
#include "vorx/scene/qorShapeTree.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

const char* const blendSourceNames[blendSourceFactorCount] = {
    "src_alpha",           "one_minus_src_alpha", "zero",           "one",
    "dst_color",           "src_color",           "dst_alpha",      "one_minus_dst_color",
    "one_minus_src_color", "one_minus_dst_alpha", "src_alpha_saturate", "constant_color",
    "one_minus_constant_color", "constant_alpha", "one_minus_constant_alpha"};

// The source index of a destination index (the destination list skips "src_alpha_saturate").
int32_t blendDestinationToSource(int32_t index) { return index < 10 ? index : index + 1; }

struct TBlendConstantsNeeded {
    bool color = false;
    bool alpha = false;
};

// The index of the factor named in value, or -1 for "none" and for a name not in the list (which
// warns).
int32_t parseBlendFactor(const std::string& value, bool source, TBlendConstantsNeeded& needed) {
    std::string name = value;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "none") return -1;
    const int32_t count = source ? blendSourceFactorCount : blendDestinationFactorCount;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t sourceIndex = source ? i : blendDestinationToSource(i);
        if (name != blendSourceNames[sourceIndex]) continue;
        if (sourceIndex == 11 || sourceIndex == 12) needed.color = true;
        if (sourceIndex == 13 || sourceIndex == 14) needed.alpha = true;
        return i;
    }
    writelnWarning("X3d", format(source ? " SrcBlending %s unknown" : " DstBlending %s unknown", {name}));
    return -1;
}

}  // namespace

const char* blendSourceFactorName(int32_t index) {
    return index >= 0 && index < blendSourceFactorCount ? blendSourceNames[index] : "";
}

const char* blendDestinationFactorName(int32_t index) {
    return index >= 0 && index < blendDestinationFactorCount ? blendSourceNames[blendDestinationToSource(index)] : "";
}

void TBlendingRenderer::beginPass() {
    sourceFactor = defaultSource;
    destinationFactor = defaultDestination;
    setBlendFactors(sourceFactor, destinationFactor);
}

void TBlendingRenderer::beforeShape(TShape& shape) {
    TAbstractShapeNode* shapeNode = shape.node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    auto* mode = appearance ? dynamic_cast<TBlendModeNode*>(appearance->fdBlendMode->value()) : nullptr;
    uint8_t source = defaultSource, destination = defaultDestination;
    TBlendConstantsNeeded needed;
    if (mode) {
        const int32_t s = parseBlendFactor(mode->fdSrcFactor->value(), true, needed);
        const int32_t d = parseBlendFactor(mode->fdDestFactor->value(), false, needed);
        if (s >= 0) source = uint8_t(s);
        if (d >= 0) destination = uint8_t(d);
    }
    if (source != sourceFactor || destination != destinationFactor) {
        sourceFactor = source;
        destinationFactor = destination;
        setBlendFactors(sourceFactor, destinationFactor);
    }
    const TGLFeatures* features = activeGLFeatures();
    if (!mode || (features && !features->blendConstant)) return;
    const float alpha = 1 - mode->fdColorTransparency->value();
    if (needed.color) {
        const TVector3Single c = mode->fdColor->value();
        gles().glBlendColor(c[0], c[1], c[2], alpha);
    } else if (needed.alpha) {
        gles().glBlendColor(0, 0, 0, alpha);
    }
}

void collectBlendingShapes(TShapeTree& tree, bool onlyActive, bool onlyVisible, bool onlyCollidable,
                           const TShapeTestFunc& test, TShapeList& list, bool blending) {
    list.clear();
    list.reserve(size_t(std::max(tree.shapesCount(onlyActive, onlyVisible, onlyCollidable), 0)));
    tree.traverse(
        [&](TShape& shape) {
            if (shape.blending() == blending && (!test || test(shape))) list.push_back(&shape);
        },
        onlyActive, onlyVisible, onlyCollidable);
}

}  // namespace vorx
