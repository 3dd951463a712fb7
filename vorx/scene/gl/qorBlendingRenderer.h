// Blend factors for the partly transparent shapes of a scene: a shape's BlendMode when it has a
// usable one, else the scene's defaults; and the lists of shapes that do or do not blend.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorx {

class TShape;
class TShapeTree;
class TShapeList;

// The factor names in the order of their indexes; the destination list has no
// "src_alpha_saturate".
inline constexpr int32_t blendSourceFactorCount = 15;
inline constexpr int32_t blendDestinationFactorCount = 14;
const char* blendSourceFactorName(int32_t index);
const char* blendDestinationFactorName(int32_t index);

class TBlendingRenderer {
public:
    // The defaults are factor indexes (source "src_alpha", destination "one_minus_src_alpha"
    // unless the scene's attributes say otherwise).
    explicit TBlendingRenderer(uint8_t defaultSource = 0, uint8_t defaultDestination = 1)
        : defaultSource(defaultSource), defaultDestination(defaultDestination) {}

    // Sets the defaults in GL.
    void beginPass();
    // The factors (and blend colour) of one blended shape, right before it is drawn; GL is told
    // only what changed.
    void beforeShape(TShape& shape);

    uint8_t defaultSource;
    uint8_t defaultDestination;
    uint8_t sourceFactor = 0;
    uint8_t destinationFactor = 1;
};

using TShapeTestFunc = std::function<bool(TShape& shape)>;

// The shapes of the tree under the filters, in tree order, whose blending equals blending and that
// test (when given) accepts; list is cleared first.
void collectBlendingShapes(TShapeTree& tree, bool onlyActive, bool onlyVisible, bool onlyCollidable,
                           const TShapeTestFunc& test, TShapeList& list, bool blending);

}  // namespace vorx
