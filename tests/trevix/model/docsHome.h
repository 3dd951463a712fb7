// The homes of tests that build docs of items and pictures: the model, the shapes and the text
// installed, with or without a started system object, and with the real parts in place of the
// model's stand-ins.
#pragma once

#include "trevix/core/coreTestSupport.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <vector>

namespace trevix::testing {

using TpartsInstaller = void (*)();

inline void installTextParts() {
    installModel();
    installShapes();
    installText();
}

// The model, the shapes and the text, without a system object.
class TtextParts : public ::testing::Test {
protected:
    void SetUp() override { installTextParts(); }
    void TearDown() override { freeDeferredObjects(); }
};

// A started system object with the model, the shapes, the text and the parts of the given
// installers.
class TtextHome : public TcoreHome {
protected:
    TtextHome() = default;
    explicit TtextHome(std::vector<TpartsInstaller> moreParts) : moreParts(std::move(moreParts)) {}
    void SetUp() override {
        TcoreHome::SetUp();
        installTextParts();
        for (TpartsInstaller install : moreParts) install();
        startTvx();
    }
    void TearDown() override {
        if (vx) stopAndDestroy();
        freeDeferredObjects();
        TcoreHome::TearDown();
    }

private:
    std::vector<TpartsInstaller> moreParts;
};

// With the image parts too.
class TdocsHome : public TtextHome {
protected:
    TdocsHome() : TtextHome({installImageParts}) {}
};

// A started system object with the real shapes and text, and the parts of the given installers,
// in place of the model's stand-ins; with a history when asked, and a new doc of the library in
// doc unless told not to make one.
class TrealPartsHome : public TmodelHome {
protected:
    struct Toptions {
        std::vector<TpartsInstaller> moreParts;
        bool history = false;
        bool newDoc = true;
    };
    TrealPartsHome() = default;
    explicit TrealPartsHome(Toptions options) : options(std::move(options)) {}
    void SetUp() override {
        TmodelHome::SetUp();
        unregisterTestParts();
        installShapes();
        installText();
        for (auto install : options.moreParts) install();
        startTvx();
        if (options.history && !vx->history) vx->historyStart();
        if (options.newDoc) doc = adoptNewDoc();
    }

    Tfocus* doc = nullptr;

private:
    Toptions options;
};

}  // namespace trevix::testing
