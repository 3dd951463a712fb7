// Text laid out with the built-in test font (row height 10): glyph quads, font texture
// coordinates, generated coordinates, justification with its warnings, the text box and the
// layout events; the font texture; the VRML 1.0 AsciiText.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/qorTexFont1_Sans_20.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace geometrytest;

namespace {

// The layout cases below are worked out in the small test font's units.
class TextNodes : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        textFontHook = [](TTextureFontData&) { return &testTextureFont(); };
    }
    void TearDown() override {
        textFontHook = nullptr;
        GeometryTest::TearDown();
    }
};

struct Proxy {
    std::unique_ptr<TAbstractGeometryNode> node;
    TQuadSetNode* quads = nullptr;
    std::vector<TVector3Single> points;
    TMultiTextureCoordinateNode* multi = nullptr;

    std::vector<TVector2Single> texPoints(int32_t index) const {
        auto* coord = dynamic_cast<TTextureCoordinateNode*>(multi->fdTexCoord->item(index));
        const auto& items = coord->fdPoint->items();
        return {items.list(), items.list() + items.count()};
    }
};

Proxy proxyOf(TTextNode& text) {
    Proxy p;
    TTraverseState* state = nullptr;
    p.node.reset(text.createProxy(state, false));
    EXPECT_EQ(state, nullptr);
    p.quads = dynamic_cast<TQuadSetNode*>(p.node.get());
    const auto& items = dynamic_cast<TCoordinateNode*>(p.quads->fdCoord->value())->fdPoint->items();
    p.points.assign(items.list(), items.list() + items.count());
    p.multi = dynamic_cast<TMultiTextureCoordinateNode*>(p.quads->fdTexCoord->value());
    return p;
}

std::unique_ptr<TTextNode> textOf(std::initializer_list<std::string> lines, TFontStyleNode* style = nullptr) {
    auto text = std::make_unique<TTextNode>("", "");
    for (const auto& line : lines) text->fdString->items().add(line);
    if (style) text->fdFontStyle->setValue(style);
    return text;
}

TFontStyleNode* styleOf(float size, float spacing, std::initializer_list<std::string> justify) {
    auto* style = new TFontStyleNode("", "");
    style->fdSize->setValue(size);
    style->fdSpacing->setValue(spacing);
    style->fdJustify->setItems(justify);
    return style;
}

void expectNear(const TVector3Single& a, float x, float y) {
    EXPECT_NEAR(a[0], x, 1e-6f);
    EXPECT_NEAR(a[1], y, 1e-6f);
    EXPECT_EQ(a[2], 0);
}

TBox3D boxOf(TTextNode& text) {
    TTraverseState state;
    return text.localBoundingBox(state, nullptr, nullptr);
}

}  // namespace

TEST_F(TextNodes, WithoutFontStyleLinesStartAtTheOriginOneSizeApartWithExactQuadsAndTextureCoordinates) {
    auto text = textOf({"W", "Wa"});
    Proxy p = proxyOf(*text);
    ASSERT_EQ(p.points.size(), 12u);
    // W at the pen (0, 0), scaled by 1 / 10; W and a on the baseline y = -1.
    const float expected[12][2] = {{-0.05f, -0.05f}, {0.85f, -0.05f}, {0.85f, 0.75f}, {-0.05f, 0.75f},
                                   {-0.05f, -1.05f}, {0.85f, -1.05f}, {0.85f, -0.25f}, {-0.05f, -0.25f},
                                   {0.95f, -1.05f}, {1.45f, -1.05f}, {1.45f, -0.55f}, {0.95f, -0.55f}};
    for (size_t i = 0; i < 12; ++i) expectNear(p.points[i], expected[i][0], expected[i][1]);
    EXPECT_FALSE(p.quads->fdSolid->value());

    ASSERT_EQ(p.multi->fdTexCoord->count(), 2);
    const auto font = p.texPoints(0);
    ASSERT_EQ(font.size(), 12u);
    EXPECT_EQ(font[0], vector2(-0.5f / 32, -0.5f / 16));
    EXPECT_EQ(font[2], vector2(9.f / 32, 8.f / 16));
    EXPECT_EQ(font[8], vector2(15.5f / 32, -0.5f / 16));
    EXPECT_EQ(font[10], vector2(21.f / 32, 5.f / 16));
    // One line height is one texture unit, counted from the first line's start.
    const auto generated = p.texPoints(1);
    ASSERT_EQ(generated.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(generated[i][0], p.points[i][0], 1e-6f);
        EXPECT_NEAR(generated[i][1], p.points[i][1], 1e-6f);
    }
}

TEST_F(TextNodes, JustificationPlacesTheLinesAndTheBox) {
    struct Case {
        std::initializer_list<std::string> justify;
        float firstX0, firstY0, secondLineX0;  // first quad of line 0 and of line 1, in font units at size 10
        TBox3D box;
    };
    const Case cases[] = {
        {{"BEGIN"}, -0.5f, -0.5f, -0.5f, box3D(vector3(0, -10, 0), vector3(20, 10, 0))},
        {{"MIDDLE", "MIDDLE"}, -5.5f, -0.5f, -10.5f, box3D(vector3(-10, -10, 0), vector3(10, 10, 0))},
        {{"END", "BEGIN"}, -10.5f, -10.5f, -20.5f, box3D(vector3(-20, -20, 0), vector3(0, 0, 0))},
        {{"FIRST", "END"}, -0.5f, 9.5f, -0.5f, box3D(vector3(0, 0, 0), vector3(20, 20, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.justify.begin());
        auto text = textOf({"W", "WW"}, styleOf(10, 1, c.justify));
        Proxy p = proxyOf(*text);
        ASSERT_EQ(p.points.size(), 12u);
        expectNear(p.points[0], c.firstX0, c.firstY0);
        expectNear(p.points[4], c.secondLineX0, c.firstY0 - 10);
        EXPECT_EQ(boxOf(*text), c.box);
    }
}

TEST_F(TextNodes, SizeAndSpacingScaleTheRowsAndAScreenFontStyleIsIgnored) {
    auto text = textOf({"W", "W"}, styleOf(2, 1.5f, {"BEGIN", "FIRST"}));
    Proxy p = proxyOf(*text);
    // The second baseline lies at -size × spacing = -3.
    expectNear(p.points[4], -0.1f, -3.1f);

    auto screen = textOf({"W", "W"});
    auto* screenStyle = new TScreenFontStyleNode("", "");
    screenStyle->fdPointSize->setValue(40);
    screen->fdFontStyle->setValue(screenStyle);
    EXPECT_EQ(screen->fontStyle(), nullptr);
    expectNear(proxyOf(*screen).points[4], -0.05f, -1.05f);
}

TEST_F(TextNodes, SpacesMoveThePenMissingGlyphsDoNotAndMultiByteCharactersAreFound) {
    auto text = textOf({"a a", "aZa", "\xE2\x82\xAC" "a", "a\xE2\x82"});
    Proxy p = proxyOf(*text);
    ASSERT_EQ(p.points.size(), 4u * 7);
    EXPECT_NEAR(p.points[4][0], 0.95f, 1e-6f);   // after a and the space
    EXPECT_NEAR(p.points[12][0], 0.45f, 1e-6f);  // Z has no glyph and no advance
    EXPECT_NEAR(p.points[16][0], -0.05f, 1e-6f);  // the euro sign
    EXPECT_NEAR(p.points[20][0], 0.95f, 1e-6f);
}

TEST_F(TextNodes, NoLinesGiveAnEmptyQuadSetAndADegenerateBox) {
    auto text = textOf({});
    Proxy p = proxyOf(*text);
    EXPECT_TRUE(p.points.empty());
    EXPECT_TRUE(p.texPoints(0).empty());
    EXPECT_EQ(boxOf(*text), box3D(vector3(0, 1, 0), vector3(0, 1, 0)));
    auto begin = textOf({}, styleOf(2, 3, {"BEGIN", "BEGIN"}));
    EXPECT_EQ(boxOf(*begin), box3D(vector3(0, 0, 0), vector3(0, 0, 0)));
}

TEST_F(TextNodes, JustifyWordsWarnOncePerNode) {
    Warnings warnings;
    TFontStyleNode style("", "");
    EXPECT_EQ(style.parseJustify("left", fjMiddle), fjBegin);
    EXPECT_EQ(style.parseJustify("center", fjBegin), fjMiddle);
    EXPECT_EQ(style.parseJustify("RIGHT", fjBegin), fjEnd);
    EXPECT_EQ(style.parseJustify("SIDEWAYS", fjFirst), fjFirst);
    EXPECT_EQ(style.parseJustify("UP", fjMiddle), fjMiddle);
    EXPECT_EQ(style.parseJustify("", fjEnd), fjEnd);
    EXPECT_EQ(warnings.list, (std::vector<std::string>{"X3D|Font justify: left needs uppercase",
                                                       "X3d|Font justify LEFT obsolete, use BEGIN instead",
                                                       "X3d|Font justify: SIDEWAYS unsupported"}));
    warnings.clear();
    TFontStyleNode other("", "");
    other.fdJustify->setItems({"left"});
    EXPECT_EQ(other.justifyMajor(), fjBegin);
    EXPECT_EQ(other.justifyMinor(), fjFirst);
    EXPECT_EQ(warnings.list.size(), 2u);
}

TEST_F(TextNodes, StyleNamesAndFamilies) {
    Warnings warnings;
    TFontStyleNode style("", "");
    style.setBold(true);
    EXPECT_EQ(style.fdStyle->value(), "BOLD");
    style.setItalic(true);
    EXPECT_EQ(style.fdStyle->value(), "BOLDITALIC");
    style.setBold(false);
    EXPECT_EQ(style.fdStyle->value(), "ITALIC");
    style.setFamily(2);
    EXPECT_EQ(style.fdFamily->items().count(), 1);
    EXPECT_EQ(style.fdFamily->items()[0], "TYPEWRITER");
    EXPECT_TRUE(warnings.list.empty());
    style.fdStyle->setValue("FANCY");
    EXPECT_FALSE(style.bold());
    EXPECT_FALSE(style.italic());
    EXPECT_EQ(warnings.list, (std::vector<std::string>{"X3d|Fontstyle: FANCY unsupported", "X3d|Fontstyle FANCY unsupported"}));
}

TEST_F(TextNodes, ATextureCoordinateOfItsOwnFollowsTheFontCoordinates) {
    auto text = textOf({"W"});
    auto* own = new TMultiTextureCoordinateNode("", "");
    auto* first = new TTextureCoordinateGeneratorNode("", "");
    auto* second = new TTextureCoordinateGeneratorNode("", "");
    own->fdTexCoord->add(first);
    own->fdTexCoord->add(second);
    text->fdTexCoord->setValue(own);
    Proxy p = proxyOf(*text);
    ASSERT_EQ(p.multi->fdTexCoord->count(), 3);
    EXPECT_NE(dynamic_cast<TTextureCoordinateNode*>(p.multi->fdTexCoord->item(0)), nullptr);
    EXPECT_EQ(p.multi->fdTexCoord->item(1), first);
    EXPECT_EQ(p.multi->fdTexCoord->item(2), second);
}

namespace {

struct LayoutEvents {
    std::vector<TVector3Single> origins;
    std::vector<TVector2Single> lineBounds, textBounds;
    void origin(TX3DEvent*, TX3DField* value, const TX3DTime&) { origins.push_back(static_cast<TSFVec3f*>(value)->value()); }
    void bounds(TX3DEvent*, TX3DField* value, const TX3DTime&) {
        const auto& items = static_cast<TMFVec2f*>(value)->items();
        lineBounds.assign(items.list(), items.list() + items.count());
    }
    void text(TX3DEvent*, TX3DField* value, const TX3DTime&) { textBounds.push_back(static_cast<TSFVec2f*>(value)->value()); }
};

}  // namespace

TEST_F(TextNodes, LayoutEventsReportOriginLineBoundsAndTextBoundsInAScene) {
    struct Case {
        const char* major;
        TVector3Single origin;
        TVector2Single first, second;
    };
    const Case cases[] = {{"END", vector3(-20, -10, 0), vector2(20, 10), vector2(20, 10)},
                          {"MIDDLE", vector3(-10, -10, 0), vector2(15, 10), vector2(20, 10)},
                          {"BEGIN", vector3(0, -10, 0), vector2(10, 10), vector2(20, 10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        auto text = textOf({"W", "WW"}, styleOf(10, 1, {c.major}));
        LayoutEvents events;
        text->eventOrigin->addNotification(eventReceive<&LayoutEvents::origin>(&events));
        text->eventLineBounds->addNotification(eventReceive<&LayoutEvents::bounds>(&events));
        text->eventTextBounds->addNotification(eventReceive<&LayoutEvents::text>(&events));
        proxyOf(*text);
        EXPECT_TRUE(events.origins.empty());  // not in a scene
        RecordingScene scene;
        scene.attach(text.get());
        proxyOf(*text);
        ASSERT_EQ(events.origins.size(), 1u);
        EXPECT_EQ(events.origins[0], c.origin);
        EXPECT_EQ(events.lineBounds, (std::vector<TVector2Single>{c.first, c.second}));
        EXPECT_EQ(events.textBounds, std::vector<TVector2Single>{vector2(20, 20)});
        EXPECT_EQ(scene.ticks, 3);
    }
}

TEST_F(TextNodes, Text3DIsLaidOutAsTextAndOnlyTextAndFontStyleAnswerUrns) {
    TText3DNode text3d("", "");
    text3d.fdString->items().add("Wa");
    text3d.fdDepth->setValue(-2);
    EXPECT_EQ(text3d.fdDepth->value(), 2);
    EXPECT_EQ(proxyOf(text3d).points.size(), 8u);
    EXPECT_TRUE(TTextNode::classUrnMatching("urn:web3d:vrml97:node:Text"));
    EXPECT_TRUE(TFontStyleNode::classUrnMatching("urn:web3d:x3d:node:FontStyle"));
    EXPECT_FALSE(TScreenFontStyleNode::classUrnMatching("urn:web3d:vrml97:node:ScreenFontStyle"));
    EXPECT_TRUE(TScreenFontStyleNode::classUrnMatching("urn:web3d:x3d:node:ScreenFontStyle"));
    EXPECT_FALSE(TText3DNode::classUrnMatching("urn:web3d:x3d:node:Text3D"));
}

TEST_F(TextNodes, FontTextureIsMadeOnceWithTheBlendingOfTheFirstCall) {
    for (bool blending : {true, false}) {
        TFontStyleNode* style = styleOf(1, 1, {});
        style->fdBlending->setValue(blending);
        auto text = textOf({"W"}, style);
        TPixelTextureNode* texture = text->fontTextureNode();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->fdAlphaChannel->value(), blending ? "BLENDING" : "TEST");
        EXPECT_TRUE(texture->fdRepeatS->value() && texture->fdRepeatT->value());
        ASSERT_NE(texture->fdImage->value(), nullptr);
        EXPECT_EQ(texture->fdImage->value()->width(), 32);
        EXPECT_EQ(texture->fdImage->value()->height(), 16);
        style->fdBlending->setValue(!blending);
        EXPECT_EQ(text->fontTextureNode(), texture);
        EXPECT_EQ(texture->fdAlphaChannel->value(), blending ? "BLENDING" : "TEST");
    }
    // Without a font style the texture blends.
    EXPECT_EQ(textOf({"W"})->fontTextureNode()->fdAlphaChannel->value(), "BLENDING");
}

TEST_F(TextNodes, AsciiTextTakesSizeAndFontFromTheStateAndRightIsEnd) {
    std::unique_ptr<TFontStyleNode_1> style(new TFontStyleNode_1("", ""));
    style->fdSize->setValue(20);
    style->fdBlending->setValue(false);
    std::unique_ptr<TAsciiTextNode_1> text(new TAsciiTextNode_1("a", ""));
    text->fdString->setItems({"W", "WW"});
    text->fdJustification->setValue(TAsciiTextNode_1::jRight);
    text->fdWidth->setItems({100});
    EXPECT_EQ(text->fontTextureNode(), nullptr);
    TTraverseState callerState;
    callerState.vrml1State.setNode(vsFontStyle, style.get());
    EXPECT_EQ(text->localBoundingBox(callerState, nullptr, nullptr),
              box3D(vector3(-40, -20, 0), vector3(0, 20, 0)));
    TTraverseState* state = &callerState;
    std::unique_ptr<TAbstractGeometryNode> proxy(text->createProxy(state, false));
    ASSERT_NE(state, &callerState);
    std::unique_ptr<TTraverseState> ownState(state);
    auto* faces = dynamic_cast<TIndexedFaceSetNode_1*>(proxy.get());
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->name, "a");
    auto* coord = dynamic_cast<TCoordinate3Node_1*>(state->vrml1State.node(vsCoordinate3));
    auto* texCoord = dynamic_cast<TTextureCoordinate2Node_1*>(state->vrml1State.node(vsTextureCoordinate2));
    ASSERT_NE(coord, nullptr);
    ASSERT_NE(texCoord, nullptr);
    ASSERT_EQ(coord->fdPoint->count(), 12);
    ASSERT_EQ(texCoord->fdPoint->count(), 12);
    // Each line ends at x = 0 (END), its quads scaled by 20 / 10; the second row one size lower.
    expectNear(coord->fdPoint->items().list()[0], -21, -1);
    expectNear(coord->fdPoint->items().list()[4], -41, -21);
    const std::vector<int32_t> index{0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, -1};
    const auto& coordIndex = faces->fdCoordIndex->items();
    EXPECT_EQ(std::vector<int32_t>(coordIndex.list(), coordIndex.list() + coordIndex.count()), index);
    const auto& texIndex = faces->fdTextureCoordIndex->items();
    EXPECT_EQ(std::vector<int32_t>(texIndex.list(), texIndex.list() + texIndex.count()), index);
    ASSERT_NE(text->fontTextureNode(), nullptr);
    EXPECT_EQ(text->fontTextureNode()->fdAlphaChannel->value(), "TEST");
    // Without a state, a default one (FontStyle size 10) is made for the caller.
    TTraverseState* none = nullptr;
    std::unique_ptr<TAbstractGeometryNode> plain(text->createProxy(none, false));
    ASSERT_NE(none, nullptr);
    std::unique_ptr<TTraverseState> noneState(none);
    expectNear(dynamic_cast<TCoordinate3Node_1*>(none->vrml1State.node(vsCoordinate3))->fdPoint->items().list()[0],
               -10.5f, -0.5f);
}

namespace {

struct EmbeddedGlyphRow {
    uint32_t code;
    int32_t x, y, advance, width, height;
};

TEST(EmbeddedFont, CarriesTheFixedMetricsInCellsOfTwentyByTwentyTwoOverAnInkedAtlas) {
    TTextureFontData& font = embeddedFont();
    EXPECT_EQ(font.size(), 20);
    EXPECT_TRUE(font.antiAliased());
    ASSERT_NE(font.image(), nullptr);
    const TGrayscaleImage& image = *font.image();
    EXPECT_EQ(image.width(), 256);
    EXPECT_EQ(image.height(), 256);
    EXPECT_TRUE(image.useAsAlpha);
    EXPECT_EQ(image.url, "embedded-font:/qorTexFont1_Sans_20");

    const EmbeddedGlyphRow rows[] = {
        {32, 0, -1, 6, 0, 0},    {33, -3, -1, 8, 2, 15},  {65, 0, -1, 14, 13, 15},
        {77, -2, -1, 17, 13, 15}, {87, -1, -1, 20, 18, 15}, {97, -1, -1, 12, 9, 11},
        {103, -1, 3, 13, 10, 15}, {106, 0, 3, 6, 4, 19},   {121, 0, 3, 11, 11, 15},
    };
    for (const EmbeddedGlyphRow& row : rows) {
        SCOPED_TRACE(row.code);
        const TTextureFontData::TGlyph* g = font.glyphFor(row.code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ((std::vector<int32_t>{g->x, g->y, g->advanceX, g->advanceY, g->width, g->height}),
                  (std::vector<int32_t>{row.x, row.y, row.advance, 0, row.width, row.height}));
    }
    // Every printable ASCII code has a glyph in its cell; the codes around them have none.
    EXPECT_EQ(font.glyphFor(31), nullptr);
    EXPECT_EQ(font.glyphFor(127), nullptr);
    for (uint32_t code = 32; code <= 126; ++code) {
        const TTextureFontData::TGlyph* g = font.glyphFor(code);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_EQ(g->imageX, int32_t((code - 32) % 12) * 20) << code;
        EXPECT_EQ(g->imageY, int32_t((code - 32) / 12) * 22) << code;
        EXPECT_LE(g->width, 20) << code;
        EXPECT_LE(g->height, 22) << code;
    }

    // A glyph's picture holds ink inside its own box and none outside the atlas's glyph rows.
    auto inkIn = [&](int32_t x0, int32_t y0, int32_t w, int32_t h) {
        int32_t ink = 0;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) ink += image.pixels()[y * 256 + x];
        return ink;
    };
    for (uint32_t code : {33u, 65u, 87u, 103u, 106u}) {
        const TTextureFontData::TGlyph* g = font.glyphFor(code);
        EXPECT_GT(inkIn(g->imageX, g->imageY, g->width, g->height), 255 * 4) << code;
    }
    EXPECT_EQ(inkIn(0, 0, 20, 22), 0);  // the space
    EXPECT_EQ(inkIn(0, 8 * 22, 256, 256 - 8 * 22), 0);
    // 'j' descends: its lowest atlas row (the bottom of the picture) carries ink.
    const TTextureFontData::TGlyph* j = font.glyphFor('j');
    EXPECT_GT(inkIn(j->imageX, j->imageY, j->width, 1), 0);
}

TEST(EmbeddedFont, IsWhatTextDrawsWithUnlessTheHookReplacesIt) {
    textFontHook = nullptr;
    EXPECT_EQ(&defaultTextureFont(), &embeddedFont());
    textFontHook = [](TTextureFontData&) -> TTextureFontData* { return nullptr; };
    EXPECT_EQ(&defaultTextureFont(), &embeddedFont());
    textFontHook = [](TTextureFontData&) { return &testTextureFont(); };
    EXPECT_EQ(&defaultTextureFont(), &testTextureFont());
    textFontHook = nullptr;
}

}  // namespace
