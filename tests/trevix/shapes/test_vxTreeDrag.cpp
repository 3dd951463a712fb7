// Selected sub-items of a tree of items dropped at each kind of place, each drop one step of the
// doc history that steps back to the doc's file byte for byte.
#include "docHistoryHost.h"
#include "shapesTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"

#include <functional>
#include <map>

namespace trevix::testing {

using TtreeDrag = ThistoryShapesHome;

TEST_F(TtreeDrag, EachDropPlaceGivesItsTreeAndStepsBackByteExact) {
    struct Case {
        const char* what;
        std::vector<int32_t> selected;  // indices in R
        std::function<void(Tbitem& r, std::map<char, Tbitem*>& items)> drop;
        const char* caption;
        const char* rAfter;  // R's sub-items by name
        char holder;  // the tree that receives them
        const char* holderAfter;
    } cases[] = {
        {"before the first sub-item",
         {2},
         [](Tbitem& r, auto&) { r.dropIntoTree(r, nullptr, false); },
         "Move Objects in Tree",
         "cabd",
         'R',
         "cabd"},
        {"after a later sub-item",
         {0},
         [](Tbitem& r, auto& i) { r.dropIntoTree(r, i['c'], false); },
         "Move Objects in Tree",
         "bcad",
         'R',
         "bcad"},
        {"as the last child of a sibling",
         {3},
         [](Tbitem& r, auto& i) { r.dropIntoTree(*i['b'], nullptr, true); },
         "Move Objects into Tree",
         "abc",
         'b',
         "d"},
        {"onto another tree after its point",
         {1, 3},
         [](Tbitem& r, auto& i) { r.dropIntoTree(*i['S'], i['s'], false); },
         "Move Objects into Tree",
         "ac",
         'S',
         "sbdt"},
        {"out of the tree",
         {1, 2},
         [](Tbitem& r, auto&) {
             r.dropLeaveTree({9000, -6000});
         },
         "Objects leave Tree",
         "ad",
         0,
         "bc"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string id = "T" + std::string(34, '0') + std::to_string(n++);
        Tfocus& doc = *newLibraryDoc(id);
        host.doc = &doc;
        std::map<char, Tbitem*> items;
        items['R'] = newItem(doc, u"R", 1000, -1000);
        for (char c : std::string("abcd")) {
            items[c] = newItem(doc, std::u16string(1, c), 0, 0);
            items[c]->joinTree(items['R'], items['R']->lastSub());
        }
        items['S'] = newItem(doc, u"S", 6000, -1000);
        for (char c : std::string("st")) {
            items[c] = newItem(doc, std::u16string(1, c), 0, 0);
            items[c]->joinTree(items['S'], items['S']->lastSub());
        }
        doc.save();
        Tbitem& r = *items['R'];
        r.selectRange(k.selected.front(), k.selected.front(), true);
        if (k.selected.size() > 1) r.selectPair(k.selected.front(), k.selected.back());
        TSL sl(nullptr);
        r.signal = &sl;
        host.recordedBytes.clear();
        k.drop(r, items);
        // Stepping back earlier dropped the forward steps: this drop's step is the last.
        const int32_t steps = vx->history->stepCount();
        ASSERT_GE(steps, 1);
        EXPECT_EQ(vx->history->step(steps - 1)->caption, k.caption);
        auto names = [&](TosTree& t) {
            std::string out;
            for (int32_t i = 0; i < t.subCount(); ++i)
                out += static_cast<char>(textOf(*static_cast<Tbitem*>(t.sub(i))).text[0]);
            return out;
        };
        EXPECT_EQ(names(r), k.rAfter);
        TosTree* holder = k.holder ? static_cast<TosTree*>(items[k.holder]) : dynamic_cast<TosTree*>(sl.target);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(names(*holder), k.holderAfter);
        expectStepBackRestores(doc);
        host.doc = nullptr;
    }
}

}  // namespace trevix::testing
