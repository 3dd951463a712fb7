// Trees built and changed: who may join where, collapsing, pasting sub-items at an index, the
// look that sub-trees inherit and keep, the keyboard's walk through a tree, the insertion line,
// and the selection of sub-items with its moves, copies and deletions.
#include "modelTestSupport.h"
#include "treeStandIns.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/geometry/vxCanvasBase.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/model/vxObjUi.h"

namespace trevix::testing {

namespace {

// Nodes joined under a tree, in order.
TtestNode* under(TCSystem& cs, TosTree* parent, double left = 0, double top = 0) {
    auto* n = placed<TtestNode>(cs, left, top);
    if (parent) n->enterTree(parent, -1);
    return n;
}

std::vector<T2obj*> subsOf(const TosTree& t) {
    std::vector<T2obj*> out;
    for (int32_t i = 0; i < t.subCount(); ++i) out.push_back(t.sub(i));
    return out;
}

}  // namespace

class TtreeOps : public TmodelHome {
protected:
    TSL sl{nullptr};
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
    }
    static std::vector<std::string> captions() { return stepCaptions(); }
};

// A join is refused into the object's own sub-tree at any depth, and to the very place it holds;
// a refused join changes nothing.
TEST_F(TtreeOps, JoinsIntoTheOwnSubTreeOrTheSamePlaceAreRefused) {
    TCSystem cs;
    TtestNode* root = under(cs, nullptr);
    TtestNode* a = under(cs, root);
    TtestNode* b = under(cs, root);
    TtestNode* deep = under(cs, under(cs, a));
    struct Case {
        const char* what;
        T2obj* obj;
        T2obj* tree;
        T2obj* anchor;
        bool allowed;
    } cases[] = {
        {"into itself", a, a, nullptr, false},
        {"into a grandchild", a, deep, nullptr, false},
        {"root into its deepest", root, deep, nullptr, false},
        {"first place, already first", a, root, nullptr, false},
        {"after itself", b, root, b, false},
        {"after its previous sibling", b, root, a, false},
        {"before its previous sibling", b, root, nullptr, true},
        {"into a sibling's sub-tree", b, deep, nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.obj->canJoinTree(k.tree, k.anchor), k.allowed);
    }
    const std::vector<T2obj*> before = subsOf(*root);
    a->joinTree(deep, nullptr);
    b->joinTree(root, a);
    EXPECT_EQ(subsOf(*root), before);
    EXPECT_EQ(a->treeParent(), root);
    b->joinTree(root, nullptr);
    EXPECT_EQ(subsOf(*root), (std::vector<T2obj*>{b, a}));
}

// A collapsed tree that a panel joins opens up; another sub-item leaves it collapsed. A tree with
// a panel or a connection below it cannot be collapsed, and says why.
TEST_F(TtreeOps, PanelsAndConnectionsKeepATreeOpen) {
    TCSystem cs;
    TtestNode* root = under(cs, nullptr);
    under(cs, root);
    root->collapseCmd();
    EXPECT_FALSE(root->expanded);
    under(cs, root);
    EXPECT_FALSE(root->expanded);
    auto* panel = placed<TtestPanel>(cs, 0, 0);
    panel->enterTree(root, -1);
    EXPECT_TRUE(root->expanded);
    EXPECT_FALSE(root->canCollapse());
    root->collapseCmd();
    EXPECT_TRUE(root->expanded);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "Collapse not possible if connectors or panels exist.");
    root->toggleExpanded();
    EXPECT_TRUE(root->expanded);

    TtestNode* other = under(cs, nullptr);
    TtestNode* leaf = under(cs, under(cs, other));
    EXPECT_TRUE(other->canCollapse());
    connect(cs, leaf, nullptr);
    EXPECT_FALSE(other->canCollapse());
}

// Copied sub-items pasted at index 2 of another tree land at 2, 3 and 4 in their order; appended
// ones at the end. The copy carries the collapsed sub-tree of a selected sub-item too.
TEST_F(TtreeOps, CopiedSubItemsPasteAtAnIndexInTheirOrder) {
    Tfocus doc;
    TtestNode* source = under(doc, nullptr, 0, 0);
    TtestNode* x = under(doc, source);
    TtestNode* y = under(doc, source);
    TtestNode* z = under(doc, source);
    under(doc, y);
    y->expanded = false;
    x->contentW = 100;
    y->contentW = 200;
    z->contentW = 300;
    source->selectRange(0, 2, true);
    source->copySelectedSubs();
    EXPECT_EQ(vx->clipboard->kind, 4);
    EXPECT_EQ(vx->clipboard->objects().objectCount(), 4);

    TtestNode* target = under(doc, nullptr, 5000, 0);
    std::vector<TtestNode*> own;
    for (int i = 0; i < 3; ++i) own.push_back(under(doc, target));
    T2obj* first = target->pasteAsSubs(2);
    ASSERT_EQ(target->subCount(), 6);
    std::vector<double> widths;
    for (int32_t i = 2; i <= 4; ++i) widths.push_back(static_cast<TtestNode*>(target->sub(i))->contentW);
    EXPECT_EQ(widths, (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(first, target->sub(2));
    EXPECT_EQ(target->sub(5), own[2]);
    EXPECT_EQ(static_cast<TosTree*>(target->sub(3))->subCount(), 1);
    EXPECT_EQ(captions().back(), "Paste Sub-Objects");
    T2obj* last = target->pasteAsSubs(-1);
    EXPECT_EQ(last, target->sub(8));
    EXPECT_EQ(static_cast<TtestNode*>(last)->contentW, 300);
}

// The sub-item area's look: white trees cycle through the four line colours with the depth; a
// sub-tree keeps what it showed when it leaves; one that joins a tree of its own fill inherits
// again.
TEST_F(TtreeOps, InheritedLooksFollowTheTree) {
    TCSystem cs;
    std::vector<TtestNode*> chain{under(cs, nullptr)};
    for (int i = 0; i < 4; ++i) chain.push_back(under(cs, chain.back()));
    std::vector<Tcolor32> lines;
    for (TtestNode* n : chain) {
        n->resolveStyle();
        lines.push_back(n->resolvedFace->pen->color);
    }
    EXPECT_EQ(lines,
              (std::vector<Tcolor32>{treeLineColor(0), treeLineColor(1), treeLineColor(2), treeLineColor(3),
                                     treeLineColor(0)}));
    EXPECT_EQ(treeLineColor(0), firstTreeLineColor());

    // A blue item joins a blue tree and inherits; it leaves with its blue and keeps it in a white
    // tree.
    TtestNode* root = chain[0];
    TtestNode* blue = under(cs, root);
    blue->setBackgroundColor(0xFF0000FF);
    TtestNode* inner = under(cs, nullptr);
    inner->setBackgroundColor(0xFF0000FF);
    EXPECT_EQ(inner->styleMode, 1);
    inner->joinTree(blue, nullptr);
    EXPECT_EQ(inner->styleMode, 0);
    inner->resolveStyle();
    EXPECT_EQ(inner->resolvedFace->fill->color, 0xFF0000FFu);
    inner->joinTree(root, blue);
    EXPECT_EQ(inner->styleMode, 1);
    inner->resolveStyle();
    EXPECT_EQ(inner->resolvedFace->fill->color, 0xFF0000FFu);
    // A new look of a tree leaves its sub-trees as they looked.
    TtestNode* follower = under(cs, nullptr);
    follower->setBackgroundColor(0xFF0000FF);
    follower->joinTree(blue, nullptr);
    EXPECT_EQ(follower->styleMode, 0);
    blue->setBackgroundColor(0xFF00FF00);
    EXPECT_EQ(follower->styleMode, 1);
    follower->resolveStyle();
    EXPECT_EQ(follower->resolvedFace->fill->color, 0xFF0000FFu);
}

// Decorations: kind 2 is a straight line 5 units above the sub-item area, inset by half the pen
// width; the height that layout leaves for each kind; the palette's colours and its grey for an
// index outside it.
TEST_F(TtreeOps, DecorationsAndThePalette) {
    TCSystem cs;
    TtestNode* t = under(cs, nullptr, 1000, 5000);
    under(cs, t);
    t->boxChanged = 1;
    t->recalc();
    t->setDecoration(2, TvxSysBase::unitsPerMm);
    EXPECT_EQ(t->decorPen->color, 0xFF83ADFAu);
    EXPECT_EQ(t->decorPenEffect, 1);
    std::unique_ptr<TcurvePath> path = t->decorPath();
    ASSERT_TRUE(path);
    TcoRect b;
    path->strokeBounds(b, 0);
    const double areaTop = t->backgroundBox(0.01).top;
    EXPECT_NEAR(b.left, t->left + 75, 0.01);
    EXPECT_NEAR(b.right, t->right() - 75, 0.01);
    EXPECT_NEAR(b.top, areaTop + 5, 1e-6);
    EXPECT_NEAR(b.bottom, areaTop + 5, 1e-6);
    struct Height {
        uint8_t kind;
        double width, height;
    } heights[] = {{1, 120, 120}, {3, 150, 90}, {4, 300, 240}, {5, 40, 0}, {0, 300, 0}};
    for (const Height& h : heights) {
        t->setDecoration(h.kind, h.width);
        EXPECT_NEAR(t->decorHeight(), h.height, 1e-9) << int(h.kind);
    }
    EXPECT_EQ(decorPaletteColor(1), 0xFFB7CEF7u);
    EXPECT_EQ(decorPaletteColor(31), 0xFF959595u);
    EXPECT_EQ(decorPaletteColor(0), 0xFF98A4B1u);
    EXPECT_EQ(decorPaletteColor(32), 0xFF98A4B1u);
}

// The knob shows on a collapsed tree, and with the doc's display flag 0x400 on an expanded tree
// that is no placeholder; a click on it turns the tree.
TEST_F(TtreeOps, TheExpandKnobShowsAndTurnsTheTree) {
    TCSystem cs;
    TtestNode* t = under(cs, nullptr, 1000, 5000);
    EXPECT_FALSE(t->showsCollapsed());
    under(cs, t);
    EXPECT_FALSE(t->showsCollapsed());
    t->expanded = false;
    EXPECT_TRUE(t->showsCollapsed());
    const TcoRect r = t->knobRect();
    sl.local = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_TRUE(t->hitExpandKnob(sl));
    EXPECT_EQ(sl.hitCode, 119);
    t->toggleExpanded();
    EXPECT_TRUE(t->expanded);
    EXPECT_EQ(t->mode, 474);
}

// Up and down walk the shown objects of a tree in order, skipping collapsed sub-trees; left goes
// to the tree parent, right to the first sub-item.
TEST_F(TtreeOps, KeyboardFocusWalksTheTreeInShownOrder) {
    TCSystem cs;
    TtestNode* r = under(cs, nullptr, 0, 0);
    TtestNode* a = under(cs, r);
    TtestNode* a1 = under(cs, a);
    TtestNode* a2 = under(cs, a);
    TtestNode* b = under(cs, r);
    under(cs, b);
    b->expanded = false;
    TtestNode* c = under(cs, r);
    r->boxChanged = 1;
    r->recalc();
    std::vector<T2obj*> down{r};
    for (int i = 0; i < 6 && down.back(); ++i) down.push_back(down.back()->keyNeighbour(40));
    EXPECT_EQ(down, (std::vector<T2obj*>{r, a, a1, a2, b, c, nullptr}));
    std::vector<T2obj*> up{c};
    for (int i = 0; i < 5; ++i) up.push_back(up.back()->keyNeighbour(38));
    EXPECT_EQ(up, (std::vector<T2obj*>{c, b, a2, a1, a, r}));
    EXPECT_EQ(a2->keyNeighbour(37), a);
    EXPECT_EQ(a->keyNeighbour(39), a1);
}

// Objects standing free: a sticky neighbour first, else the nearest corner on that side; one
// exactly level is neither left nor right, and up needs 80 % of the candidate's height.
TEST_F(TtreeOps, FreeObjectsFindTheirNeighboursByCorners) {
    TCSystem cs;
    cs.extentWidth = cs.extentHeight = 100000;
    auto* o = placed<TtestItem>(cs, 5000, -5000, 600, 300);
    auto* right = placed<TtestItem>(cs, 7000, -5000, 600, 300);
    auto* farRight = placed<TtestItem>(cs, 9000, -5000, 600, 300);
    auto* level = placed<TtestItem>(cs, 5000, -8000, 600, 300);
    auto* slightlyAbove = placed<TtestItem>(cs, 5000, -4800, 600, 300);
    auto* above = placed<TtestItem>(cs, 4800, -4000, 600, 300);
    EXPECT_EQ(o->focusNeighbour(1), right);
    EXPECT_EQ(o->focusNeighbour(0), above);
    EXPECT_EQ(o->focusNeighbour(2), above);
    EXPECT_EQ(o->focusNeighbour(3), level);
    (void)slightlyAbove;
    o->stick(*farRight, 1, 0);
    EXPECT_EQ(o->focusNeighbour(1), farRight);
    EXPECT_EQ(o->focusNeighbour(4), nullptr);
    o->signal = &sl;
    sl.keyCode = 39;
    sl.keyEvent = 1;
    o->arrowIdle();
    EXPECT_EQ(sl.target, farRight);
}

// "Add Columns" on a sub-item at index 3: a table of the answer + 1 columns stands at index 3 of
// the same parent, with the object in cell (0, 0) and the object's sub-items as its own. The
// proposal is the column count of the table above less one, or 2 without a table.
TEST_F(TtreeOps, AddColumnsTurnsASubItemIntoATableInItsPlace) {
    std::vector<int32_t> made;
    treeKinds().plainTable = [&](int32_t n, bool asSub) {
        made.push_back(asSub ? n : -n);
        return std::make_unique<TtestTable>();
    };
    treeKinds().columnCount = [](T2obj&) { return 5; };
    std::vector<int32_t> proposals;
    objectUi().chooseInteger = [&](const std::string& caption, int32_t, int32_t, int32_t start) {
        EXPECT_EQ(caption, "Add Columns");
        proposals.push_back(start);
        return 2;
    };
    Tfocus doc;
    TtestNode* r = under(doc, nullptr, 0, 0);
    std::vector<TtestNode*> s;
    for (int i = 0; i < 5; ++i) s.push_back(under(doc, r));
    TtestNode* x = s[3];
    TtestNode* x1 = under(doc, x);
    TtestNode* x2 = under(doc, x);
    x->positionLocked = true;
    x->setDecoration(3, 90);
    x->signal = &sl;
    sl.subKind = 643;
    x->doCommonCmd();
    EXPECT_EQ(made, std::vector<int32_t>{3});
    auto* table = dynamic_cast<TtestTable*>(r->sub(3));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(r->subCount(), 5);
    EXPECT_EQ(table->cells[0][0].filler, x);
    EXPECT_EQ(subsOf(*table), (std::vector<T2obj*>{x1, x2}));
    EXPECT_FALSE(x->hasSubs());
    EXPECT_TRUE(table->positionLocked);
    EXPECT_FALSE(x->positionLocked);
    EXPECT_EQ(table->decorKind, 3);
    EXPECT_EQ(captions().back(), "Add Columns");
    // Below a table without sub-items the proposal is its 5 columns less one; a free object with
    // no table about gets 2.
    auto* plain = placed<TtestTable>(doc, 0, 0);
    plain->enterTree(r, -1);
    TtestNode* below = under(doc, r);
    below->signal = &sl;
    below->doCommonCmd();
    TtestNode* alone = under(doc, nullptr, 9000, 0);
    alone->signal = &sl;
    alone->doCommonCmd();
    EXPECT_EQ(proposals, (std::vector<int32_t>{2, 4, 2}));
    EXPECT_EQ(made.back(), -3);
    treeKinds() = TtreeKinds{};
    objectUi() = TobjectUi{};
}

// The link handle band right of a linked object: inside it, and beyond its right end by the
// handle width setting (level 2: 20 x stdLen), but never past the tree root's right edge less
// one stdLen.
TEST_F(TtreeOps, TheLinkHandleBandReachesByTheHandleWidth) {
    Tfocus doc;
    doc.viewCfg->switches = 0x1 | 0x4;
    TtestNode* root = under(doc, nullptr, 0, 0);
    TtestNode* linked = under(doc, root);
    root->contentW = 6000;
    root->boxChanged = 1;
    root->recalc();
    linked->linkPart = std::make_unique<TtestLink>();
    static_cast<TtestLink&>(*linked->linkPart).target = "ANOTHERDOC";
    linked->handleBox = {1300, linked->top - 50, 1400, linked->top - 200, true};
    vx->objectLinkArea = 2;
    const double y = linked->top - 100;
    const double bandRight = 1400 + TvxSysBase::stdLen3;
    struct Case {
        double x;
        bool hit;
    } cases[] = {{1200, true}, {bandRight - 1, true}, {bandRight + 999, true}, {bandRight + 1001, false}};
    for (const Case& k : cases) {
        sl.world = {k.x, y};
        sl.hitCode = TSL::noHit;
        EXPECT_EQ(linked->hitHandleArea(sl), k.hit) << k.x;
        EXPECT_EQ(sl.hitCode, k.hit ? 520 : TSL::noHit);
    }
    root->contentW = 1600;
    root->boxChanged = 1;
    root->recalc();
    linked->handleBox = {1300, linked->top - 50, 1400, linked->top - 200, true};
    sl.world = {root->right() - TvxSysBase::stdLen - 1, y};
    EXPECT_TRUE(linked->hitHandleArea(sl));
    sl.world = {root->right() - TvxSysBase::stdLen + 1, y};
    EXPECT_FALSE(linked->hitHandleArea(sl));
    doc.viewCfg->switches = 0x1;
    sl.world = {1350, y};
    EXPECT_FALSE(linked->hitHandleArea(sl));
}

// The insertion line moves with Ctrl+Up and Ctrl+Down through the tree, into expanded sub-trees
// and out to the parent; Up and Down leave it with the focus on the object beside the line.
TEST_F(TtreeOps, TheInsertionLineMovesThroughTheTree) {
    TCSystem cs;
    TtestNode* r = under(cs, nullptr, 0, 0);
    TtestNode* a = under(cs, r);
    TtestNode* b = under(cs, r);
    TtestNode* b1 = under(cs, b);
    r->enterInsertPosition(nullptr);
    r->signal = &sl;
    sl.setTarget(r);
    auto key = [&](int16_t code) {
        auto* t = static_cast<TosTree*>(sl.target);
        sl.keyCode = code;
        sl.keyEvent = 1;
        t->onInsertPositionSignal();
        auto* now = dynamic_cast<TosTree*>(sl.target);
        return std::make_pair(static_cast<T2obj*>(now), now && now->mode == 340 ? now->insertPoint : nullptr);
    };
    using P = std::pair<T2obj*, T2obj*>;
    EXPECT_EQ(key(440), P(r, a));
    EXPECT_EQ(key(440), P(b, nullptr));  // into the expanded b, above its first sub-item
    EXPECT_EQ(key(440), P(b, b1));
    EXPECT_EQ(key(440), P(r, b));  // out, below b
    EXPECT_EQ(key(438), P(b, b1));  // back into b, below its last sub-item
    EXPECT_EQ(key(438), P(b, nullptr));
    EXPECT_EQ(key(438), P(r, a));
    sl.keyCode = 40;
    static_cast<TosTree*>(sl.target)->onInsertPositionSignal();
    EXPECT_EQ(sl.target, b);
    EXPECT_EQ(r->mode, modeIdle);
}

// Range selection with Shift keeps the state that a toggle gave newly covered sub-items, the
// anchor tightens the range, and the selected sub-items move in their order.
TEST_F(TtreeOps, SelectionsExtendShrinkAndMoveInOrder) {
    Tfocus doc;
    TtestNode* t = under(doc, nullptr, 0, 0);
    std::vector<TtestNode*> s;
    for (int i = 0; i < 5; ++i) s.push_back(under(doc, t));
    auto selected = [&] {
        std::string out;
        for (int32_t i = 0; i < t->subCount(); ++i) out += t->subSelected(i) ? '1' : '0';
        return out;
    };
    t->selectRange(0, 1, true);
    EXPECT_EQ(selected(), "11000");
    t->toggleAtAnchor(true);  // Shift+Space turns sub-item 1 off; extending goes on unselected
    t->selectRange(0, 3, false);
    EXPECT_EQ(selected(), "10000");
    t->selectRange(0, 2, false);
    EXPECT_EQ(selected(), "10000");
    t->selectRange(3, 1, false);  // another direction: a fresh range
    EXPECT_EQ(selected(), "01110");
    t->toggleAtAnchor(false);  // without an anchor, the moving end
    EXPECT_EQ(selected(), "00110");
    t->moveAnchor(3);  // inside the range: tightened to the selected ones and the anchor
    EXPECT_EQ(t->subSel->first, 3);
    EXPECT_EQ(t->subSel->last, 2);
    t->moveAnchor(0);  // outside: the end on its side moves to it
    EXPECT_EQ(t->subSel->last, 0);
    EXPECT_EQ(selected(), "00110");

    // Sub-items 1 and 3 of one tree dragged below the first sub-item of another keep their order.
    TtestNode* other = under(doc, nullptr, 5000, 0);
    TtestNode* o1 = under(doc, other);
    TtestNode* o2 = under(doc, other);
    t->selectPair(1, 3);
    t->signal = &sl;
    t->dropIntoTree(*other, o1, false);
    EXPECT_EQ(subsOf(*other), (std::vector<T2obj*>{o1, s[1], s[3], o2}));
    EXPECT_EQ(subsOf(*t), (std::vector<T2obj*>{s[0], s[2], s[4]}));
    EXPECT_EQ(sl.target, s[1]);
    EXPECT_EQ(captions().back(), "Move Objects into Tree");
    // Within one tree, below a sub-item that comes after the moved one.
    t->selectPair(0, 0);
    t->dropIntoTree(*t, s[4], false);
    EXPECT_EQ(subsOf(*t), (std::vector<T2obj*>{s[2], s[4], s[0]}));
    EXPECT_EQ(captions().back(), "Move Objects in Tree");
}

// The drag of a selection: a Ctrl+click on a sibling selects two sub-items, a press on the
// selection and two moves start the drag; over another tree (hit 95) a release appends them, over
// a sub-item row (hit 96) it puts them after that row; a release less than 1 mm from the start
// keeps everything as it was.
TEST_F(TtreeOps, DraggingTheSelectionDropsWhereThePointerIs) {
    Tfocus doc;
    TtestNode* t = under(doc, nullptr, 0, 0);
    std::vector<TtestNode*> s;
    for (int i = 0; i < 4; ++i) s.push_back(under(doc, t));
    TtestNode* other = under(doc, nullptr, 8000, 0);
    TtestNode* o1 = under(doc, other);
    TtestNode* o2 = under(doc, other);
    t->boxChanged = other->boxChanged = 1;
    t->recalc();
    other->recalc();
    // delta: the pointer's distance from the press point (the press's world point)
    TcoP press;
    auto signalTo = [&](TosTree& to, uint8_t action, T2obj* hit, int32_t code, TcoP delta, TcoP world = {}) {
        if (action == TSL::paLeftDown) press = world;
        sl.pointerAction = action;
        sl.hitObject = hit;
        sl.hitCode = code;
        sl.local = {press.x + delta.x, press.y + delta.y};
        sl.world = world;
        sl.keyCode = TSL::noKey;
        to.signal = &sl;
        to.onTreeModeSignal();
    };
    auto selectOneAndThree = [&] {
        s[1]->signal = &sl;
        sl.pointerAction = TSL::paLeftDown;
        sl.shiftState = TSL::ssCtrl;
        sl.hitObject = s[3];
        s[1]->handleIdleSignal();
        sl.shiftState = 0;
        EXPECT_EQ(sl.target, t);
        EXPECT_EQ(t->mode, 536);
        signalTo(*t, TSL::paLeftUp, nullptr, TSL::noHit, {});
        EXPECT_EQ(t->mode, 530);
        const TcoRect r = t->selectionRect();
        signalTo(*t, TSL::paLeftDown, s[1], 95, {}, {r.left + 10, r.top - 10});
        EXPECT_EQ(t->mode, 536);
        signalTo(*t, TSL::paMove, nullptr, TSL::noHit, {50, 0});
        signalTo(*t, TSL::paMove, nullptr, TSL::noHit, {100, 0});
        EXPECT_EQ(t->mode, 537);
    };

    selectOneAndThree();
    signalTo(*t, TSL::paMove, nullptr, TSL::noHit, {60, -20});
    signalTo(*t, TSL::paLeftUp, nullptr, TSL::noHit, {60, -20});
    EXPECT_EQ(t->mode, 530);
    EXPECT_EQ(t->selectedSubs(), (std::vector<T2obj*>{s[1], s[3]}));

    signalTo(*t, TSL::paLeftDown, s[1], 95, {}, {t->selectionRect().left + 10, t->selectionRect().top - 10});
    signalTo(*t, TSL::paMove, nullptr, TSL::noHit, {50, 0});
    signalTo(*t, TSL::paMove, nullptr, TSL::noHit, {100, 0});
    const double belowFirstRow = o1->top - o1->height / 2 - 10;
    signalTo(*t, TSL::paMove, other, 96, {8000, -200}, {8700, belowFirstRow});
    EXPECT_EQ(t->mode, 534);
    EXPECT_EQ(t->dropTreeSub, o1);
    signalTo(*t, TSL::paLeftUp, other, 96, {8000, -200}, {8700, belowFirstRow});
    EXPECT_EQ(subsOf(*other), (std::vector<T2obj*>{o1, s[1], s[3], o2}));
    EXPECT_EQ(captions().back(), "Move Objects into Tree");

    // Back into the first tree, at its end, through its own hit (95).
    other->selectPair(1, 2);
    const TcoRect r = other->selectionRect();
    signalTo(*other, TSL::paLeftDown, s[1], 95, {}, {r.left + 10, r.top - 10});
    other->setMode(536);
    signalTo(*other, TSL::paMove, nullptr, TSL::noHit, {-50, 0});
    signalTo(*other, TSL::paMove, nullptr, TSL::noHit, {-100, 0});
    signalTo(*other, TSL::paMove, t, 95, {-8000, 0});
    EXPECT_EQ(other->mode, 533);
    signalTo(*other, TSL::paLeftUp, t, 95, {-8000, 0});
    EXPECT_EQ(subsOf(*t), (std::vector<T2obj*>{s[0], s[2], s[1], s[3]}));
}

// Cut and delete of selected sub-items: refused as a whole when one is protected; a cut leaves
// the sub-items with their descendants on the clipboard and takes them out of the doc.
TEST_F(TtreeOps, SelectedSubItemsAreCutOrDeletedWithTheirDescendants) {
    Tfocus doc;
    TtestNode* t = under(doc, nullptr, 0, 0);
    TtestNode* a = under(doc, t);
    TtestNode* b = under(doc, t);
    TtestNode* bb = under(doc, b);
    TtestNode* c = under(doc, t);
    b->deleteProtected = true;
    t->selectRange(0, 1, true);
    t->signal = &sl;
    sl.subKind = 541;
    t->doCommonCmd();
    EXPECT_EQ(t->subCount(), 3);
    EXPECT_EQ(t->mode, 530);
    b->deleteProtected = false;
    sl.subKind = 539;
    t->doCommonCmd();
    EXPECT_EQ(subsOf(*t), std::vector<T2obj*>{c});
    EXPECT_FALSE(doc.layers->contains(a));
    EXPECT_FALSE(doc.layers->contains(bb));
    EXPECT_EQ(vx->clipboard->objects().objectCount(), 3);
    EXPECT_EQ(captions().back(), "Cut Sub-Objects");
}

// A line-breaking mode copied to the clipboard goes onto the text of the object that the paste
// key reaches, and onto the shown texts of selected sub-items, in one step.
TEST_F(TtreeOps, ALineBreakingModeOnTheClipboardGoesOntoShownTexts) {
    class TbreakingText : public TtestText {
    public:
        double width = 0;
        bool takeLineBreakWidth(double w) override {
            width = w;
            return true;
        }
    };
    Tfocus doc;
    TtestNode* t = under(doc, nullptr, 0, 0);
    TtestNode* a = under(doc, t);
    TtestNode* b = under(doc, t);
    std::vector<TbreakingText*> texts;
    for (TtestNode* n : {t, a, b}) {
        auto text = std::make_unique<TbreakingText>();
        texts.push_back(text.get());
        n->quantity = std::move(text);
    }
    b->quantity->shown = false;
    vx->clipboard->beginPut();
    vx->clipboard->kind = 24;
    vx->clipboard->lineBreakWidth = 10500;
    vx->clipboard->endPut();
    t->signal = &sl;
    sl.subKind = TosTree::pasteCommandId();
    EXPECT_EQ(sl.subKind, 410);
    t->doCommonCmd();
    EXPECT_EQ(texts[0]->width, 10500);
    EXPECT_EQ(captions(), std::vector<std::string>{"Paste Linebreaking-Mode"});

    vx->clipboard->lineBreakWidth = -1;
    t->selectRange(0, 1, true);
    sl.subKind = 655;
    t->doCommonCmd();
    EXPECT_EQ(texts[1]->width, -1);
    EXPECT_EQ(texts[2]->width, 0);
    EXPECT_EQ(captions().size(), 2u);
}

// The look of small trees, 20 doc units to a pixel: the tree frame with the line colours of each
// depth; an inherited background with a sub-tree in a box of its own; tree lines with a
// rectangle decoration; a boxed tree with a collapsed sub-tree and its knob; and the decoration
// kinds 2 to 6; with an insertion line and a selection's anchor bar.
TEST_F(TtreeOps, GoldenTreeLooks) {
    vx->treeFrame = true;
    TCSystem cs;
    std::vector<TtestNode*> roots;
    auto tree = [&](double left, double top) {
        TtestNode* r = under(cs, nullptr, left, top);
        TtestNode* a = under(cs, r);
        under(cs, a);
        under(cs, a);
        under(cs, r);
        roots.push_back(r);
        return r;
    };
    tree(400, 5000);
    TtestNode* yellow = tree(3000, 5000);
    yellow->setBackgroundColor(0xFFFFF2CC);
    {
        auto pen = TpenStyle::createColorWidth(0xFF3366CC, 40);
        auto fill = TfillStyle::createColor(0xFFCCE0FF);
        static_cast<TtestNode*>(yellow->sub(0))->setStyle(3, pen.get(), fill.get());
    }
    TtestNode* lined = tree(5600, 5000);
    lined->setLines(1, 60);
    lined->setDecoration(1, 60);
    TtestNode* boxed = tree(8200, 5000);
    {
        auto pen = TpenStyle::createColorWidth(0xFF208040, 30);
        auto fill = TfillStyle::createColor(0xFFE8F5E8);
        boxed->setStyle(2, pen.get(), fill.get());
    }
    auto* collapsed = static_cast<TtestNode*>(boxed->sub(0));
    collapsed->expanded = false;
    for (uint8_t kind = 2; kind <= 6; ++kind) {
        TtestNode* r = under(cs, nullptr, 400 + (kind - 2) * 2100, 2200);
        under(cs, r);
        r->setDecoration(kind, 90);
        roots.push_back(r);
    }
    for (TtestNode* r : roots) {
        r->boxChanged = 1;
        r->recalc();
    }
    TdibCanvas c(540, 270, 0xFFFFFFFF, 20);
    TcurrentCanvasScope scope(&c.dib);
    for (TtestNode* r : roots) r->drawTreeLook(c.dib);
    c.dib.setFillColor(0xFFD0D0D0);
    for (int32_t i = 0; i < cs.layers->count(); ++i) {
        auto* n = static_cast<TtestNode*>(cs.layers->obj(i));
        if (!n->visibleInTree()) continue;
        c.dib.fillRect({n->left + 20, n->top - 20, n->left + n->contentW - 20, n->top - n->contentH + 20, true});
    }
    collapsed->drawKnob(c.dib);
    // The insertion line below the first sub-tree of the first tree, and the anchor bar of a
    // selection in the second.
    roots[0]->insertPoint = roots[0]->sub(0);
    roots[0]->drawInsertLine(c.dib);
    yellow->selectRange(0, 1, true);
    yellow->moveAnchor(1);
    yellow->drawSelectionBar(c.dib);
    const std::string diff = compareWithGolden("treeLooks", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace trevix::testing
