// The model box the API tests draw around their scenes.
#pragma once

#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneCfg.h"

namespace apitest {

using namespace vorx;

// A model box over (-1, -1, -1) .. (1, 1, 1) in the default colours; the caller owns it.
inline tbboxNode* unitModelBox() {
    tbboxNode* box = tbboxNode::create("refBox0");
    TBox3DDouble dataBox;
    dataBox[0] = {-1, -1, -1};
    dataBox[1] = {1, 1, 1};
    box->setBox(dataBox, defaultBoxColors);
    return box;
}

}  // namespace apitest
