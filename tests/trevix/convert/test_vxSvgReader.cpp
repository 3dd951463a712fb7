// SVG files read as reader items: the document walk, CSS and inheritance, lengths and viewports,
// shapes and paths, transforms, paint, fonts and text, a file written by the SVG export read back,
// and the bounds that keep a drawing of nested uses from growing without end.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "trevix/foundation/tempFolder.h"
#include "resourceLimits.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/image32/svgCore.h"

using namespace trevix;

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;
const double px = TvxSysBase::unitsPerInch / 96.0;  // the user unit without a system object

// What the receiver kept of one item.
struct Trec {
    int32_t kind = 0;
    std::vector<TcoP> points;
    uint8_t closed = 0, curveKind = 0;
    double rx = 0, ry = 0;
    int32_t arcFirst = -1, arcLast = -1;
    TcoP arcCentre;
    std::unique_ptr<TfaceStyle> face;
    std::unique_ptr<TLcsOps> ops;
    std::vector<Trec> fragments;
    std::u16string chars;
    std::unique_ptr<TvxFont> font;
    double dx = 0, dy = 0;
    TcoP anchor;
    uint8_t align = 0;
    bool hasTransform = false;
    int32_t serial = 0;
    TcoRect viewport, viewBox, bounds;
    bool hasPicture = false;
    std::u16string fileName;

    // The transform's image of a point.
    TcoP mapped(const TcoP& p) const {
        T2AT t;
        if (ops)
            for (int32_t i = 0; i < ops->count(); ++i) t.applyOp(*ops->op(i));
        return t.transformPoint(p);
    }
};

Trec recordOf(const TreaderSL& item) {
    Trec r;
    r.kind = item.kind;
    const auto copyOps = [&](const TLcsOps* ops) {
        if (!ops) return;
        r.ops = std::make_unique<TLcsOps>();
        ops->copyTo(*r.ops);
    };
    if (auto* c = dynamic_cast<const TgeCurveSL*>(&item)) {
        for (int32_t i = 0; i < c->points->count(); ++i) r.points.push_back({c->points->getX(i), c->points->getY(i)});
        r.closed = c->closed;
        r.curveKind = c->curveKind;
        r.face = c->face->clone();
        copyOps(c->transform.get());
        if (auto* f = dynamic_cast<const TgeFreeCurveSL*>(c)) {
            r.arcFirst = f->arcFirst;
            r.arcLast = f->arcLast;
            r.arcCentre = f->arcCentre;
            r.rx = f->arcRx;
            r.ry = f->arcRy;
        }
        if (auto* rect = dynamic_cast<const TgeRectSL*>(c)) r.rx = rect->rx, r.ry = rect->ry;
    } else if (auto* f = dynamic_cast<const TgeFragmentsSL*>(&item)) {
        for (const auto& frag : f->fragments) r.fragments.push_back(recordOf(*frag));
        r.face = f->face->clone();
        copyOps(f->transform.get());
    } else if (auto* run = dynamic_cast<const TLineSegSL*>(&item)) {
        r.chars = run->chars;
        r.font = run->font->clone();
        r.dx = run->dx;
        r.dy = run->dy;
    } else if (auto* p = dynamic_cast<const TparaStartSL*>(&item)) {
        r.anchor = p->style.anchor;
        r.align = p->style.align;
        r.hasTransform = p->transform != nullptr;
    } else if (auto* g = dynamic_cast<const TobjGroupSL*>(&item)) {
        r.serial = g->serial;
        r.viewport = g->viewport;
        r.viewBox = g->viewBox;
        copyOps(g->transform.get());
    } else if (auto* pic = dynamic_cast<const TpictureSL*>(&item)) {
        r.bounds = pic->bounds;
        r.hasPicture = pic->picture != nullptr;
        r.fileName = pic->fileName;
    }
    return r;
}

const char* kindName(int32_t kind) {
    switch (kind) {
        case TreaderSL::kReadStart: return "start";
        case TreaderSL::kReadEnd: return "end";
        case TreaderSL::kParaStart: return "para";
        case TreaderSL::kParaEnd: return "/para";
        case TreaderSL::kLineStart: return "line";
        case TreaderSL::kLineEnd: return "/line";
        case TreaderSL::kLineSeg: return "run";
        case TreaderSL::kPicture: return "picture";
        case TreaderSL::kFreeCurve: return "curve";
        case TreaderSL::kRect: return "rect";
        case TreaderSL::kEllipse: return "ellipse";
        case TreaderSL::kGroupStart: return "group";
        case TreaderSL::kGroupEnd: return "/group";
        case TreaderSL::kFragments: return "path";
        default: return "?";
    }
}

struct Timport {
    TsvgReadResult result;
    std::vector<Trec> items;

    // The item kinds in order, blank-separated.
    std::string kinds() const {
        std::string s;
        for (const Trec& r : items) s += (s.empty() ? "" : " ") + std::string(kindName(r.kind));
        return s;
    }
    // The n-th item of a kind.
    const Trec& nth(int32_t kind, int n = 0) const {
        for (const Trec& r : items)
            if (r.kind == kind && n-- == 0) return r;
        static const Trec none;
        ADD_FAILURE() << "no item of kind " << kindName(kind) << " in " << kinds();
        return none;
    }
    std::vector<const Trec*> runs() const {
        std::vector<const Trec*> out;
        for (const Trec& r : items)
            if (r.kind == TreaderSL::kLineSeg) out.push_back(&r);
        return out;
    }
};

Timport importWith(TvxSvgReader& reader, const std::function<void(TvxSvgReader&, TsvgReadResult&)>& run) {
    Timport out;
    reader.itemReceiver = [&](TreaderSL& item) { out.items.push_back(recordOf(item)); };
    run(reader, out.result);
    return out;
}

Timport importSvg(const std::string& body, double scale = 1.0) {
    TvxSvgReader reader;
    reader.scale = scale;
    return importWith(reader, [&](TvxSvgReader& r, TsvgReadResult& res) { r.importBytes(body, res); });
}

// A document with the usual root around the content.
std::string svgDoc(const std::string& content, const std::string& rootAttrs = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + rootAttrs + ">" +
           content + "</svg>";
}

Tcolor32 fillOf(const Trec& r) { return r.face && r.face->fill->kind == fkColor ? r.face->fill->color : 0; }

double width(const Trec& r) { return r.points[1].x - r.points[0].x; }

#define EXPECT_NEAR_P(p, X, Y, tol)   \
    do {                              \
        EXPECT_NEAR((p).x, (X), (tol)); \
        EXPECT_NEAR((p).y, (Y), (tol)); \
    } while (0)

}  // namespace

// ---- document, attributes and CSS

TEST(SvgImportDocument, WalkCssInheritanceUnitsAndReferences) {
    struct Tcase {
        const char* name;
        std::string svg;
        std::function<void(const Timport&)> check;
    };
    const std::string rule = "<style><![CDATA[ .a { fill: green } ]]></style>";
    const Tcase cases[] = {
        {"a root not named svg gives only start and end", "<html><rect width='5' height='5'/></html>",
         [](const Timport& t) {
             EXPECT_TRUE(t.result.ok);
             EXPECT_EQ(t.kinds(), "start end");
         }},
        {"the style attribute wins over a class rule and the attribute",
         svgDoc(rule + "<rect class='a' style='fill:blue' fill='red' width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFF0000FFu); }},
        {"the class rule wins over the attribute", svgDoc(rule + "<rect class='a' fill='red' width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFF008000u); }},
        {"the attribute alone", svgDoc("<rect class='a' fill='red' width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFFFF0000u); }},
        {"the later of two style elements wins and is not merged",
         svgDoc("<style><![CDATA[ .a { fill: green; stroke: red } ]]></style>"
                "<style><![CDATA[ .a { fill: blue } ]]></style><rect class='a' width='5' height='5'/>"),
         [](const Timport& t) {
             const Trec& r = t.nth(TreaderSL::kRect);
             EXPECT_EQ(fillOf(r), 0xFF0000FFu);
             EXPECT_EQ(r.face->pen->kind, pkNone);
         }},
        {"CSS as plain text content defines nothing",
         svgDoc("<style> .a { fill: green } </style><rect class='a' width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFF000000u); }},
        {"a rule named rect also applies to a circle of class rect",
         svgDoc("<style><![CDATA[ rect { fill: blue } ]]></style><circle class='rect' r='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kEllipse)), 0xFF0000FFu); }},
        {"g.a defines the rule a, svg > rect the rule rect",
         svgDoc("<style><![CDATA[ g.a { fill: blue } svg > rect { stroke: red } ]]></style>"
                "<circle class='a' r='5'/><rect width='5' height='5'/>"),
         [](const Timport& t) {
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kEllipse)), 0xFF0000FFu);
             EXPECT_EQ(t.nth(TreaderSL::kRect).face->pen->color, 0xFFFF0000u);
         }},
        {"fill inherits; opacity only through inherit",
         svgDoc("<g fill='blue' opacity='0.5'><rect width='5' height='5'/>"
                "<rect width='5' height='5' opacity='inherit'/></g>"),
         [](const Timport& t) {
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 0)), 0xFF0000FFu);
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 1)), 0x800000FFu);
         }},
        {"absolute units keep their size in a scaled viewport",
         svgDoc("<svg width='200' height='200' viewBox='0 0 100 100'><rect width='10mm' height='10'/></svg>"),
         [](const Timport& t) {
             const Trec& r = t.nth(TreaderSL::kRect);
             EXPECT_NEAR(width(r), 10 * mm, 1e-6);
             EXPECT_NEAR(r.points[0].y - r.points[3].y, 20 * px, 1e-6);
         }},
        {"x of 50% lies 10 cm in", svgDoc("<rect x='50%' width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_NEAR(t.nth(TreaderSL::kRect).points[0].x, 100 * mm, 1e-6); }},
        {"a use of its own ancestor fails naming the use",
         svgDoc("<g id='top'><use xlink:href='#top'/></g>"),
         [](const Timport& t) {
             EXPECT_FALSE(t.result.ok);
             EXPECT_EQ(t.result.message, "Import file invalid or unsupported.: use");
             EXPECT_TRUE(t.items.empty());
         }},
        {"a quoted attribute value", svgDoc("<rect fill=\"'red'\" width='5' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFFFF0000u); }},
        {"an empty fill declaration and a stroke",
         svgDoc("<rect style='fill:;stroke:red' width='5' height='5'/>"),
         [](const Timport& t) {
             const Trec& r = t.nth(TreaderSL::kRect);
             EXPECT_EQ(fillOf(r), 0xFF000000u);
             EXPECT_EQ(r.face->pen->color, 0xFFFF0000u);
         }},
        {"a length that does not parse fails with its text", svgDoc("<rect width='5qq' height='5'/>"),
         [](const Timport& t) { EXPECT_EQ(t.result.message, "Import file invalid or unsupported.: 5qq"); }},
        {"damaged XML", "<svg><rect></svg>",
         [](const Timport& t) {
             EXPECT_FALSE(t.result.ok);
             EXPECT_EQ(t.result.message.rfind("Import file invalid.\r\n", 0), 0u) << t.result.message;
         }},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(importSvg(c.svg));
    }
}

TEST(SvgImportDocument, XmlBaseAndStyleSheetFilesResolveNextToTheFile) {
    trevix::testing::TempFolder dir;
    dir.write("sub/pic.png", "x");
    dir.write("my dir/pic.png", "x");
    dir.write("style.css", ".b { fill: #00ff00 }");
    const std::string spaced = "file://" + (dir / "my%20dir/pic.png");
    dir.write("doc.svg", "<?xml-stylesheet type='text/css' href='style.css'?>" +
                             svgDoc("<g xml:base='sub/'><image xlink:href='pic.png' width='5' height='5'/></g>"
                                    "<image xlink:href='" + spaced + "' width='5' height='5'/>"
                                    "<rect class='b' width='5' height='5'/>"));
    TvxSvgReader reader;
    const Timport t = importWith(reader, [&](TvxSvgReader& r, TsvgReadResult& res) { r.importFile(dir / "doc.svg", res); });
    ASSERT_TRUE(t.result.ok) << t.result.message;
    EXPECT_EQ(t.nth(TreaderSL::kPicture, 0).fileName, std::u16string(dir.path().begin(), dir.path().end()) + u"sub/pic.png");
    EXPECT_EQ(t.nth(TreaderSL::kPicture, 1).fileName,
              std::u16string(dir.path().begin(), dir.path().end()) + u"my dir/pic.png");
    EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect)), 0xFF00FF00u);
}

// ---- shapes, paths, transforms and groups

TEST(SvgImportShapes, ShapesPathsTransformsAndPictures) {
    struct Tcase {
        const char* name;
        std::string content;
        std::function<void(const Timport&)> check;
    };
    const double u = px;
    const Tcase cases[] = {
        {"rect radii clamp and copy", "<rect width='20' height='100' rx='30'/>",
         [&](const Timport& t) {
             const Trec& r = t.nth(TreaderSL::kRect);
             EXPECT_NEAR(r.rx, 10 * u, 1e-9);
             EXPECT_NEAR(r.ry, 10 * u, 1e-9);
         }},
        {"rect and ellipse of zero size give nothing", "<rect width='0' height='5'/><ellipse rx='0' ry='4'/>",
         [](const Timport& t) { EXPECT_EQ(t.kinds(), "start group /group end"); }},
        {"implicit lines after a moveto", "<path d='M 10 10 20 20 30 30'/>",
         [&](const Timport& t) {
             const Trec& p = t.nth(TreaderSL::kFragments);
             ASSERT_EQ(p.fragments.size(), 1u);
             ASSERT_EQ(p.fragments[0].points.size(), 7u);
             EXPECT_NEAR_P(p.fragments[0].points[6], 30 * u, -30 * u, 1e-9);
         }},
        {"a number left over is skipped", "<path d='M 0 0 L 10 10 20'/>",
         [&](const Timport& t) { EXPECT_EQ(t.nth(TreaderSL::kFragments).fragments[0].points.size(), 4u); }},
        {"relative line with a joined minus", "<path d='M0,0l10-5'/>",
         [&](const Timport& t) {
             EXPECT_NEAR_P(t.nth(TreaderSL::kFragments).fragments[0].points[3], 10 * u, 5 * u, 1e-9);
         }},
        {"two lone movetos and a path starting with L give nothing",
         "<path d='m 5 5 m 5 5'/><path d='L 5 5'/><path d='M 0 0 L 0.5.5'/>",
         [](const Timport& t) {
             EXPECT_TRUE(t.result.ok);
             EXPECT_EQ(t.kinds(), "start group /group end");
         }},
        {"exponents stay whole", "<path d='M 0 0 L 1e-5 2e1'/><polyline points='1e-5,2 3,4'/>",
         [&](const Timport& t) {
             EXPECT_NEAR_P(t.nth(TreaderSL::kFragments).fragments[0].points[3], 1e-5 * u, -20 * u, 1e-9);
             const Trec& c = t.nth(TreaderSL::kFreeCurve);
             ASSERT_EQ(c.points.size(), 2u);
             EXPECT_NEAR_P(c.points[1], 3 * u, -4 * u, 1e-9);
         }},
        {"T reflects the control of Q", "<path d='M 0 10 Q 10 0 20 10 T 40 10'/>",
         [&](const Timport& t) {
             const auto& ps = t.nth(TreaderSL::kFragments).fragments[0].points;
             ASSERT_EQ(ps.size(), 7u);
             // The second quadratic's control is (30, 20): its first cubic control two thirds
             // of the way from (20, 10).
             EXPECT_NEAR_P(ps[4], (20 + 2.0 / 3 * 10) * u, -(10 + 2.0 / 3 * 10) * u, 1e-9);
         }},
        {"S reflects the second control of C", "<path d='M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0'/>",
         [&](const Timport& t) {
             EXPECT_NEAR_P(t.nth(TreaderSL::kFragments).fragments[0].points[4], 10 * u, 10 * u, 1e-9);
         }},
        {"an arc turns its sweep and remembers itself; Z closes",
         "<path d='M 0 0 A 10 10 0 0 1 20 0 Z'/>",
         [&](const Timport& t) {
             const Trec& f = t.nth(TreaderSL::kFragments).fragments[0];
             EXPECT_EQ(f.closed, 1);
             EXPECT_EQ(f.arcFirst, 0);
             EXPECT_EQ(f.arcLast, int32_t(f.points.size()) - 1);
             EXPECT_NEAR_P(f.arcCentre, 10 * u, 0, 1e-6);
             // Sweep 1 in SVG (clockwise on screen) passes above the chord on the screen: world y up.
             EXPECT_GT(f.points[f.points.size() / 2].y, 5 * u);
         }},
        {"a path after a close goes on from the close", "<path d='M 0 0 L 10 0 L 10 10 Z L 5 5'/>",
         [](const Timport& t) {
             const Trec& p = t.nth(TreaderSL::kFragments);
             ASSERT_EQ(p.fragments.size(), 2u);
             EXPECT_EQ(p.fragments[1].points.size(), 4u);
         }},
        {"transform lists", "<rect width='1' height='1' transform='translate(10) scale(2) rotate(90 5 5)'/>",
         [&](const Timport& t) {
             const Trec& r = t.nth(TreaderSL::kRect);
             ASSERT_EQ(r.ops->count(), 3);
             // (5, 5) is the fixed point of the rotation: scaled by 2 and moved right by 10.
             EXPECT_NEAR_P(r.mapped({5 * u, -5 * u}), 20 * u, -10 * u, 1e-6);
         }},
        {"an unknown transform keeps the known ones", "<rect width='1' height='1' transform='translate(1,2) foo(3)'/>",
         [](const Timport& t) { EXPECT_EQ(t.nth(TreaderSL::kRect).ops->count(), 1); }},
        {"an unknown transform alone fails", "<rect width='1' height='1' transform='foo(3)'/>",
         [](const Timport& t) { EXPECT_EQ(t.result.message, "Import file invalid or unsupported.: foo(3)"); }},
        {"an empty transform is the identity",
         "<rect width='1' height='1' transform=''/><g transform=' '><rect width='1' height='1'/></g>",
         [](const Timport& t) {
             EXPECT_TRUE(t.result.ok) << t.result.message;
             for (const Trec* r : {&t.nth(TreaderSL::kRect, 0), &t.nth(TreaderSL::kGroupStart, 1)})
                 EXPECT_TRUE(!r->ops || r->ops->count() == 0);
         }},
        {"a use moves its content by x and y", "<rect id='r' width='1' height='1'/><use xlink:href='#r' x='10' y='20'/>",
         [&](const Timport& t) {
             const Trec& g = t.nth(TreaderSL::kGroupStart, 1);
             EXPECT_NEAR_P(g.mapped({0, 0}), 10 * u, -20 * u, 1e-9);
             EXPECT_EQ(t.kinds(), "start group rect group rect /group /group end");
         }},
        {"a viewBox fitted by xMidYMid",
         "<svg width='100' height='50' viewBox='0 0 200 100'><rect width='200' height='100'/></svg>"
         "<svg width='100' height='50' viewBox='0 0 100 100'/>",
         [&](const Timport& t) {
             EXPECT_NEAR(width(t.nth(TreaderSL::kRect)), 100 * u, 1e-9);
             const Trec& g = t.nth(TreaderSL::kGroupStart, 2);
             EXPECT_NEAR(g.viewport.left, 25 * u, 1e-9);
             EXPECT_NEAR(g.viewport.right - g.viewport.left, 50 * u, 1e-9);
         }},
        {"a symbol outside a use and an svg of width 0 give nothing",
         "<symbol><rect width='5' height='5'/></symbol><svg width='0'><rect width='5' height='5'/></svg>",
         [](const Timport& t) { EXPECT_EQ(t.kinds(), "start group /group end"); }},
        {"pictures from data URIs",
         "<image width='4' height='4' xlink:href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ"
         "AAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=='/>"
         "<image width='4' height='4' xlink:href='data:image/jpeg;base64,/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP/////////"
         "/////////////////////////////////////////////////////////////////////////////wgALCAABAAEBAREA/8QAFBAB"
         "AAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxA='/>"
         "<image width='4' height='4' xlink:href='data:image/svg+xml;base64,PHN2Zy8+'/>",
         [](const Timport& t) {
             EXPECT_TRUE(t.nth(TreaderSL::kPicture, 0).hasPicture);
             EXPECT_TRUE(t.nth(TreaderSL::kPicture, 1).hasPicture);
             EXPECT_EQ(t.kinds(), "start group picture picture /group end");
         }},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(importSvg(svgDoc(c.content)));
    }
}

TEST(SvgImportShapes, ARootWithOnlyAViewBoxFillsTheInitialSquare) {
    const Timport t = importSvg(svgDoc("<rect width='1' height='1'/>", " viewBox='0 0 100 50'"));
    const Trec& g = t.nth(TreaderSL::kGroupStart);
    EXPECT_NEAR(g.viewport.right - g.viewport.left, 200 * mm, 1e-6);
    EXPECT_NEAR(g.viewport.top - g.viewport.bottom, 100 * mm, 1e-6);
    EXPECT_NEAR(g.viewport.top, -50 * mm, 1e-6);  // the root's top lies at the origin
    EXPECT_NEAR(width(t.nth(TreaderSL::kRect)), 2 * mm, 1e-6);
}

// ---- paint, fonts and text

TEST(SvgImportPaint, FillStrokeGradientsAndFonts) {
    struct Tcase {
        const char* name;
        std::string content;
        std::function<void(const Timport&)> check;
    };
    const Tcase cases[] = {
        {"default black fill, none without a pen", "<rect width='5' height='5'/><rect fill='none' width='5' height='5'/>",
         [](const Timport& t) {
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 0)), 0xFF000000u);
             const Trec& none = t.nth(TreaderSL::kRect, 1);
             EXPECT_EQ(none.face->fill->kind, fkNone);
             EXPECT_EQ(none.face->pen->kind, pkNone);
         }},
        {"opacity times fill-opacity", "<rect opacity='0.4' fill-opacity='0.5' width='5' height='5'/>"
                                       "<rect opacity='0.4' width='5' height='5'/>",
         [](const Timport& t) {
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 0)) >> 24, 51u);
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 1)) >> 24, 102u);
         }},
        {"bevel joins and square caps become round",
         "<rect stroke='red' stroke-linejoin='bevel' stroke-linecap='square' stroke-width='2' width='5' height='5'/>",
         [](const Timport& t) {
             const TpenStyle& pen = *t.nth(TreaderSL::kRect).face->pen;
             EXPECT_EQ(pen.join, pjRound);
             EXPECT_EQ(pen.cap, pcRound);
             EXPECT_NEAR(pen.width, 2 * px, 1e-9);
         }},
        {"dash arrays become bar patterns whose period is the array's length",
         "<rect stroke='red' stroke-width='2' stroke-dasharray='4 8' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='16,8' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='16 8 4 8' width='5' height='5'/>"
         "<g stroke-dasharray='16 8 4 8 4 8'><rect stroke='red' stroke-width='2' width='5' height='5'/></g>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='3' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='none' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='0 0' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='4 -1' width='5' height='5'/>"
         "<rect stroke='red' stroke-width='2' stroke-dasharray='4 x' width='5' height='5'/>",
         [](const Timport& t) {
             EXPECT_TRUE(t.result.ok) << t.result.message;
             const struct {
                 TpenKind kind;
                 double period;  // in pen widths
             } expected[] = {{pkBarsShort, 6},       {pkBarsLong, 12}, {pkBarsLongShort, 18}, {pkBarsLongShortShort, 24},
                             {pkBarsLong, 3},        {pkSolid, 1},     {pkSolid, 1},          {pkSolid, 1},
                             {pkSolid, 1}};
             for (int32_t i = 0; i < 9; ++i) {
                 const TpenStyle& pen = *t.nth(TreaderSL::kRect, i).face->pen;
                 EXPECT_EQ(pen.kind, expected[i].kind) << i;
                 EXPECT_NEAR(pen.patternFactor, expected[i].period, 1e-6) << i;
                 EXPECT_NEAR(pen.width, 2 * px, 1e-9) << i;
                 EXPECT_EQ(pen.color, 0xFFFF0000u) << i;
             }
         }},
        {"one-stop gradients are solid; a radial stroke is black",
         "<defs><linearGradient id='one'><stop stop-color='#00f'/></linearGradient>"
         "<radialGradient id='rg'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></radialGradient></defs>"
         "<rect fill='url(#one)' stroke='url(#one)' width='5' height='5'/>"
         "<rect fill='url(#rg)' stroke='url(#rg)' width='5' height='5'/>"
         "<rect fill='url(#missing)' width='5' height='5'/>",
         [](const Timport& t) {
             const Trec& one = t.nth(TreaderSL::kRect, 0);
             EXPECT_EQ(fillOf(one), 0xFF0000FFu);
             EXPECT_EQ(one.face->pen->color, 0xFF0000FFu);
             const Trec& rg = t.nth(TreaderSL::kRect, 1);
             EXPECT_EQ(rg.face->fill->kind, fkRadial);
             EXPECT_EQ(rg.face->pen->color, 0xFF000000u);
             EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 2)), 0xFFC0C0C0u);
         }},
        {"stops by reference keep the gradient's own vector",
         "<defs><linearGradient id='base'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
         "</linearGradient><linearGradient id='g' xlink:href='#base' x1='0.25' x2='0.75' y1='0.5' y2='0.5'/></defs>"
         "<rect fill='url(#g)' width='5' height='5'/>",
         [](const Timport& t) {
             const TfillStyle& f = *t.nth(TreaderSL::kRect).face->fill;
             ASSERT_EQ(f.kind, fkLinear);
             const auto& g = static_cast<const TLinearGradient&>(*f.gradient);
             EXPECT_EQ(g.stops.size(), 2u);
             EXPECT_NEAR(g.x1, 0.25, 1e-9);
             EXPECT_NEAR(g.x2, 0.75, 1e-9);
             EXPECT_NEAR(g.y1, 0.5, 1e-9);
             EXPECT_EQ(g.units, 0);
         }},
        {"a gradient that fails before its stops paints nothing and leaves the viewport as it was",
         "<defs><linearGradient id='bad' gradientTransform='foo(1)'/></defs>"
         "<rect fill='url(#bad)' width='5' height='5'/><rect width='10' height='5'/>",
         [](const Timport& t) {
             EXPECT_EQ(t.nth(TreaderSL::kRect, 0).face->fill->kind, fkNone);
             EXPECT_NEAR(width(t.nth(TreaderSL::kRect, 1)), 10 * px, 1e-9);
         }},
        {"a gradient whose stops were read fails on a bad coordinate",
         "<defs><linearGradient id='g' x1='zz'><stop/><stop offset='1'/></linearGradient></defs>"
         "<rect fill='url(#g)' width='5' height='5'/>",
         [](const Timport& t) { EXPECT_EQ(t.result.message, "Import file invalid or unsupported.: zz"); }},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(importSvg(svgDoc(c.content)));
    }
}

TEST(SvgImportPaint, FontsAndTextRuns) {
    auto fonts = std::make_unique<TfontNameList>();
    fonts->add("Arial", 0);
    fonts->add("Times New Roman", 0);
    std::swap(installedFonts, fonts);
    struct Trestore {
        std::unique_ptr<TfontNameList>& saved;
        ~Trestore() { std::swap(installedFonts, saved); }
    } restore{fonts};

    const Timport t = importSvg(svgDoc(
        "<g font-size='10pt'><text x='0' y='10' font-family='Helvetica, sans-serif' font-size='2em' stroke='red' "
        "fill='blue'>A</text></g>"
        "<text font-family='NoSuchFont' font-weight='700'>B</text>"
        "<text x='5' y='20'><tspan>one</tspan><tspan x='80'>same line</tspan><tspan dy='12'>next line</tspan>"
        "<tspan x='5' dy='12'>new para</tspan><tspan dy='-40'>up</tspan></text>"));
    ASSERT_TRUE(t.result.ok) << t.result.message;
    const auto runs = t.runs();
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0]->font->name, "Arial");
    EXPECT_NEAR(runs[0]->font->size, 20 * TvxSysBase::unitsPerPt, 1e-6);
    EXPECT_EQ(runs[0]->font->color, 0xFFFF0000u);  // the stroke's colour
    EXPECT_EQ(runs[1]->font->name, "Arial");  // kept: no family in the list is installed
    EXPECT_TRUE(runs[1]->font->isBold());
    // The third text: "one" and "same line" on one line, "next line" a new line, "new para" and
    // "up" new paragraphs.
    const std::string third = [&] {
        std::string s;
        int texts = 0;
        for (const Trec& r : t.items) {
            if (r.kind == TreaderSL::kParaStart && ++texts < 3) continue;
            if (texts >= 3) s += std::string(kindName(r.kind)) + " ";
        }
        return s;
    }();
    EXPECT_EQ(third, "para line run run /line line run /line /para para line run /line /para para line run /line /para /group end ");
}

// ---- a file written by the SVG export, read back

TEST(SvgImportRoundTrip, TheExportedShapesComeBackWhereTheyWere) {
    // The doc's shapes, in doc units; the export placed them 73.75 units left and 5100 units
    // below where the doc had them.
    const double dx = -73.75, dy = -5100, tol = 0.001 * mm;
    for (const char* file : {"shapesDoc.inline.svg", "shapesDoc.classes.svg"}) {
        SCOPED_TRACE(file);
        TvxSvgReader reader;
        const Timport t = importWith(reader, [&](TvxSvgReader& r, TsvgReadResult& res) {
            r.importFile(std::string(TREVIX_TEST_DATA) + "/svgin/" + file, res);
        });
        ASSERT_TRUE(t.result.ok) << t.result.message;
        const double lefts[] = {200, 2000, 3800};
        for (int i = 0; i < 3; ++i) {
            const Trec& r = t.nth(TreaderSL::kRect, i);
            ASSERT_EQ(r.points.size(), 4u);
            EXPECT_NEAR_P(r.points[0], lefts[i] + dx, 4900 + dy, tol);
            EXPECT_NEAR_P(r.points[2], lefts[i] + 1400 + dx, 3900 + dy, tol);
        }
        EXPECT_EQ(fillOf(t.nth(TreaderSL::kRect, 0)), 0xFF20B2AAu);
        EXPECT_NEAR(t.nth(TreaderSL::kRect, 2).rx, 300, tol);
        EXPECT_NEAR(t.nth(TreaderSL::kRect, 2).ry, 200, tol);
        EXPECT_EQ(t.nth(TreaderSL::kRect, 2).face->fill->kind, fkLinear);
        const Trec& ellipse = t.nth(TreaderSL::kEllipse, 1);
        EXPECT_NEAR_P(ellipse.points[0], 7000 + 26.25 + dx, 4800 - 26.25 + dy, tol);
        EXPECT_NEAR_P(ellipse.points[2], 8200 - 26.25 + dx, 4100 + 26.25 + dy, tol);
        // The star, then the six arcs with their centres at the boxes' middles.
        EXPECT_EQ(t.nth(TreaderSL::kFragments, 0).fragments[0].points.size(), 28u);
        for (int form = 0; form < 6; ++form) {
            SCOPED_TRACE(form);
            const Trec& arc = t.nth(TreaderSL::kFragments, 1 + form).fragments.at(0);
            EXPECT_EQ(arc.closed, form >= 2 ? 1 : 0);
            EXPECT_EQ(arc.arcFirst, 0);
            EXPECT_NEAR_P(arc.arcCentre, 200 + form * 1300 + 550 + dx, 2950 + dy, 0.01 * mm);
            EXPECT_NEAR(arc.rx, 550 - 26.25, tol);
        }
    }
}

// ---- hostile input

TEST(SvgImportLimits, AChainOfDoublingUsesIsRefused) {
    // Each level uses the one below twice: 2^40 copies of the rectangle if followed to the end.
    std::string content = "<defs><rect id='l0' width='1' height='1'/>";
    for (int i = 1; i <= 40; ++i)
        content += "<g id='l" + std::to_string(i) + "'><use xlink:href='#l" + std::to_string(i - 1) +
                   "'/><use xlink:href='#l" + std::to_string(i - 1) + "'/></g>";
    content += "</defs><use xlink:href='#l40'/>";
    const std::string svg = svgDoc(content);
    EXPECT_TRUE(trevix::testing::runsWithinLimits({}, [&] {
        const Timport t = importSvg(svg);
        return !t.result.ok && t.result.message == "Import file invalid or unsupported.: use" && t.items.empty();
    }));
}

TEST(SvgImportLimits, AWideFanOutOfUsesIsRefusedBeforeItIsWalked) {
    // Ten uses of the level below on each of six levels: a million rectangles asked for, refused
    // by counting, before any item is made.
    std::string content = "<defs><rect id='w0' width='1' height='1'/>";
    for (int i = 1; i <= 6; ++i) {
        content += "<g id='w" + std::to_string(i) + "'>";
        for (int k = 0; k < 10; ++k) content += "<use xlink:href='#w" + std::to_string(i - 1) + "'/>";
        content += "</g>";
    }
    content += "</defs><use xlink:href='#w6'/>";
    const std::string svg = svgDoc(content);
    trevix::testing::TresourceLimits limits;
    limits.cpuSeconds = 1;
    limits.addressSpaceBytes = size_t(128) << 20;
    EXPECT_TRUE(trevix::testing::runsWithinLimits(limits, [&] {
        const Timport t = importSvg(svg);
        return !t.result.ok && t.result.message == "Import file invalid or unsupported.: use" && t.items.empty();
    }));
}

// The bound of the SVG pictures holds for the import, with the same message: a million
// rectangles and the root are refused while the file is read, before any item is made.
TEST(SvgImportLimits, AFileOfMoreElementsThanThePicturesTakeIsRefusedWhileItIsRead) {
    trevix::testing::TempFolder dir;
    std::string content;
    content.reserve(size_t(TSvgParser::maxElements) * 7);
    for (int32_t i = 0; i < TSvgParser::maxElements; ++i) content += "<rect/>";
    dir.write("many.svg", svgDoc(content));
    trevix::testing::TresourceLimits limits;
    limits.addressSpaceBytes = size_t(500) << 20;
    EXPECT_TRUE(trevix::testing::runsWithinLimits(limits, [&] {
        TvxSvgReader reader;
        const Timport t =
            importWith(reader, [&](TvxSvgReader& r, TsvgReadResult& res) { r.importFile(dir / "many.svg", res); });
        return !t.result.ok && t.result.message == SvgTooManyElementsText() && t.items.empty();
    }));
    // One element fewer is read; the walk's own bound on the items made then refuses it.
    const Timport fewer = importSvg(svgDoc(content.substr(7)));
    EXPECT_EQ(fewer.result.message, "Import file invalid or unsupported.: use");
}

TEST(SvgImportLimits, AVeryLongChainOfUsesIsRefusedBeforeTheStackRunsOut) {
    // Each use leads to a group holding the next use: 5000 levels deep.
    std::string content = "<defs><rect id='u0' width='1' height='1'/>";
    for (int i = 1; i <= 5000; ++i)
        content += "<g id='u" + std::to_string(i) + "'><use xlink:href='#u" + std::to_string(i - 1) + "'/></g>";
    content += "</defs><use xlink:href='#u5000'/>";
    const std::string svg = svgDoc(content);
    EXPECT_TRUE(trevix::testing::runsWithinLimits({}, [&] {
        const Timport t = importSvg(svg);
        return !t.result.ok && t.result.message == "Import file invalid or unsupported.: use";
    }));
}
