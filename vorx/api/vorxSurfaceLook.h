// How the plot shapes look: the two-sided surface look (front and back colours, optional
// parameter lines along u and v) and the small appearance helpers of the model box and the
// demonstration shapes.
#pragma once

#include <cstdint>
#include <string>

#include "vorx/base/qorVectors.h"

namespace vorx {

class TAbstractShapeNode;

// The tail of a surface record from its front colour on, byte for byte. Only red, green and blue
// of the colours are used; lines are drawn when a frequency is above 0.
#pragma pack(push, 1)
struct TSurfaceLook {
    float frontColor[4];
    float frontPenColor[4];
    float backColor[4];
    float backPenColor[4];
    float uFreq;
    float vFreq;
    float penScale;  // line width as a share of a line period
};
#pragma pack(pop)
static_assert(sizeof(TSurfaceLook) == 76);

// The look of the demonstration shapes: kind 1 red in front and grey behind, every other kind
// green in front and blue behind; with lines, pens at half the colour and 4 lines per unit.
TSurfaceLook defaultLook(int32_t kind, bool withLines);

// A new appearance and material with the look's colours, its two-sided shader and, when it has
// lines, the shader texture that draws them.
void applyLook(TAbstractShapeNode* shape, const TSurfaceLook& look);
// A new appearance whose material shows colour without any lighting.
void setUnlitColor(TAbstractShapeNode* shape, const TVector3Single& colour);
// A new appearance whose material has colour as its diffuse colour.
void setDiffuseColor(TAbstractShapeNode* shape, const TVector3Single& colour);
// setDiffuseColor with (0.4, 0.4, 0.8) for kind 1, black for the others.
void setDefaultMaterial(TAbstractShapeNode* shape, int32_t kind);

// The shader texts of the look, for the renderer and the tests.
const std::string& twoSidedGouraudVertexSource();
const std::string& twoSidedGouraudFragmentSource();
const std::string& surfaceLinePlugSource();
const std::string& surfaceDiffusePlugSource();

}  // namespace vorx
