// A structured object with a fixed own content, for the tree tests and the tree benchmark: it
// lays out its sub-items below that content whenever it is recalculated.
#pragma once

#include "trevix/canvas/vxFillStyle.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/model/vxOsTree.h"

namespace trevix::testing {

class TtestNode : public TosTree {
public:
    double contentW = 600;
    double contentH = 300;
    bool placeholder = false;
    int32_t faceFill = 0;  // the fill a new sub-object took from its tree

    TtestNode() { indent = 600; }
    int32_t u_classid() override { return classId::item; }
    std::string typeCaption() const override { return "Item"; }
    bool canBeTreeItem() const override { return true; }
    bool canBeCellContent() const override { return true; }
    bool isPlaceholder() override { return placeholder; }
    double ownContentBottom() override { return top - contentH; }
    void takeFaceFill(const TfillStyle& fill) override { faceFill = static_cast<int32_t>(fill.color); }
    std::unique_ptr<Tdim> u_createCopy() override {
        auto c = std::make_unique<TtestNode>();
        copyTo(*c);
        c->contentW = contentW;
        c->contentH = contentH;
        return c;
    }
    void recalc() override {
        if (boxChanged == 0) return;
        width = contentW;
        height = contentH;
        layoutSubs();
        boxChanged = 0;
    }
};

}  // namespace trevix::testing
