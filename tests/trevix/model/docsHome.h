// A started system object with the model, the shapes, the text and the image parts installed:
// the home of tests that build docs of items and pictures.
#pragma once

#include "trevix/core/coreTestSupport.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

class TdocsHome : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        installModel();
        installShapes();
        installText();
        installImageParts();
        startTvx();
    }
    void TearDown() override {
        stopAndDestroy();
        freeDeferredObjects();
        TcoreHome::TearDown();
    }
};

}  // namespace trevix::testing
