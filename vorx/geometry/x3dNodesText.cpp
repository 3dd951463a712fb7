#include "vorx/geometry/x3dNodesText.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/qorTexFont1_Sans_20.h"
#include "vorx/geometry/qorUtf8.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

std::unique_ptr<TTextureFontData> makeTestFont() {
    auto glyphs = std::make_unique<TTextureFontData::TGlyphDictionary>();
    auto add = [&](uint32_t code, int32_t y, int32_t advance, int32_t width, int32_t height, int32_t imageX) {
        auto* g = new TTextureFontData::TGlyph;
        g->y = y;
        g->advanceX = advance;
        g->width = width;
        g->height = height;
        g->imageX = imageX;
        (*glyphs)[code] = g;
    };
    add('W', 0, 10, 8, 7, 0);
    add('y', 3, 5, 4, 6, 8);
    add('a', 0, 5, 4, 4, 16);
    add(0x20AC, 0, 10, 6, 7, 24);
    add(' ', 0, 5, 0, 0, 0);
    auto image = std::make_unique<TGrayscaleImage>(32, 16);
    glyphs->ownsGlyphs = false;  // the font takes them
    return std::make_unique<TTextureFontData>(std::move(glyphs), false, 10, std::move(image));
}

// Each line's width in font units, and the widest.
std::vector<float> lineWidths(const TqorStringList& lines, TTextureFontData& font, float& widest) {
    std::vector<float> widths(size_t(lines.count()));
    widest = 0;
    for (int32_t i = 0; i < lines.count(); ++i) {
        widths[size_t(i)] = float(font.textWidth(lines[i]));
        widest = std::max(widest, widths[size_t(i)]);
    }
    return widths;
}

}  // namespace

TTextureFontData& testTextureFont() {
    static const std::unique_ptr<TTextureFontData> font = makeTestFont();
    return *font;
}

TTextFontHook textFontHook = nullptr;

TTextureFontData& defaultTextureFont() {
    TTextureFontData& font = embeddedFont();
    if (textFontHook)
        if (TTextureFontData* replacement = textFontHook(font)) return *replacement;
    return font;
}

// ---- font styles -------------------------------------------------------------------------------

TAbstractFontStyleNode::TAbstractFontStyleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "fontStyle";
}

const char* const TFontStyleNode::familyNames[3] = {"SERIF", "SANS", "TYPEWRITER"};
const char* const TFontStyleNode::styleNames[4] = {"PLAIN", "ITALIC", "BOLD", "BOLDITALIC"};

TFontStyleNode::TFontStyleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractFontStyleNode(name, baseUrl),
      fdFamily(addFieldWith(new TMFString(this, false, "family", {"SERIF"}), {xcFontStyle})),
      fdHorizontal(addFieldWith(new TSFBool(this, false, "horizontal", true), {xcFontStyle})),
      fdJustify(addFieldWith(new TMFString(this, false, "justify", {"BEGIN"}), {xcFontStyle})),
      fdLanguage(addFieldWith(new TSFString(this, false, "language", ""), {xcFontStyle})),
      fdLeftToRight(addFieldWith(new TSFBool(this, false, "leftToRight", true), {xcFontStyle})),
      fdSize(addFieldWith(new TSFFloat(this, false, "size", 1), {xcFontStyle})),
      fdSpacing(addFieldWith(new TSFFloat(this, false, "spacing", 1), {xcFontStyle})),
      fdStyle(addFieldWith(new TSFString(this, false, "style", "PLAIN"), {xcFontStyle})),
      fdTopToBottom(addFieldWith(new TSFBool(this, false, "topToBottom", true), {xcFontStyle})),
      fdBlending(addFieldWith(new TSFBool(this, false, "blending", true), {xcFontStyle})) {}

void TFontStyleNode::setFamily(int32_t family) {
    fdFamily->setItems({std::string(familyNames[std::clamp(family, 0, 2)])});
}

bool TFontStyleNode::bold() const {
    const std::string& s = fdStyle->value();
    if (s == "BOLD" || s == "BOLDITALIC") return true;
    if (!s.empty() && s != "PLAIN" && s != "ITALIC") writelnWarning("X3d", "Fontstyle: " + s + " unsupported");
    return false;
}

bool TFontStyleNode::italic() const {
    const std::string& s = fdStyle->value();
    if (s == "ITALIC" || s == "BOLDITALIC") return true;
    if (!s.empty() && s != "PLAIN" && s != "BOLD") writelnWarning("X3d", "Fontstyle " + s + " unsupported");
    return false;
}

void TFontStyleNode::setBold(bool value) { fdStyle->setValue(styleNames[int(value) * 2 + int(italic())]); }
void TFontStyleNode::setItalic(bool value) { fdStyle->setValue(styleNames[int(bold()) * 2 + int(value)]); }

TX3DFontJustify TFontStyleNode::justifyMajor() {
    return fdJustify->items().count() > 0 ? parseJustify(fdJustify->items()[0], fjBegin) : fjBegin;
}

TX3DFontJustify TFontStyleNode::justifyMinor() {
    return fdJustify->items().count() > 1 ? parseJustify(fdJustify->items()[1], fjFirst) : fjFirst;
}

TX3DFontJustify TFontStyleNode::parseJustify(const std::string& text, TX3DFontJustify defaultValue) {
    std::string upper = text;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper != text && !uppercaseWarned_) {
        writelnWarningFormat("X3D", "Font justify: %s needs uppercase", {text});
        uppercaseWarned_ = true;
    }
    if (upper.empty()) return defaultValue;
    if (upper == "BEGIN") return fjBegin;
    if (upper == "FIRST") return fjFirst;
    if (upper == "MIDDLE") return fjMiddle;
    if (upper == "END") return fjEnd;
    struct Obsolete {
        const char* old;
        const char* now;
        TX3DFontJustify value;
    };
    static const Obsolete obsolete[] = {{"LEFT", "BEGIN", fjBegin}, {"CENTER", "MIDDLE", fjMiddle}, {"RIGHT", "END", fjEnd}};
    for (const Obsolete& o : obsolete) {
        if (upper != o.old) continue;
        if (!obsoleteWarned_) {
            writelnWarningFormat("X3d", "Font justify %s obsolete, use %s instead",
                                 {std::string(o.old), std::string(o.now)});
            obsoleteWarned_ = true;
        }
        return o.value;
    }
    if (!unsupportedWarned_) {
        writelnWarning("X3d", "Font justify: " + text + " unsupported");
        unsupportedWarned_ = true;
    }
    return defaultValue;
}

TScreenFontStyleNode::TScreenFontStyleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractFontStyleNode(name, baseUrl),
      fdFamily(addFieldWith(new TMFString(this, false, "family", {"SERIF"}))),
      fdHorizontal(addFieldWith(new TSFBool(this, false, "horizontal", true))),
      fdJustify(addFieldWith(new TMFString(this, false, "justify", {"BEGIN"}))),
      fdLanguage(addFieldWith(new TSFString(this, false, "language", ""))),
      fdLeftToRight(addFieldWith(new TSFBool(this, false, "leftToRight", true))),
      fdPointSize(addFieldWith(new TSFFloat(this, false, "pointSize", 12))),
      fdSpacing(addFieldWith(new TSFFloat(this, false, "spacing", 1))),
      fdStyle(addFieldWith(new TSFString(this, false, "style", "PLAIN"))),
      fdTopToBottom(addFieldWith(new TSFBool(this, false, "topToBottom", true))) {}

// ---- layout ------------------------------------------------------------------------------------

void textLayout(TX3DFontJustify major, TX3DFontJustify minor, float size, float spacing,
                const TqorStringList& lines, TTextureFontData& font, const TTextLayoutEvents* events,
                std::vector<TVector3Single>& coords, std::vector<TVector2Single>& fontTexCoords,
                std::vector<TVector2Single>* generated) {
    const float rowHeight = float(font.rowHeight());
    const float scale = size / rowHeight;
    const int32_t n = lines.count();
    float widest;
    const std::vector<float> widths = lineWidths(lines, font, widest);

    auto lineX = [&](float width) -> float {
        switch (major) {
            case fjFirst:
            case fjBegin: return 0;
            case fjMiddle: return -width / 2;
            case fjEnd: return -width;
        }
        throw EInternalError("Justify unknown");
    };
    auto lineY = [&](int32_t i) -> float {
        float k;
        switch (minor) {
            case fjFirst: k = float(-i); break;
            case fjBegin: k = float(-(i + 1)); break;
            case fjMiddle: k = float(n) / 2 - float(i + 1); break;
            case fjEnd: k = float(n - (i + 1)); break;
            default: throw EInternalError("JustifyMinor unknown");
        }
        return rowHeight * spacing * k;
    };

    TVector2Single start = vector2(0, 0);
    const float lineHeight = rowHeight * spacing * scale;
    if (n > 0) start = vector2(lineX(widths[0]) * scale, lineY(0) * scale);
    const float imageWidth = float(font.image()->width()), imageHeight = float(font.image()->height());

    for (int32_t i = 0; i < n; ++i) {
        float x = lineX(widths[size_t(i)]), y = lineY(i);
        std::string_view rest = lines[i];
        for (;;) {
            int32_t length;
            const int32_t code = utf8Decode(rest, length);
            // A zero character ends the text as it does in the font's measure of the width.
            if (length == 0 || code == 0) break;
            rest.remove_prefix(size_t(length));
            const TTextureFontData::TGlyph* g = font.glyphFor(uint32_t(code));
            if (!g) continue;
            if (g->width != 0 && g->height != 0) {
                float x0 = x - float(g->x) - 0.5f, y0 = y - float(g->y) - 0.5f;
                float x1 = x0 + float(g->width) + 1, y1 = y0 + float(g->height) + 1;
                x0 *= scale, x1 *= scale, y0 *= scale, y1 *= scale;
                const TVector2Single corners[4] = {vector2(x0, y0), vector2(x1, y0), vector2(x1, y1), vector2(x0, y1)};
                for (const TVector2Single& c : corners) coords.push_back(vector3(c[0], c[1], 0));
                const float s0 = (float(g->imageX) - 0.5f) / imageWidth, t0 = (float(g->imageY) - 0.5f) / imageHeight;
                const float s1 = float(g->imageX + g->width + 1) / imageWidth;
                const float t1 = float(g->imageY + g->height + 1) / imageHeight;
                fontTexCoords.insert(fontTexCoords.end(), {vector2(s0, t0), vector2(s1, t0), vector2(s1, t1), vector2(s0, t1)});
                if (generated)
                    for (const TVector2Single& c : corners)
                        generated->push_back(vector2((c[0] - start[0]) / lineHeight, (c[1] - start[1]) / lineHeight));
            }
            x += float(g->advanceX);
            y += float(g->advanceY);
        }
    }

    if (!events || !events->origin) return;
    float ox = 0, oy = 0;
    switch (major) {
        case fjFirst:
        case fjBegin: ox = 0; break;
        case fjMiddle: ox = -widest * scale / 2; break;
        case fjEnd: ox = -widest * scale; break;
        default: throw EInternalError("Justify unknown");
    }
    switch (minor) {
        case fjFirst: oy = -lineHeight; break;
        case fjBegin: oy = 0; break;
        case fjMiddle: oy = -lineHeight * float(n) / 2; break;
        case fjEnd: oy = -lineHeight * float(n); break;
        default: throw EInternalError("JustifyMinor unknown");
    }
    events->origin->send(vector3(ox, oy, 0));
    if (events->lineBounds && events->lineBounds->sendNeeded()) {
        std::vector<TVector2Single> bounds;
        for (float w : widths) {
            float right = w * scale;
            if (major == fjMiddle) right = (w + widest) * scale / 2;
            else if (major == fjEnd) right = widest * scale;
            bounds.push_back(vector2(right, lineHeight));
        }
        TMFVec2f value(nullptr, false, "lineBounds", {});
        value.setItems(std::span<const TVector2Single>(bounds));
        events->lineBounds->sendFromScene(&value);
    }
    if (events->textBounds) events->textBounds->send(vector2(widest * scale, float(n) * lineHeight));
}

TBox3D textBox(TX3DFontJustify major, TX3DFontJustify minor, float size, float spacing,
               const TqorStringList& lines, TTextureFontData& font) {
    const float scale = size / float(font.rowHeight());
    const float n = float(lines.count());
    float widest;
    lineWidths(lines, font, widest);
    const float w = widest * scale;
    float x0, x1, y0, y1;
    switch (major) {
        case fjFirst:
        case fjBegin: x0 = 0, x1 = w; break;
        case fjMiddle: x0 = -w / 2, x1 = w / 2; break;
        case fjEnd: x0 = -w, x1 = 0; break;
        default: throw EInternalError("Justify unknown");
    }
    switch (minor) {
        case fjFirst: y0 = 1 - n, y1 = 1; break;
        case fjBegin: y0 = -n, y1 = 0; break;
        case fjMiddle: y0 = -n / 2, y1 = n / 2; break;
        case fjEnd: y0 = 0, y1 = n; break;
        default: throw EInternalError("JustifyMinor unknown");
    }
    const float unit = size * spacing;
    return box3D(vector3(x0, y0 * unit, 0), vector3(x1, y1 * unit, 0));
}

// ---- text --------------------------------------------------------------------------------------

TTextNode::TTextNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdFontStyle(addFieldWith(new TSFNode(this, true, "fontStyle", {nodeClassOf<TAbstractFontStyleNode>()}),
                               {xcGeometry})),
      fdLength(addFieldWith(new TMFFloat(this, true, "length", {}), {xcGeometry})),
      fdMaxExtent(addFieldWith(new TSFFloat(this, true, "maxExtent", 0), {xcGeometry})),
      fdString(addFieldWith(new TMFString(this, true, "string", {}), {xcGeometry})),
      eventLineBounds(addEventWith(new TMFVec2fEvent(this, "lineBounds", false))),
      eventOrigin(addEventWith(new TSFVec3fEvent(this, "origin", false))),
      eventTextBounds(addEventWith(new TSFVec2fEvent(this, "textBounds", false))),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", false), {xcGeometry})),
      fdTexCoord(addFieldWith(new TSFNode(this, true, "texCoord",
                                          {nodeClassOf<TTextureCoordinateGeneratorNode>(),
                                           nodeClassOf<TProjectedTextureCoordinateNode>(),
                                           nodeClassOf<TMultiTextureCoordinateNode>()}),
                              {xcGeometry})) {}

TFontStyleNode* TTextNode::fontStyle() const { return dynamic_cast<TFontStyleNode*>(fdFontStyle->value()); }

TTextureFontData& TTextNode::font() const {
    if (TFontStyleNode* style = fontStyle()) return style->font();
    return TFontStyleNode("", baseUrl).font();
}

void TTextNode::styleValues(float& size, float& spacing, TX3DFontJustify& major, TX3DFontJustify& minor) const {
    if (TFontStyleNode* style = fontStyle()) {
        size = style->fdSize->value();
        spacing = style->fdSpacing->value();
        major = style->justifyMajor();
        minor = style->justifyMinor();
    } else {
        size = 1, spacing = 1, major = fjBegin, minor = fjFirst;
    }
}

TBox3D TTextNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    float size, spacing;
    TX3DFontJustify major, minor;
    styleValues(size, spacing, major, minor);
    return textBox(major, minor, size, spacing, fdString->items(), font());
}

TAbstractGeometryNode* TTextNode::createProxy(TTraverseState*&, bool) {
    float size, spacing;
    TX3DFontJustify major, minor;
    styleValues(size, spacing, major, minor);
    std::unique_ptr<TQuadSetNode> quads(new TQuadSetNode(name, baseUrl));
    quads->fdSolid->setValue(fdSolid->value());
    auto* coord = new TCoordinateNode("", baseUrl);
    quads->fdCoord->setValue(coord);
    auto* multi = new TMultiTextureCoordinateNode("", baseUrl);
    quads->fdTexCoord->setValue(multi);
    auto* fontCoord = new TTextureCoordinateNode("", baseUrl);
    multi->fdTexCoord->add(fontCoord);
    TTextureCoordinateNode* generatedCoord = nullptr;
    if (TX3DNode* own = fdTexCoord->value(); own && fdTexCoord->currentChildAllowed()) {
        if (auto* ownMulti = dynamic_cast<TMultiTextureCoordinateNode*>(own)) {
            for (int32_t i = 0; i < ownMulti->fdTexCoord->count(); ++i) multi->fdTexCoord->add(ownMulti->fdTexCoord->item(i));
        } else {
            multi->fdTexCoord->add(own);
        }
    } else {
        generatedCoord = new TTextureCoordinateNode("", baseUrl);
        multi->fdTexCoord->add(generatedCoord);
    }
    std::vector<TVector3Single> points;
    std::vector<TVector2Single> fontPoints, generated;
    const TTextLayoutEvents events{eventOrigin, eventLineBounds, eventTextBounds};
    textLayout(major, minor, size, spacing, fdString->items(), font(), &events, points, fontPoints,
               generatedCoord ? &generated : nullptr);
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));
    fontCoord->fdPoint->setItems(std::span<const TVector2Single>(fontPoints));
    if (generatedCoord) generatedCoord->fdPoint->setItems(std::span<const TVector2Single>(generated));
    return quads.release();
}

TTextNode::~TTextNode() {
    delete fontTexture_;
    fontTexture_ = nullptr;
}

TPixelTextureNode* makeFontTextureNode(const TTextureFontData& font, bool blending) {
    auto texture = std::make_unique<TPixelTextureNode>("", "");
    texture->fdRepeatS->setValue(true);
    texture->fdRepeatT->setValue(true);
    if (const TGrayscaleImage* image = font.image())
        texture->fdImage->setValue(std::unique_ptr<TqorImage>(static_cast<TqorImage*>(image->makeCopy().release())));
    texture->fdAlphaChannel->setEnumValue(int32_t(blending ? TAutoAlphaChannel::acBlending : TAutoAlphaChannel::acTest));
    return texture.release();
}

TPixelTextureNode* TTextNode::fontTextureNode() {
    if (!fontTexture_) {
        TFontStyleNode* style = fontStyle();
        fontTexture_ = makeFontTextureNode(font(), style ? style->blending() : true);
    }
    return fontTexture_;
}

// ---- AsciiText ------------------------------------------------------------------------------------

namespace {

TFontStyleNode_1* stateFontStyle1(const TTraverseState& state) {
    return dynamic_cast<TFontStyleNode_1*>(state.vrml1State.node(vsFontStyle));
}

// The font of a VRML 1.0 FontStyle: the one its X3D counterpart answers for the same family and
// style; the module's texture font when there is no such node.
TTextureFontData& fontOfStyle1(const TFontStyleNode_1* style, const std::string& baseUrl) {
    TFontStyleNode x3dStyle("", style ? style->baseUrl.str() : baseUrl);
    if (style) {
        x3dStyle.setFamily(style->family());
        x3dStyle.setBold(style->bold());
        x3dStyle.setItalic(style->italic());
    }
    return x3dStyle.font();
}

}  // namespace

TAsciiTextNode_1::TAsciiTextNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode_1(name, baseUrl),
      fdString(addFieldWith(new TMFString(this, true, "string", {std::string()}), {xcGeometry})),
      fdSpacing(addFieldWith(new TSFFloat(this, true, "spacing", 1), {xcGeometry})),
      fdJustification(
          addFieldWith(new TSFEnum(this, true, "justification", {"LEFT", "CENTER", "RIGHT"}, jLeft), {xcGeometry})),
      fdWidth(addFieldWith(new TMFFloat(this, true, "width", {0.0f}), {xcGeometry})) {}

TAsciiTextNode_1::~TAsciiTextNode_1() {
    delete fontTexture_;
    fontTexture_ = nullptr;
}

TX3DFontJustify TAsciiTextNode_1::justify() const {
    switch (fdJustification->value()) {
        case jCenter:
            return fjMiddle;
        case jRight:
            return fjEnd;
        default:
            return fjBegin;
    }
}

TBox3D TAsciiTextNode_1::localBoundingBox(const TTraverseState& state, TAbstractGeometryNode*,
                                          const TTraverseState*) {
    TFontStyleNode_1* style = stateFontStyle1(state);
    const float size = style ? style->fdSize->value() : 10;
    return textBox(justify(), fjFirst, size, fdSpacing->value(), fdString->items(), fontOfStyle1(style, baseUrl));
}

TAbstractGeometryNode* TAsciiTextNode_1::createProxy(TTraverseState*& state, bool) {
    std::unique_ptr<TIndexedFaceSetNode_1> faces(new TIndexedFaceSetNode_1(name, baseUrl));
    state = state ? new TTraverseState(*state) : new TTraverseState();
    auto* coord = new TCoordinate3Node_1("", baseUrl);
    coord->fdPoint->setItems(std::span<const TVector3Single>());
    state->vrml1State.setOwnNode(vsCoordinate3, coord);
    auto* texCoord = new TTextureCoordinate2Node_1("", baseUrl);
    texCoord->fdPoint->setItems(std::span<const TVector2Single>());
    state->vrml1State.setOwnNode(vsTextureCoordinate2, texCoord);

    TFontStyleNode_1* style = stateFontStyle1(*state);
    TTextureFontData& font = fontOfStyle1(style, baseUrl);
    std::vector<TVector3Single> points;
    std::vector<TVector2Single> fontPoints;
    textLayout(justify(), fjFirst, style ? style->fdSize->value() : 10, fdSpacing->value(), fdString->items(), font,
               nullptr, points, fontPoints, nullptr);
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));
    texCoord->fdPoint->setItems(std::span<const TVector2Single>(fontPoints));
    std::vector<int32_t> index;
    index.reserve(points.size() / 4 * 5);
    for (size_t i = 0; i < points.size(); ++i) {
        index.push_back(int32_t(i));
        if (i % 4 == 3) index.push_back(-1);
    }
    faces->fdCoordIndex->setItems(std::span<const int32_t>(index));
    faces->fdTextureCoordIndex->setItems(std::span<const int32_t>(index));
    if (!fontTexture_) fontTexture_ = makeFontTextureNode(font, style ? style->blending() : true);
    return faces.release();
}

TText3DNode::TText3DNode(const std::string& name, const std::string& baseUrl)
    : TTextNode(name, baseUrl),
      fdDepth(addFieldWith(new TSFFloat(this, true, "depth", 0.1f, true), {xcGeometry})) {}

void registerTextNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TFontStyleNode>(), nodeClassOf<TScreenFontStyleNode>(),
                             nodeClassOf<TTextNode>(), nodeClassOf<TText3DNode>()});
    manager.registerClasses({nodeClassOf<TAsciiTextNode_1>()});
}

}  // namespace vorx
