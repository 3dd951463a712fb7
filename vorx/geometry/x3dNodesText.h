// Font styles and text. A text is drawn with a texture font: its proxy is a quad set with one
// textured quad per visible glyph, the texture coordinates pointing into the font image.
#pragma once

#include <vector>

#include "vorx/base/qorVideos.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TNodesManager;

// The texture font the module draws text with: the embedded font, or what the replacement hook
// gives for it when a hook is set and answers a font.
TTextureFontData& defaultTextureFont();
using TTextFontHook = TTextureFontData* (*)(TTextureFontData& font);
extern TTextFontHook textFontHook;
// A small font built in code with known metrics: row height 10, an image of 32 × 16.
// 'W' advances 10 (picture 8 × 7 at (0, 0)), 'a' 5 (4 × 4 at (16, 0)), 'y' 5 (4 × 6 at (8, 0),
// 3 below the baseline), U+20AC 10 (6 × 7 at (24, 0)), the space 5 without a picture.
TTextureFontData& testTextureFont();

enum TX3DFontJustify : int32_t { fjFirst = 0, fjBegin = 1, fjMiddle = 2, fjEnd = 3 };

class TAbstractFontStyleNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractFontStyleNode)
};

class TFontStyleNode : public TAbstractFontStyleNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFontStyleNode)
    X3D_NODE_TYPE_NAME("FontStyle")
    static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, "FontStyle", true); }
    X3D_NODE_NOT_VRML1
    TMFString* const fdFamily;
    TSFBool* const fdHorizontal;
    TMFString* const fdJustify;
    TSFString* const fdLanguage;
    TSFBool* const fdLeftToRight;
    TSFFloat* const fdSize;
    TSFFloat* const fdSpacing;
    TSFString* const fdStyle;
    TSFBool* const fdTopToBottom;
    TSFBool* const fdBlending;

    static const char* const familyNames[3];
    static const char* const styleNames[4];

    TTextureFontData& font() const { return defaultTextureFont(); }
    void setFamily(int32_t family);
    bool bold() const;
    bool italic() const;
    void setBold(bool value);
    void setItalic(bool value);
    TX3DFontJustify justifyMajor();
    TX3DFontJustify justifyMinor();
    bool blending() const { return fdBlending->value(); }
    TX3DFontJustify parseJustify(const std::string& text, TX3DFontJustify defaultValue);

private:
    bool uppercaseWarned_ = false, obsoleteWarned_ = false, unsupportedWarned_ = false;
};

class TScreenFontStyleNode : public TAbstractFontStyleNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TScreenFontStyleNode)
    X3D_NODE_TYPE("ScreenFontStyle", false)
    TMFString* const fdFamily;
    TSFBool* const fdHorizontal;
    TMFString* const fdJustify;
    TSFString* const fdLanguage;
    TSFBool* const fdLeftToRight;
    TSFFloat* const fdPointSize;
    TSFFloat* const fdSpacing;
    TSFString* const fdStyle;
    TSFBool* const fdTopToBottom;
};

// The events a text reports its layout through; any of them may be missing.
struct TTextLayoutEvents {
    TSFVec3fEvent* origin = nullptr;
    TMFVec2fEvent* lineBounds = nullptr;
    TSFVec2fEvent* textBounds = nullptr;
};

// Lays the lines out with the font: four corners per glyph with a picture into coords, their
// places in the font image into fontTexCoords and, when asked, coordinates that spread one texture
// unit over one line height into generated. A justification outside the four values raises
// EInternalError.
void textLayout(TX3DFontJustify major, TX3DFontJustify minor, float size, float spacing,
                const TqorStringList& lines, TTextureFontData& font, const TTextLayoutEvents* events,
                std::vector<TVector3Single>& coords, std::vector<TVector2Single>& fontTexCoords,
                std::vector<TVector2Single>* generated);
// The rows times the widest line, placed by the justifications.
TBox3D textBox(TX3DFontJustify major, TX3DFontJustify minor, float size, float spacing,
               const TqorStringList& lines, TTextureFontData& font);

class TTextNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextNode)
    X3D_NODE_TYPE_NAME("Text")
    static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, "Text", true); }
    TSFNode* const fdFontStyle;
    TMFFloat* const fdLength;
    TSFFloat* const fdMaxExtent;
    TMFString* const fdString;
    TMFVec2fEvent* const eventLineBounds;
    TSFVec3fEvent* const eventOrigin;
    TSFVec2fEvent* const eventTextBounds;
    TSFBool* const fdSolid;
    TSFNode* const fdTexCoord;

    // The FontStyle of fontStyle; a ScreenFontStyle counts as none.
    TFontStyleNode* fontStyle() const;
    TTextureFontData& font() const;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    // A quad set with the font coordinates first in its multi-texture coordinate, then those of
    // texCoord or, without one, coordinates generated over the text.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
    TSFBool* solidField() const override { return fdSolid; }
    TSFNode* texCoordField() const override { return fdTexCoord; }
    // Made on the first call from the font and the font style's blending, then kept as it is.
    TPixelTextureNode* fontTextureNode() override;
    ~TTextNode() override;

private:
    void styleValues(float& size, float& spacing, TX3DFontJustify& major, TX3DFontJustify& minor) const;

    TPixelTextureNode* fontTexture_ = nullptr;
};

// Text with a depth that nothing reads yet: laid out and drawn as Text.
class TText3DNode : public TTextNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TText3DNode)
    X3D_NODE_TYPE_NAME("Text3D")
    static bool classUrnMatching(std::string_view) { return false; }
    TSFFloat* const fdDepth;
};

// A pixel texture with a copy of the font image, repeating, its alpha channel "BLENDING" or
// "TEST".
TPixelTextureNode* makeFontTextureNode(const TTextureFontData& font, bool blending);

// The VRML 1.0 text: its size and font come from the FontStyle in force.
class TAsciiTextNode_1 : public TAbstractGeometryNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAsciiTextNode_1)
    X3D_NODE_TYPE_NAME("AsciiText")
    ~TAsciiTextNode_1() override;
    enum : int32_t { jLeft, jCenter, jRight };
    TMFString* const fdString;
    TSFFloat* const fdSpacing;
    TSFEnum* const fdJustification;
    TMFFloat* const fdWidth;

    // The justification read as a major one: LEFT BEGIN, CENTER MIDDLE, RIGHT END.
    TX3DFontJustify justify() const;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    // A face set of one quad per glyph; the state is replaced by a copy holding the quads'
    // Coordinate3 and TextureCoordinate2.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
    // nullptr until a proxy was made once.
    TPixelTextureNode* fontTextureNode() override { return fontTexture_; }

private:
    TPixelTextureNode* fontTexture_ = nullptr;
};

void registerTextNodes(TNodesManager& manager);

}  // namespace vorx
