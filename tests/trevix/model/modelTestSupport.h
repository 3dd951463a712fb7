// Fixtures of the model tests: a started system object with the model and the stand-in parts
// and kinds installed, and helpers for bytes.
#pragma once

#include "trevix/core/coreTestSupport.h"
#include "trevix/model/modelStandIns.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

#include <string>
#include <vector>

namespace trevix::testing {

// A new empty doc that the current library holds, with the id when one is given.
inline Tfocus* adoptNewDoc(const std::string& id = {}) {
    auto made = std::make_unique<Tfocus>();
    if (!id.empty()) made->id = id;
    made->initNew(nullptr, {});
    Tfocus* doc = made.get();
    TdocLibrary::current()->adoptDoc(std::move(made));
    return doc;
}

// A started system object with the model and the stand-ins installed.
class TmodelHome : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        installModel();
        registerTestParts();
    }
    void TearDown() override {
        if (vx) stopAndDestroy();
        freeDeferredObjects();
        unregisterTestParts();
        TcoreHome::TearDown();
    }
    TdocLibrary& library() { return *TdocLibrary::current(); }
    // A new doc of the library with the id, and its file.
    Tfocus* newLibraryDoc(const std::string& id) {
        Tfocus* doc = adoptNewDoc(id);
        doc->materializeFile();
        return doc;
    }
};

// A new object of kind T added to the container.
template <class T>
T* added(TCSystem& cs) {
    auto* o = new T();
    cs.addObject(o);
    return o;
}

// A doc view that shows nothing and ignores what it is asked; a test view overrides what it needs.
class TblankView : public TdocView {
public:
    TCSystem* shownContainer() const override { return nullptr; }
    void takeRepaintFlagsFrom(TCSystem&) override {}
    void repaint() override {}
    void invalidate() override {}
    TcoRect visibleWorldRect() const override { return {}; }
    TSL* viewSignal() override { return nullptr; }
};

// Parts and kinds without a system object.
class TmodelParts : public ::testing::Test {
protected:
    void SetUp() override { registerTestParts(); }
    void TearDown() override {
        freeDeferredObjects();
        unregisterTestParts();
    }
};

// The bytes written by a writer function into a memory stream.
template <class F>
std::string bytesOf(F&& write, int32_t version = docFormatVersion) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->version = version;
    write(*f);
    TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

// An object's stream as it writes it.
template <class T>
    requires requires(T& o, TvxFile& f) { o.u_write(f); }
std::string streamOf(T& o, int32_t version = docFormatVersion) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); }, version);
}

inline std::unique_ptr<TvxFile> fileOver(const std::string& bytes, int32_t version = docFormatVersion) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    f->version = version;
    return f;
}

// Runs a popup-menu command on an object through the given signal, as the object's menu does.
inline void runCommand(T2obj& o, TSL& signal, int32_t id) {
    o.signal = &signal;
    signal.subKind = id;
    o.doCommonCmd();
}

// The captions of the history's steps, oldest first.
inline std::vector<std::string> stepCaptions() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < vx->history->stepCount(); ++i) out.push_back(vx->history->step(i)->caption);
    return out;
}

// The caption of the history's latest step; empty without steps.
inline std::string lastStepCaption() {
    const int32_t n = vx->history->stepCount();
    return n > 0 ? vx->history->step(n - 1)->caption : std::string();
}

}  // namespace trevix::testing
