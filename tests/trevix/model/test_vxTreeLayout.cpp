// Sub-items laid out below their tree: one under the other, indented, with gaps that collapse
// into one another, and the tree's box grown around them.
#include "modelTestSupport.h"
#include "treeStandIns.h"

#include "trevix/foundation/vxSysBase.h"

#include <map>

namespace trevix::testing {

namespace {

// A tree written as "R(a,b-(c,d),e0)": a name of one letter, then its flags ('-' collapsed, '0'
// an empty own content, 'p' a placeholder), then its sub-items in brackets.
class TtreeBuilder {
public:
    explicit TtreeBuilder(TCSystem& cs) : cs_(cs) {}
    TtestNode* build(const std::string& text) {
        pos_ = 0;
        text_ = text;
        return node();
    }
    TtestNode* operator[](char name) { return nodes_.at(name); }

private:
    TtestNode* node() {
        auto* n = placed<TtestNode>(cs_, 5000, 5000);
        const char name = text_[pos_++];
        nodes_[name] = n;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '-')
                n->expanded = false;
            else if (c == '0')
                n->contentW = n->contentH = 0;
            else if (c == 'p')
                n->placeholder = true;
            else
                break;
        }
        if (pos_ < text_.size() && text_[pos_] == '(') {
            do {
                ++pos_;
                node()->enterTree(n, -1);
            } while (text_[pos_] == ',');
            ++pos_;  // ')'
        }
        return n;
    }
    TCSystem& cs_;
    std::string text_;
    size_t pos_ = 0;
    std::map<char, TtestNode*> nodes_;
};

struct Place {
    char name;
    double left, top, bottom, right;
};

}  // namespace

using TtreeLayout = TmodelParts;

// Indent 600 everywhere; the gap unit 0.6 mm (90), the gap below the sub-items 0.8 mm (120).
TEST_F(TtreeLayout, TreesOfEachShapeGiveTheirPositions) {
    struct Case {
        const char* what;
        const char* tree;
        std::vector<Place> places;
    } cases[] = {
        {"wide",
         "R(a,b,c)",
         {{'a', 600, -390, -690, 1200},
          {'b', 600, -780, -1080, 1200},
          {'c', 600, -1170, -1470, 1200},
          {'R', 0, 0, -1590, 1200}}},
        // The inner tree is the last of its parent and ends in an expanded tree: no gap of its own.
        {"deep",
         "R(a(b(c)))",
         {{'a', 600, -390, -1590, 2400},
          {'b', 1200, -780, -1590, 2400},
          {'c', 1800, -1170, -1470, 2400},
          {'R', 0, 0, -1710, 2400}}},
        // A collapsed branch keeps its own box; its sub-items stay where they were.
        {"collapsed branch",
         "R(a-(b,c),d)",
         {{'a', 600, -390, -690, 1200},
          {'b', 5000, 5000, 4700, 5600},
          {'d', 600, -780, -1080, 1200},
          {'R', 0, 0, -1200, 1200}}},
        {"empty items",
         "R(e0,a,f0)",
         {{'e', 600, -390, -390, 600},
          {'a', 600, -480, -780, 1200},
          {'f', 600, -870, -870, 600},
          {'R', 0, 0, -990, 1200}}},
        // A placeholder without sub-items, at any depth, reaches the root's right edge.
        {"placeholders",
         "R(a(b(c)),p0p,q(s0p))",
         {{'c', 1800, -1170, -1470, 2400}, {'p', 600, -1800, -1800, 2400}, {'s', 1200, -2280, -2280, 2400}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCSystem cs;
        TtreeBuilder b(cs);
        TtestNode* root = b.build(k.tree);
        root->left = 0;
        root->top = 0;
        root->boxChanged = 1;
        root->recalc();
        for (const Place& p : k.places) {
            SCOPED_TRACE(std::string(1, p.name));
            T2obj* o = b[p.name];
            EXPECT_NEAR(o->left, p.left, 1e-6);
            EXPECT_NEAR(o->top, p.top, 1e-6);
            EXPECT_NEAR(o->bottom(), p.bottom, 1e-6);
            EXPECT_NEAR(o->right(), p.right, 1e-6);
        }
    }
}

// The spacings of the tree and of its sub-items: set gaps in half millimetres, sub-item steps
// of 0.3 mm where only the larger of two neighbours' gaps counts, an indent below 8 pt, and the
// 1 mm gap unit of a doc whose tree spacing mode is 1.
TEST_F(TtreeLayout, GapsCollapseAndSettingsChangeThem) {
    const double pt8 = 8 * TvxSysBase::unitsPerPt;
    struct Case {
        const char* what;
        std::function<void(TtestNode& r, TtestNode& a, TtestNode& b)> set;
        bool inDoc;
        double aTop, bTop, rBottom, aLeft;
    } cases[] = {
        {"defaults", [](TtestNode&, TtestNode&, TtestNode&) {}, false, -390, -780, -1200, 600},
        {"gap above 2 mm", [](TtestNode& r, TtestNode&, TtestNode&) { r.setGapAboveSubs(2); }, false, -600, -990, -1410,
         600},
        {"gap below 1.5 mm", [](TtestNode& r, TtestNode&, TtestNode&) { r.setGapBelowSubs(1.5); }, false, -390, -780,
         -1305, 600},
        {"1.2 mm after a beats 0.3 mm before b",
         [](TtestNode&, TtestNode& a, TtestNode& b) {
             a.spaceAfterSteps = 4;
             b.spaceBeforeSteps = 1;
         },
         false, -390, -870, -1290, 600},
        {"indent 0 still 8 pt", [](TtestNode& r, TtestNode&, TtestNode&) { r.setIndent(0); }, false, -390, -780, -1200,
         pt8},
        {"tree spacing mode 1", [](TtestNode&, TtestNode&, TtestNode&) {}, true, -450, -900, -1320, 600},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Tfocus doc;
        TCSystem plain;
        TCSystem& cs = k.inDoc ? static_cast<TCSystem&>(doc) : plain;
        doc.treeSpacingMode = 1;
        TtreeBuilder b(cs);
        TtestNode* r = b.build("R(a,b)");
        k.set(*r, *b['a'], *b['b']);
        r->left = 0;
        r->top = 0;
        r->boxChanged = 1;
        r->recalc();
        EXPECT_NEAR(b['a']->top, k.aTop, 1e-6);
        EXPECT_NEAR(b['b']->top, k.bTop, 1e-6);
        EXPECT_NEAR(r->bottom(), k.rBottom, 1e-6);
        EXPECT_NEAR(b['a']->left, k.aLeft, 1e-6);
    }
}

}  // namespace trevix::testing
