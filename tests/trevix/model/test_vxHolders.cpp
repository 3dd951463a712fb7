#include "modelTestSupport.h"

#include "trevix/core/vxAdConns.h"

#include <map>
#include <random>
#include <set>

namespace trevix::testing {

namespace {

// Every object of the container stands exactly once in each of its lists, and every holder
// reference matches the holder's own list.
void expectConsistent(TCSystem& cs, const std::string& step) {
    SCOPED_TRACE(step);
    std::map<T2obj*, int> inLayer;
    for (int32_t i = 0; i < cs.layers->count(); ++i) {
        T2obj* o = cs.layers->obj(i);
        ++inLayer[o];
        ASSERT_EQ(o->layerIndex, i);
        ASSERT_EQ(cs.lidTable->objAt(o->u_Lid()), o);
    }
    ASSERT_EQ(static_cast<int32_t>(inLayer.size()), cs.layers->count());
    for (auto& [o, n] : inLayer) ASSERT_EQ(n, 1);
    std::map<T2obj*, int> asSub;
    for (auto& [o, n] : inLayer) {
        if (auto* t = dynamic_cast<TosTree*>(o)) {
            std::set<int32_t> seen;
            for (int32_t i = 0; i < t->subCount(); ++i) {
                ASSERT_TRUE(seen.insert(t->subLids->get(i)).second);
                T2obj* s = t->sub(i);
                ASSERT_NE(s, nullptr);
                ASSERT_EQ(s->treeParent(), o);
                ++asSub[s];
            }
        }
        if (auto* p = dynamic_cast<TtestPanel*>(o)) {
            for (int32_t i = 0; i < p->members.count(); ++i)
                ASSERT_EQ(static_cast<T2obj*>(p->members.getItem(i))->panel(), p);
        }
        if (auto* g = dynamic_cast<TtestGroup*>(o)) {
            for (int32_t i = 0; i < g->members.count(); ++i)
                ASSERT_EQ(static_cast<T2obj*>(g->members.getItem(i))->group(), g);
        }
        if (auto* t = dynamic_cast<TtestTable*>(o)) {
            for (int32_t r = 0; r < 2; ++r)
                for (int32_t c = 0; c < 2; ++c) {
                    if (T2obj* f = t->cells[r][c].filler) {
                        ASSERT_TRUE(f->isInCell(t, &t->cells[r][c]));
                    }
                }
        }
    }
    for (auto& [o, n] : inLayer) {
        ASSERT_EQ(asSub[o], o->inTree() ? 1 : 0);
        ASSERT_FALSE(o->isDescendantOf(o, true));
        if (o->inPanel()) {
            ASSERT_TRUE(static_cast<TtestPanel*>(o->panel())->members.contains(o));
        }
        if (o->inGroup()) {
            ASSERT_TRUE(static_cast<TtestGroup*>(o->group())->members.contains(o));
        }
        if (o->inCell()) {
            ASSERT_EQ(o->cell()->content(), o);
        }
        // A sub-item of a tree holds its tree parent only.
        if (o->inTree()) {
            ASSERT_FALSE(o->inPanel() || o->inGroup() || o->inCell());
        }
    }
}

}  // namespace

using Tholders = TmodelParts;

TEST_F(Tholders, RandomJoinsLeavesMovesAndLayerChangesKeepEveryObjectOnceInItsLists) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        TCSystem cs;
        std::vector<T2obj*> all;
        for (int i = 0; i < 3; ++i) all.push_back(added<TtestPanel>(cs));
        for (int i = 0; i < 2; ++i) all.push_back(added<TtestTable>(cs));
        for (int i = 0; i < 2; ++i) all.push_back(added<TtestGroup>(cs));
        for (int i = 0; i < 8; ++i) all.push_back(added<TtestItem>(cs));
        for (T2obj* o : all) o->width = o->height = 100;
        const auto pick = [&]() { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
        const auto pickOf = [&](auto* typeTag) {
            using T = std::remove_pointer_t<decltype(typeTag)>;
            for (;;)
                if (auto* t = dynamic_cast<T*>(pick())) return t;
        };
        int held[4] = {0, 0, 0, 0};
        for (int step = 0; step < 300; ++step) {
            T2obj* o = pick();
            const int op = std::uniform_int_distribution<int>(0, 10)(rng);
            switch (op) {
                case 0: {
                    T2obj* tree = pickOf(static_cast<TosTree*>(nullptr));
                    auto* t = static_cast<TosTree*>(tree);
                    T2obj* after =
                        t->hasSubs() && (rng() & 1) ? t->sub(static_cast<int32_t>(rng() % t->subCount())) : nullptr;
                    o->joinTree(tree, after);
                    break;
                }
                case 1: o->leaveTree(); break;
                case 2: {
                    auto* p = pickOf(static_cast<TtestPanel*>(nullptr));
                    if (p != o && !p->isInside(o, true) && o->canJoinPanel(p))
                        o->moveIntoPanel(p, {10.0 * step, -5.0 * step});
                    break;
                }
                case 3: o->leaveHolders(); break;
                case 4: {
                    auto* g = pickOf(static_cast<TtestGroup*>(nullptr));
                    if (g != o && !o->inTree()) {
                        o->freezeLayers();
                        o->leaveHolders();
                        o->joinGroup(g);
                        o->thawLayers();
                    }
                    break;
                }
                case 5: {
                    auto* t = pickOf(static_cast<TtestTable*>(nullptr));
                    if (t != o && !t->isInside(o, true) && !t->isDescendantOf(o, true))
                        o->putIntoCellCmd(t, static_cast<int32_t>(rng() % 2), static_cast<int32_t>(rng() % 2));
                    break;
                }
                case 6: o->leaveCell(); break;
                case 7: o->moveWithSubsBy(3, -4); break;
                case 8: o->relayerToHolder(); break;
                case 9: o->relayerAboveHolder(); break;
                default:
                    if (rng() & 1)
                        o->layerJustAbove(pick());
                    else
                        o->layerJustBelow(pick());
                    break;
            }
            for (T2obj* x : all) {
                held[0] += x->inTree();
                held[1] += x->inPanel();
                held[2] += x->inGroup();
                held[3] += x->inCell();
            }
            expectConsistent(
                cs, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op));
            if (HasFatalFailure()) return;
        }
        // Every kind of holder took members along the way.
        for (int n : held) EXPECT_GT(n, 0) << "seed " << seed;
    }
}

TEST_F(Tholders, ATableCellWinsOverTheOtherHolders) {
    TCSystem cs;
    auto* table = added<TtestTable>(cs);
    auto* tree = added<TtestPanel>(cs);
    auto* item = added<TtestItem>(cs);
    item->treeParentLid = tree->u_Lid();
    item->tableLid = table->u_Lid();
    item->groupLid = tree->u_Lid();
    EXPECT_EQ(item->holder(), table);
    item->tableLid = -1;
    EXPECT_EQ(item->holder(), tree);  // the group Lid points to the same object here
    item->groupLid = -1;
    item->panelLid = table->u_Lid();
    EXPECT_EQ(item->holder(), tree);
    item->treeParentLid = -1;
    EXPECT_EQ(item->holder(), table);
}

TEST_F(Tholders, JoiningATreeBehindItsFirstSubItemIsRefusedOnlyForThatOne) {
    TCSystem cs;
    auto* tree = added<TtestPanel>(cs);
    auto* first = added<TtestItem>(cs);
    auto* second = added<TtestItem>(cs);
    first->joinTree(tree, nullptr);
    second->joinTree(tree, first);
    EXPECT_FALSE(first->canJoinTree(tree, nullptr));
    EXPECT_TRUE(second->canJoinTree(tree, nullptr));
    EXPECT_FALSE(second->canJoinTree(tree, first));
    EXPECT_FALSE(tree->canJoinTree(tree, nullptr));
    // A tree cannot become a sub-item of its own descendant.
    auto* inner = added<TtestPanel>(cs);
    inner->joinTree(tree, second);
    EXPECT_EQ(inner->indexInTree(), 2);
    EXPECT_FALSE(tree->canJoinTree(inner, nullptr));
    EXPECT_FALSE(dynamic_cast<T2obj*>(added<TtestShape>(cs))->canJoinTree(tree, nullptr));
}

TEST_F(Tholders, APanelRefusesItsOwnMembersGroupedObjectsAndObjectsMarkedNoPanel) {
    TCSystem cs;
    auto* panel = added<TtestPanel>(cs);
    auto* other = added<TtestPanel>(cs);
    auto* shape = added<TtestShape>(cs);
    EXPECT_TRUE(shape->canJoinPanel(panel));
    shape->moveIntoPanel(panel, {0, 0});
    EXPECT_FALSE(shape->canJoinPanel(panel));
    EXPECT_TRUE(shape->canJoinPanel(other));
    shape->leavePanel();
    auto* group = added<TtestGroup>(cs);
    shape->joinGroup(group);
    EXPECT_FALSE(shape->canJoinPanel(panel));
    // The no-panel flag travels in header bit 11.
    TtestShape marked;
    marked.noPanel = true;
    auto back = TCSystem::readObject(*fileOver(bytesOf([&](TvxFile& f) { marked.u_write(f); })));
    EXPECT_TRUE(back->noPanel);
    EXPECT_FALSE(back->canJoinPanel(panel));
}

TEST_F(Tholders, SpacingsAreReplacedWhereTheyMatch) {
    struct Case {
        uint8_t before, after;
        double match, value;
        uint8_t newBefore, newAfter;
    };
    for (const Case& c : {Case{2, 3, -1, 1.5, 5, 5}, Case{2, 3, 0.6, 0, 0, 3}, Case{2, 2, 0.6, 0.9, 3, 3},
                          Case{0, 4, 0.0, 1.2, 4, 4}, Case{1, 1, -1, 300.0, 232, 232}}) {
        TtestItem item;
        item.spaceBeforeSteps = c.before;
        item.spaceAfterSteps = c.after;
        item.replaceSpacing(c.match, c.value);
        EXPECT_EQ(item.spaceBeforeSteps, c.newBefore) << c.match << " " << c.value;
        EXPECT_EQ(item.spaceAfterSteps, c.newAfter) << c.match << " " << c.value;
    }
    TtestItem item;
    item.spaceBeforeSteps = 5;
    TsubLayoutRecord record;
    EXPECT_DOUBLE_EQ(item.spaceBefore(record), 5 * 45.0);
    EXPECT_DOUBLE_EQ(item.spaceAfter(record), record.gapUnit);
    item.spaceBeforeSteps = 0;
    record.placeholder = true;
    EXPECT_DOUBLE_EQ(item.spaceBefore(record), 90.0);
    record.gapUnit = 150;
    record.index = 1;
    EXPECT_DOUBLE_EQ(item.spaceBefore(record), 150.0);
}

TEST_F(Tholders, LidsOutsideTheTableOrWithoutAContainerResolveNothing) {
    TCSystem cs;
    auto* shape = added<TtestShape>(cs);
    EXPECT_EQ(shape->objByLid(0), shape);
    EXPECT_EQ(shape->objByLid(1), nullptr);
    EXPECT_EQ(shape->objByLid(-1), nullptr);
    TtestShape loose;
    loose.treeParentLid = 0;
    EXPECT_EQ(loose.objByLid(0), nullptr);
    EXPECT_EQ(loose.treeParent(), nullptr);
    EXPECT_EQ(loose.indexInTree(), -1);
}

TEST_F(Tholders, TreesAreWalkedInOutlineOrder) {
    // root: a, b (b holds c, d), e
    TCSystem cs;
    auto* root = added<TtestPanel>(cs);
    auto* a = added<TtestItem>(cs);
    auto* b = added<TtestPanel>(cs);
    auto* c = added<TtestItem>(cs);
    auto* d = added<TtestItem>(cs);
    auto* e = added<TtestItem>(cs);
    a->joinTree(root, nullptr);
    b->joinTree(root, a);
    e->joinTree(root, b);
    c->joinTree(b, nullptr);
    d->joinTree(b, c);
    EXPECT_EQ(a->itemBelow(), b);
    EXPECT_EQ(b->itemBelow(), c);
    EXPECT_EQ(d->itemBelow(), e);
    EXPECT_EQ(e->itemBelow(), nullptr);
    EXPECT_EQ(e->itemAbove(), d);
    EXPECT_EQ(c->itemAbove(), b);
    EXPECT_EQ(a->itemAbove(), root);
    b->expanded = false;
    EXPECT_EQ(e->itemAbove(), b);
    EXPECT_EQ(b->itemBelow(), e);
    EXPECT_EQ(d->treeRoot(), root);
    EXPECT_TRUE(d->isDescendantOf(root, true));
    EXPECT_FALSE(d->isDescendantOf(root, false));
    EXPECT_TRUE(e->isLastSub());
    EXPECT_EQ(b->neighbourSibling(), a);
    EXPECT_EQ(a->neighbourSibling(), b);
    EXPECT_TRUE(a->isSiblingOf(e));
    EXPECT_FALSE(a->isSiblingOf(c));
    EXPECT_TRUE(d->isInside(root, true));
    EXPECT_FALSE(d->isInside(root, false));
    // The layer list keeps each sub-item right above the tree it joined.
    EXPECT_GT(a->layerIndex, root->layerIndex);
    EXPECT_EQ(c->layerIndex, b->layerIndex + 2);
}

TEST_F(Tholders, TheLastSubItemLeavesATreeThatStaysInTheDoc) {
    TCSystem cs;
    auto* tree = added<TtestPanel>(cs);
    auto* item = added<TtestItem>(cs);
    item->joinTree(tree, nullptr);
    EXPECT_TRUE(tree->isExpanded());
    item->leaveTree();
    EXPECT_FALSE(tree->hasSubs());
    EXPECT_FALSE(item->inTree());
    EXPECT_EQ(cs.layers->count(), 2);
    EXPECT_EQ(cs.lidTable->objAt(tree->u_Lid()), tree);
}

TEST_F(Tholders, JoiningATreeLeavesPanelGroupAndCellFirst) {
    TCSystem cs;
    auto* panel = added<TtestPanel>(cs);
    auto* table = added<TtestTable>(cs);
    auto* tree = added<TtestPanel>(cs);
    auto* item = added<TtestItem>(cs);
    item->moveIntoPanel(panel, {0, 0});
    EXPECT_TRUE(panel->members.contains(item));
    item->joinTree(tree, nullptr);
    EXPECT_FALSE(item->inPanel());
    EXPECT_FALSE(panel->members.contains(item));
    item->putIntoCellCmd(table, 1, 0);
    EXPECT_FALSE(item->inTree());
    EXPECT_EQ(item->holder(), table);
    EXPECT_EQ(table->cells[1][0].filler, item);
    // A filled cell takes no second object; a shape may fill no cell.
    auto* second = added<TtestItem>(cs);
    EXPECT_FALSE(second->canJoinCell(table, table->cellAt(1, 0)));
    EXPECT_FALSE(added<TtestShape>(cs)->canJoinCell(table, table->cellAt(0, 0)));
    item->joinTree(tree, nullptr);
    EXPECT_EQ(table->cells[1][0].filler, nullptr);
    EXPECT_FALSE(item->inCell());
}

TEST_F(Tholders, UnlinkingForgetsEveryHolderAndStickyNeighbour) {
    TCSystem cs;
    auto* tree = added<TtestPanel>(cs);
    auto* item = added<TtestItem>(cs);
    auto* neighbour = added<TtestShape>(cs);
    item->joinTree(tree, nullptr);
    item->stickies = std::make_unique<TadConns>();
    item->stickies->addConn()->target = neighbour->u_Lid();
    neighbour->stickies = std::make_unique<TadConns>();
    neighbour->stickies->addConn()->target = item->u_Lid();
    neighbour->stickies->addConn()->target = tree->u_Lid();
    item->unlinkAll();
    EXPECT_FALSE(item->inTree());
    EXPECT_FALSE(tree->hasSubs());
    EXPECT_EQ(item->stickies, nullptr);
    ASSERT_EQ(neighbour->stickies->count(), 1);
    EXPECT_EQ(neighbour->stickies->item(0)->target, tree->u_Lid());
    // A tree that unlinks lets its sub-items go.
    auto* sub = added<TtestItem>(cs);
    sub->joinTree(tree, nullptr);
    tree->unlinkAll();
    EXPECT_FALSE(sub->inTree());
}

TEST_F(Tholders, CollectingAnObjectTakesItsDependantsInLayerOrder) {
    TCSystem cs;
    auto* outsider = added<TtestShape>(cs);
    auto* tree = added<TtestPanel>(cs);
    auto* inner = added<TtestPanel>(cs);
    auto* leaf = added<TtestItem>(cs);
    inner->joinTree(tree, nullptr);
    leaf->joinTree(inner, nullptr);
    std::unique_ptr<Tobjs> with = tree->collectWithDependants();
    ASSERT_EQ(with->count(), 3);
    EXPECT_EQ(with->getItem(0), tree);
    EXPECT_FALSE(with->contains(outsider));
    std::unique_ptr<Tobjs> only = tree->collectDependants();
    EXPECT_EQ(only->count(), 2);
    EXPECT_FALSE(only->contains(tree));
    EXPECT_EQ(tree->dependantsAndSelf()->getItem(0), tree);
    // Mode 1 leaves the sub-items out; the marks never stay behind.
    EXPECT_EQ(tree->collectWithDependants(1)->count(), 1);
    for (int32_t i = 0; i < cs.layers->count(); ++i) EXPECT_FALSE(cs.layers->obj(i)->collectMark);
    // The free object goes to the bottom of the layers with its dependants.
    tree->relayerToHolder();
    EXPECT_EQ(cs.layers->obj(0), tree);
    EXPECT_EQ(outsider->layerIndex, 3);
    EXPECT_EQ(tree->lastOfDependants(), cs.layers->obj(2));
}

}  // namespace trevix::testing
