// Fixtures of the shape tests: the model's stand-in parts, with parts that have boxes for the
// list marker, the symbol and the tick, a stand-in image part, and the shape classes installed.
#pragma once

#include "trevix/core/drawTestSupport.h"
#include "trevix/model/modelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/shapes/vxFrames.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"

namespace trevix::testing {

// A canvas that only answers its resolution, for the flattening of curves.
struct TscaleCanvas : TvxCanvasBase {
    double ppu;
    explicit TscaleCanvas(double pixelsPerUnit) : ppu(pixelsPerUnit) {}
    double pixelsPerUnit() const override { return ppu; }
    double worldLenMaxToDeviceF(double len) const override { return len * ppu; }
};

// A free curve of the form through the points, added to cs.
inline TgeFreeCurve* curveIn(TCSystem& cs, uint8_t form, bool closed, const TcoPointArray& pts) {
    auto* c = new TgeFreeCurve();
    cs.addObject(c);
    c->setFromPoints(form, pts, nullptr, closed);
    c->pointsChanged();
    return c;
}

// The bytes of the doc's file.
inline std::string writtenDocBytes(Tfocus& doc) {
    auto f = TvxFile::createMemory();
    doc.writeTo(*f);
    return bytesOf(static_cast<const TvxFile&>(*f));
}

// The doc's bytes, read again into again, which writes the same bytes.
inline std::string expectDocRoundTrip(Tfocus& doc, Tfocus& again) {
    const std::string bytes = writtenDocBytes(doc);
    again.readFrom(*fileOver(bytes));
    EXPECT_EQ(writtenDocBytes(again), bytes);
    return bytes;
}

inline void registerShapeStandIns() {
    registerTestParts();
    for (TpartKind k : {TpartKind::marker, TpartKind::symbol, TpartKind::tick})
        registerPartMaker(k, [](TObject*, int32_t) { return std::make_unique<TtestBoxPart>(); });
    registerPartMaker(TpartKind::image, [](TObject*, int32_t) { return std::make_unique<TtestImage>(); });
    installShapes();
}

// The bytes that a writer function writes into a doc file (exports write their text this way).
inline std::string written(const std::function<void(TvxFile&)>& write) {
    auto f = newFile(docFormatVersion);
    write(*f);
    return bytesOf(static_cast<const TvxFile&>(*f));
}

// Parts and kinds without a system object.
class TshapesParts : public ::testing::Test {
protected:
    void SetUp() override { registerShapeStandIns(); }
    void TearDown() override {
        freeDeferredObjects();
        unregisterTestParts();
    }
};

// A started system object with the model, the stand-ins and the shapes installed.
class TshapesHome : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        registerShapeStandIns();
    }
};

// The stand-in text part of an item, with a size.
inline TtestText& textOf(Tbitem& item) { return static_cast<TtestText&>(*item.quantity); }

inline void setTextSize(Tbitem& item, double w, double h) {
    textOf(item).width = w;
    textOf(item).height = h;
}

inline TtestImage& giveImage(Tbitem& item, double w, double h) {
    item.newImagePart();
    item.image->width = w;
    item.image->height = h;
    return static_cast<TtestImage&>(*item.image);
}

}  // namespace trevix::testing
