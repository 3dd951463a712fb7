#include "trevix/charts/vxSubPlot.h"

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

TsubPlot::TsubPlot(TsubPlots* list)
    : owner(list),
      fitlets(std::make_unique<TplotFitlets>(this)),
      face(std::make_unique<TfaceStyle>()),
      pointSymbol(std::make_unique<TplotPntSym>()),
      labels(std::make_unique<TpntLblCfg>()),
      rangeSymbol(std::make_unique<TplotFuzSym>()),
      overrides(std::make_unique<TspOverrides>()) {
    face->fill->setColor(0xFFC0C0C0);
}

TsubPlot::~TsubPlot() = default;

void TsubPlot::assign(const TsubPlot& src) {
    if (&src == this) return;
    byteA = src.byteA;
    fitlets->assign(*src.fitlets);
    byteB = src.byteB;
    name = src.name;
    shown = src.shown;
    face->assignFrom(src.face.get());
    byteC = src.byteC;
    pointSymbol->assign(*src.pointSymbol);
    labels->assign(*src.labels);
    rangeSymbol->assign(*src.rangeSymbol);
    overrides->assignFrom(*src.overrides);
}

void TsubPlot::readFrom(TvxFile& f) {
    int32_t spare = 0;
    f.readInt32(spare);
    f.readByte(byteA);
    fitlets->read(f);
    f.readByte(byteB);
    f.readCompactUnicodeChars(name);
    f.readBool(shown);
    face->read(f);
    f.readByte(byteC);
    pointSymbol->read(f);
    uint8_t marker = 0;
    f.readByte(marker);
    labels->read(f);
    rangeSymbol->read(f);
    f.readByte(marker);
    overrides->readFrom(f);
}

void TsubPlot::writeTo(TvxFile& f) const {
    f.writeInt32(0);
    f.writeByte(byteA);
    fitlets->write(f);
    f.writeByte(byteB);
    f.writeCompactUnicodeChars(name);
    f.writeBool(shown);
    face->write(f);
    f.writeByte(byteC);
    pointSymbol->write(f);
    f.writeByte(1);
    labels->write(f);
    rangeSymbol->write(f);
    f.writeByte(0);
    overrides->writeTo(f);
}

void TsubPlot::applyStyle(TchDrawer& drawer) const {
    if (!shown) return;
    drawer.setFill(face->fill.get());
    drawer.setPen(face->pen.get());
}

int32_t TsubPlot::index() const { return owner ? owner->indexOf(this) : -1; }
TfillStyle* TsubPlot::fill() const { return face->fill.get(); }
TpenStyle* TsubPlot::pen() const { return face->pen.get(); }

bool TsubPlot::fillColorsVary() const {
    auto* o = static_cast<TspOverride*>(overrides->find(TspoFillColors::id));
    return o && o->on;
}

void TsubPlot::setFillColorsVary(bool on) {
    if (!on) {
        overrides->removeById(TspoFillColors::id);
        return;
    }
    auto* o = static_cast<TspOverride*>(overrides->findOrAdd(TspoFillColors::id));
    o->scope = 0;
    o->on = true;
}

bool TsubPlot::penColorsVary() const {
    auto* o = static_cast<TspOverride*>(overrides->find(TspoPenColors::id));
    return o && o->on;
}

Tcolor32 TsubPlot::colorOverride(int32_t id) const {
    auto* o = static_cast<TspoColor*>(overrides->find(id));
    return o ? static_cast<Tcolor32>(o->color) : 0;
}

void TsubPlot::setColorOverride(int32_t id, Tcolor32 c) {
    if (c == 0) {
        overrides->removeById(id);
        return;
    }
    static_cast<TspoColor*>(overrides->findOrAdd(id))->color = static_cast<int32_t>(c);
}

Tcolor32 TsubPlot::backFillColor() const { return colorOverride(TspoBackFillColor::id); }
void TsubPlot::setBackFillColor(Tcolor32 c) { setColorOverride(TspoBackFillColor::id, c); }
Tcolor32 TsubPlot::backPenColor() const { return colorOverride(TspoBackPenColor::id); }
void TsubPlot::setBackPenColor(Tcolor32 c) { setColorOverride(TspoBackPenColor::id, c); }

TgridDelta TsubPlot::gridDelta(int32_t id) const {
    auto* o = static_cast<TspoPenGridDelta*>(overrides->find(id));
    return o ? TgridDelta{o->mode, o->delta} : TspoPenGridDelta::emptyDelta();
}

void TsubPlot::setGridDelta(int32_t id, uint8_t mode, float delta) {
    if (std::fabs(delta) < 1e-7) {
        overrides->removeById(id);
        return;
    }
    auto* o = static_cast<TspoPenGridDelta*>(overrides->findOrAdd(id));
    o->mode = mode;
    o->delta = delta;
}

TgridDelta TsubPlot::gridDelta0() const { return gridDelta(TspoPenGridDelta0::id); }
void TsubPlot::setGridDelta0(uint8_t mode, float delta) { setGridDelta(TspoPenGridDelta0::id, mode, delta); }
TgridDelta TsubPlot::gridDelta1() const { return gridDelta(TspoPenGridDelta1::id); }
void TsubPlot::setGridDelta1(uint8_t mode, float delta) { setGridDelta(TspoPenGridDelta1::id, mode, delta); }

uint8_t TsubPlot::faceOffset(int32_t point) const {
    auto* o = static_cast<TspoVFaceOffsets*>(overrides->find(TspoVFaceOffsets::id));
    if (!o) return 0;
    const int32_t i = o->indexOfKey(point);
    return i < 0 ? 0 : o->list[size_t(i)].value;
}

void TsubPlot::setFaceOffset(int32_t point, uint8_t value) {
    auto* o = static_cast<TspoVFaceOffsets*>(overrides->find(TspoVFaceOffsets::id));
    if (!o) {
        if (value == 0) return;
        o = static_cast<TspoVFaceOffsets*>(overrides->findOrAdd(TspoVFaceOffsets::id));
    }
    o->scope = 2;
    const int32_t i = o->indexOfKey(point);
    if (i >= 0) {
        if (value == 0) {
            o->list.erase(o->list.begin() + i);
            if (o->list.empty()) overrides->removeById(TspoVFaceOffsets::id);
        } else {
            o->list[size_t(i)].value = value;
        }
    } else if (value != 0) {
        o->list.push_back({point, value});
    }
}

void TsubPlot::trimFaceOffsets(int32_t maxPoint) {
    auto* o = static_cast<TspoVFaceOffsets*>(overrides->find(TspoVFaceOffsets::id));
    if (!o) return;
    if (maxPoint < 0) o->list.clear();
    for (int32_t i = static_cast<int32_t>(o->list.size()) - 1; i >= 0; --i)
        if (o->list[size_t(i)].key > maxPoint || o->list[size_t(i)].value == 0) o->list.erase(o->list.begin() + i);
    if (o->list.empty()) overrides->removeById(TspoVFaceOffsets::id);
}

// ---- list --------------------------------------------------------------------------------------

TsubPlots::TsubPlots() : broadcaster_(std::make_unique<TvxBroadcaster>()) {}

TsubPlots::~TsubPlots() {
    broadcaster_.reset();
    items_.clear();
}

void TsubPlots::assignFrom(const TsubPlots& src) {
    if (&src == this) return;
    items_.clear();
    for (auto& sp : src.items_) addNew()->assign(*sp);
}

void TsubPlots::readFrom(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    if (n < 0) n = 0;
    // A sub-plot record takes at least 20 bytes.
    requireBytes(f, int64_t(n) * 20);
    items_.clear();
    for (int32_t i = 0; i < n; ++i) addNew()->readFrom(f);
}

void TsubPlots::writeTo(TvxFile& f) const {
    f.writeInt32(count());
    for (auto& sp : items_) sp->writeTo(f);
}

TsubPlot* TsubPlots::add(std::unique_ptr<TsubPlot> sp) {
    sp->owner = this;
    items_.push_back(std::move(sp));
    return items_.back().get();
}

void TsubPlots::deleteAt(int32_t i) {
    if (i >= 0 && i < count()) items_.erase(items_.begin() + i);
}

int32_t TsubPlots::indexOf(const TsubPlot* sp) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[size_t(i)].get() == sp) return i;
    return -1;
}

}  // namespace trevix
