#include "trevix/dialogs/vxInsertObj.h"

#include "trevix/dialogs/dkest/vxObjActions.h"

#include <functional>
#include <memory>

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxDistR.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

const std::vector<TinsertNode>& insertObjTree() {
    static const std::vector<TinsertNode> nodes = {
        {100, "New Objects", 0}, {101, "Items", 100},     {102, "Text-Items", 101},         {103, "Image-Items", 101},
        {104, "Containers", 100}, {105, "Diverse", 104},  {106, "Kests", 104},              {114, "Data Charts", 104},
        {115, "Formula-Data Charts", 104}, {107, "Shapes", 100}, {108, "Diverse", 107},     {109, "Elliptic", 107},
        {110, "Circular", 107},   {111, "Connectors", 100}, {112, "Knots", 100},            {113, "Rulers", 100},
    };
    return nodes;
}

TinsertEntries insertObjEntries(int32_t nodeId, bool docStandalone) {
    switch (nodeId) {
        case 101:
            return {"item = any combination of text and ONE image",
                    {{"We say:", -1},
                     {"for item with image only: image item", -1},
                     {"for other items: text-item (with image-property)", -1},
                     {" ", -1},
                     {"not all combinations are listed here", -1},
                     {"combination & layout are changeable at any time later", -1},
                     {"see Layout Dialog in item", -1}}};
        case 102: {
            TinsertEntries e{"text items (with optional image-property )",
                             {{"Placeholder", 0}, {"Standard", 1}, {"with frame: rounded rectangle", 2}}};
            if (docStandalone) e.entries.push_back({"Current Doc-title", 3});
            e.entries.push_back({"Equation", 4});
            return e;
        }
        case 103:
            return {"Image-Items",
                    {{"Image: Color", 5},
                     {"Image: Embedded File (bmp, svg, ...)", 6},
                     {"Image: Embedded Doc", 7},
                     {"Image: Lib-Doc (Shared)", 8},
                     {"Image: Standard Symbol", 9}}};
        case 104: return {"Containers", {}};
        case 105: return {"Diverse", {{"Table", 10}, {"Panel", 11}}};
        case 106:
            return {"Kests (Trevix input-model-output)",
                    {{"Kest 1 (minimal, dataless)", 35},
                     {"Kest 2 (minimal row, dataless)", 36},
                     {"Kest 3 (two columns)", 37},
                     {"Kest 4 (three columns)", 38},
                     {"Kest 5 (named columns)", 39},
                     {"Kest 6 (named sections)", 40},
                     {"Kest Reference (usable in DKest)", 41}}};
        case 107: return {"Shapes", {}};
        case 108:
            return {"Diverse",
                    {{"Straight Line", 12}, {"Open Curve", 13}, {"Closed Curve", 24}, {"Rectangle", 14}, {"Star", 15}}};
        case 109:
            return {"Elliptic",
                    {{"Ellipse", 16}, {"Elliptic Arc", 17}, {"Elliptic Segment", 18}, {"Elliptic Sector", 19}}};
        case 110:
            return {"Circular",
                    {{"Circle", 20}, {"Circular Arc", 21}, {"Circular Segment", 22}, {"Circular Sector", 23}}};
        case 111:
            return {"Connectors", {{"Straight Connector", 25}, {"Step Connector", 26}, {"Distance Connector", 27}}};
        case 112:
            return {"",
                    {{"Simple Knot", 28}, {"Long Knot: horizontal knot", 29}, {"Long Knot: vertical knot", 30}}};
        case 113:
            return {"",
                    {{"Ruler for Horizontal Position", 31},
                     {"Ruler for Horizontal Distance", 32},
                     {"Ruler for Vertical Position", 33},
                     {"Ruler for Vertical Distance", 34}}};
        case 114:
            return {"Data Charts",
                    {{"Line chart", 42}, {"Bar chart", 43}, {"Stacked-bar chart", 44}, {"Bar-cluster chart", 45},
                     {"Pie chart", 46}}};
        case 115:
            return {"Formula-Data Charts",
                    {{"Curve: y(x)", 47},
                     {"Curve: x(t), y(t)", 48},
                     {"Curve: r(theta)", 49},
                     {"Curve: theta(t), r(t)", 50},
                     {"Curve: x(t), y(t), z(t)", 51},
                     {"Curve: spherical(t)", 52},
                     {"Curve: cylindrical(t)", 53},
                     {"Surface: z(x,y)", 54},
                     {"List of Surfaces: z(x,y)", 55},
                     {"Surface: x(u,v), y(u,v), z(u,v)", 56},
                     {"Surface: spherical(u,v)", 57},
                     {"Surface: r(azm,colatitude)", 58},
                     {"Surface: cylindrical(u,v)", 59}}};
        default: return {"", {}};
    }
}

int32_t insertObjGlyph(int32_t id) {
    static const int32_t glyphs[24] = {25371, 25315, 25315, 25315, 25316, 25365, 25365, 25365,
                                       25365, 25365, 25317, 25366, 25354, 25355, 25367, 25394,
                                       25356, 25357, 25358, 25359, 25353, 25350, 25351, 25352};
    if (id < 0 || id > 59) return 0;
    if (id < 24) return glyphs[id];
    if (id == 24) return 25319;
    if (id >= 25 && id <= 27) return 25368 + (id - 25);
    if (id == 28) return 25337;
    if (id == 29 || id == 30) return 25377 + (id - 29);
    if (id == 31 || id == 32) return 25382;
    if (id == 33 || id == 34) return 25383;
    if (id <= 41) return 25393;
    return 25366;
}

namespace {

struct TinsertPlan {
    const char* word;  // put into "Insert new %s"
    std::function<T2obj*(TCSystem& cs)> make;
};

template <class T>
T2obj* addToContainer(TCSystem& cs, std::unique_ptr<T> obj) {
    T* raw = obj.release();
    cs.addObject(raw);
    return raw;
}

T2obj* newCurve(TCSystem& cs, bool closed) {
    auto* c = new TgeFreeCurve();
    cs.addObject(c);
    if (closed)
        c->initClosedLine();
    else
        c->initOpenLine();
    return c;
}

T2obj* newFramedItem(TCSystem& cs) {
    T2obj* item = cs.newItem();
    if (auto* tree = dynamic_cast<TosTree*>(item)) createFrameShape(*tree, 4, true);
    return item;
}

// An item whose text holds one new, empty formula.
T2obj* newEquationItem(TCSystem& cs) {
    auto* item = dynamic_cast<Tbitem*>(cs.newItem());
    if (!item) return item;
    if (TtextPart* q = item->text()) q->insertNewFormula();
    item->recalc();
    return item;
}

// An item in the layout whose image holds one default slide, for the chooser to fill.
T2obj* newImageItem(TCSystem& cs, uint8_t layout) {
    T2obj* made = cs.newItem();
    auto* item = dynamic_cast<Tbitem*>(made);
    if (!item) return made;
    item->newImagePart();
    if (TbitImg* img = item->bitImg()) {
        img->width = img->height = 10 * TvxSysBase::unitsPerMm;
        img->slides->add(std::make_unique<Tslide>());
    }
    item->setLayout(layout);
    return item;
}

}  // namespace

T2obj* newDocTitleItem(Tfocus& doc) {
    if (!doc.isStandalone()) return nullptr;
    T2obj* item = doc.newItem();
    if (!item) return nullptr;
    item->newLink();
    if (auto* link = dynamic_cast<TnFocLink*>(item->linkPart.get())) {
        // A placeholder doc stands for an outside target: its title links through a gate.
        if (doc.editMode == 2)
            link->setGateTargetOnly(doc.id, wideToUnicodeChars(doc.placeholderTargetText()));
        else
            link->setDocTarget(doc.id, true);
        // A new doc has no file yet; resolving would take it for a lost target and make another
        // doc in its place, so the caption is taken from the doc at hand.
        if (vx && vx->docFileExists(doc.id))
            link->resolve();
        else if (TtextPart* caption = item->u_get_Q(); caption && doc.title)
            caption->setWideText(doc.title->plainText(), nullptr);
    }
    item->recalc();
    return item;
}

namespace {

// The entries that create something here. The doc title (3) is made apart, as it needs the doc
// itself.
bool insertPlanOf(int32_t id, TinsertPlan& plan) {
    switch (id) {
        case 0:
            plan = {"Placeholder", [](TCSystem& cs) {
                        T2obj* item = cs.newItem();
                        if (auto* b = dynamic_cast<Tbitem*>(item)) b->setLayout(0);
                        return item;
                    }};
            return true;
        case 1: plan = {"Item", [](TCSystem& cs) { return cs.newItem(); }}; return true;
        case 2: plan = {"Item", newFramedItem}; return true;
        case 4: plan = {"Equation", newEquationItem}; return true;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: plan = {"Free Image", [](TCSystem& cs) { return newImageItem(cs, 6); }}; return true;
        case 10:
            plan = {"Table", [](TCSystem& cs) { return addToContainer(cs, TosGrid::createWithTitle(u"Table", 2, 2)); }};
            return true;
        case 11:
            plan = {"Panel", [](TCSystem& cs) { return addToContainer(cs, TosPanel::createDefault(u"Panel")); }};
            return true;
        case 12: plan = {"Straight Line", [](TCSystem& cs) { return newCurve(cs, false); }}; return true;
        case 13: plan = {"Open Curve", [](TCSystem& cs) { return newCurve(cs, false); }}; return true;
        case 24: plan = {"Closed Curve", [](TCSystem& cs) { return newCurve(cs, true); }}; return true;
        case 14: plan = {"Rectangle", [](TCSystem& cs) -> T2obj* { return newRect(cs); }}; return true;
        case 15: plan = {"Star", [](TCSystem& cs) -> T2obj* { return newStar(cs); }}; return true;
        case 16: plan = {"Ellipse", [](TCSystem& cs) -> T2obj* { return newEllipse(cs); }}; return true;
        case 17: plan = {"Elliptic Arc", [](TCSystem& cs) -> T2obj* { return newEllipticArc(cs); }}; return true;
        case 18: plan = {"Elliptic Segment", [](TCSystem& cs) -> T2obj* { return newEllipticSegment(cs); }}; return true;
        case 19: plan = {"Elliptic Sector", [](TCSystem& cs) -> T2obj* { return newEllipticSector(cs); }}; return true;
        case 20: plan = {"Circle", [](TCSystem& cs) -> T2obj* { return newCircle(cs); }}; return true;
        case 21: plan = {"Circular Arc", [](TCSystem& cs) -> T2obj* { return newCircularArc(cs); }}; return true;
        case 22: plan = {"Circular Segment", [](TCSystem& cs) -> T2obj* { return newCircularSegment(cs); }}; return true;
        case 23: plan = {"Circular Sector", [](TCSystem& cs) -> T2obj* { return newCircularSector(cs); }}; return true;
        case 25:
            plan = {"Straight Connector", [](TCSystem& cs) { return addToContainer(cs, Twr::createStraight()); }};
            return true;
        case 26: plan = {"Step Connector", [](TCSystem& cs) { return addToContainer(cs, Twr::createStep()); }}; return true;
        case 27:
            plan = {"Distance Connector", [](TCSystem& cs) { return addToContainer(cs, TdistR::createDefault()); }};
            return true;
        case 28: plan = {"Simple Knot", [](TCSystem& cs) -> T2obj* { return newKnot(cs); }}; return true;
        case 29:
            plan = {"Long Knot: horizontal knot", [](TCSystem& cs) -> T2obj* { return newLineKnot(cs, false); }};
            return true;
        case 30:
            plan = {"Long Knot: vertical knot", [](TCSystem& cs) -> T2obj* { return newLineKnot(cs, true); }};
            return true;
        case 31:
            plan = {"Ruler for Horizontal Position", [](TCSystem& cs) -> T2obj* { return newRulerX(cs); }};
            return true;
        case 32:
            plan = {"Ruler for Horizontal Distance", [](TCSystem& cs) -> T2obj* { return newDistRulerX(cs); }};
            return true;
        case 33:
            plan = {"Ruler for Vertical Position", [](TCSystem& cs) -> T2obj* { return newRulerY(cs); }};
            return true;
        case 34:
            plan = {"Ruler for Vertical Distance", [](TCSystem& cs) -> T2obj* { return newDistRulerY(cs); }};
            return true;
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
        case 41:
            // Layouts 0 to 5 and the reference (6), made by the scripting side when it is there.
            if (!kestServices().newKest) return false;
            plan = {id == 41 ? "Kest Reference" : "Kest", [id](TCSystem& cs) -> T2obj* {
                        auto* doc = dynamic_cast<Tfocus*>(&cs);
                        return doc ? kestServices().newKest(*doc, id == 41 ? u"" : u"Kest", id - 35) : nullptr;
                    }};
            return true;
        default:
            // The charts of templates 0 to 17, made by the charts when they are linked in.
            if (id < 42 || id > 59 || !treeKinds().chart) return false;
            plan = {"Chart", [id](TCSystem& cs) { return addToContainer(cs, treeKinds().chart(uint8_t(id - 42))); }};
            return true;
    }
}

}  // namespace

T2obj* createInsertEntry(Tdim& host, int32_t id) {
    TinsertPlan plan;
    if (id == 3) {
        // Only a doc that stands alone has a title of its own to show.
        auto* doc = dynamic_cast<Tfocus*>(host.foc());
        if (!doc || !doc->isStandalone()) return nullptr;
        plan = {"Current Doc-title", [doc](TCSystem&) { return newDocTitleItem(*doc); }};
    } else if (!insertPlanOf(id, plan)) {
        return nullptr;
    }
    TCSystem* cs = host.foc();
    if (!cs) return nullptr;
    newHistoryStep(std::string(id == 3 ? "Insert " : "Insert new ") + plan.word);
    // The new item's text is edited at once; that edit belongs to this step.
    if ((id == 1 || id == 2) && vx && vx->history) vx->history->skipNextPending = true;
    T2obj* obj = plan.make(*cs);
    if (!obj) return nullptr;
    TSL* s = host.signal;
    const TcoP at = s ? s->world : TcoP{};
    // Connectors stay in the doc itself, also when the host is a panel.
    auto* panel = dynamic_cast<TosPanel*>(&host);
    if (panel && !dynamic_cast<Twr*>(obj))
        obj->putIntoPanel(panel, at);
    else
        // A new object may come with items in it (the cells of a Kest): they move along.
        obj->moveWithSubsBy(at.x - obj->left, at.y - obj->top);
    cs->updateExtent();
    // A new ruler takes the frame of reference of where it now stands: a panel's or the doc's
    // coordinates, else the container's lengths.
    if (id >= 31 && id <= 34)
        if (auto* ruler = dynamic_cast<Truler*>(obj)) ruler->chooseRefMode();
    if (id == 1 || id == 2) {
        if (s) obj->editQ(*s, false, true);
        return obj;
    }
    if (id == 13 || id == 24) {
        auto* curve = static_cast<TgeFreeCurve*>(obj);
        curve->collapseTo(at);
        curve->startDrawing();
    } else if (id >= 5 && id <= 9) {
        // The free image waits for its image: the chooser on the source opens when it takes the
        // signal.
        static const int16_t chooserModes[5] = {940, 941, 941, 942, 943};
        obj->setMode(chooserModes[id - 5]);
    } else {
        obj->showNoteState();
    }
    if (s) s->setTarget(obj);
    return obj;
}

}  // namespace trevix
