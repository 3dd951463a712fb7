#include "trevix/charts/vxChMarks.h"

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

void setFaceFill(TfaceStyle& face, Tcolor32 color) {
    face.fill = color ? TfillStyle::createColor(color) : TfillStyle::createNone();
}

}  // namespace

// ---- common marks ------------------------------------------------------------------------------

TchBasicMarks::TchBasicMarks(TvxChart* owner)
    : TchTextElement(owner),
      font(std::make_unique<TchFont>()),
      face(std::make_unique<TfaceStyle>()),
      leaderPen(TpenStyle::create()),
      leaderArrow(std::make_unique<TchArrow>(owner)) {
    face->pen = TpenStyle::createNone();
    setFaceFill(*face, 0xFFFFFFFF);
    visible = true;
}

TchBasicMarks::~TchBasicMarks() = default;

void TchBasicMarks::read(TvxFile& f) {
    uint8_t version = 0;
    f.readByte(version);
    f.readSingle(distance);
    readLblFormat(f, content);
    f.readBool(autoCaption);
    font->read(f);
    f.readByte(spareFlag);
    f.readSingle(labelAngle);
    f.readByte(shape);
    face->read(f);
    f.readByte(linkKind);
    if (linkKind == 1) {
        leaderPen->read(f);
        leaderArrow->read(f);
    }
}

void TchBasicMarks::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeSingle(distance);
    writeLblFormat(f, content);
    f.writeBool(autoCaption);
    font->write(f);
    f.writeByte(spareFlag);
    f.writeSingle(labelAngle);
    f.writeByte(shape);
    face->write(f);
    f.writeByte(linkKind);
    if (linkKind == 1) {
        leaderPen->write(f);
        leaderArrow->write(f);
    }
}

void TchBasicMarks::assign(const TchElement& src) {
    TchTextElement::assign(src);
    auto* m = dynamic_cast<const TchBasicMarks*>(&src);
    if (!m) return;
    autoMargins = m->autoMargins;
    distance = m->distance;
    copyLblFormat(content, m->content);
    autoCaption = m->autoCaption;
    m->font->assignTo(*font);
    labelAngle = m->labelAngle;
    angleOffset = m->angleOffset;
    m->face->assignTo(*face);
    m->leaderPen->assignTo(*leaderPen);
    leaderArrow->assign(*m->leaderArrow);
}

const TpenStyle* TchBasicMarks::framePen() const { return face->pen.get(); }
const TfillStyle* TchBasicMarks::labelFill() const { return face->fill.get(); }
const TvxFont* TchBasicMarks::labelFont() const { return font.get(); }

void TchBasicMarks::drawLink(TchDrawer& drawer, const TcoP& anchor, const TcoP& linkEnd) {
    TchTextElement::drawLink(drawer, anchor, linkEnd);
    const double direction = -std::atan2(anchor.y - linkEnd.y, anchor.x - linkEnd.x);
    leaderArrow->draw(drawer, anchor, direction, leaderPen.get());
}

TcoP TchBasicMarks::labelOffset(TchDrawer& drawer, const TUnicodeCharArray& text) {
    const TcoP size = labelSize(drawer, text);
    return {distance + 0.5 * size.x, distance + 0.5 * size.y};
}

void TchBasicMarks::setContentKind(uint8_t kind) {
    if (kind == content.kind) return;
    content = makeLblFormat(kind);
    changed(this);
}

// ---- axis marks --------------------------------------------------------------------------------

TchaxBasicMarks::TchaxBasicMarks(TvxChart* owner)
    : TchBasicMarks(owner), ownSource_(std::make_unique<TintervalAxisSrc>(owner)) {
    auto onChange = [this](TObject*) { changed(this); };
    refListener_ = std::make_unique<TvxListener>(reinterpret_cast<void**>(&valueSourceRef_), onChange);
    ownListener_ = std::make_unique<TvxListener>(nullptr, onChange);
    ownSource_->broadcaster()->addListener(ownListener_.get());
    face->fill = TfillStyle::createNone();
    content = makeLblFormat(4);
    content.digits = -1;
    content.extra = 1;
    distance = float(TvxSysBase::thinPenWidth);
}

TchaxBasicMarks::~TchaxBasicMarks() {
    refListener_.reset();
    ownListener_.reset();
    ownSource_.reset();
}

void TchaxBasicMarks::read(TvxFile& f) {
    TchBasicMarks::read(f);
    f.readBool(visible);
    f.readByte(autoMargins);
    f.readByte(overlapPolicy);
    int32_t id = 0;
    f.readInt32(id);
    if (id != TintervalAxisSrc::classIdValue) throw TvxException(unknownClassIdText);
    ownSource_->read(f);
}

void TchaxBasicMarks::write(TvxFile& f) const {
    TchBasicMarks::write(f);
    f.writeBool(visible);
    f.writeByte(autoMargins);
    f.writeByte(overlapPolicy);
    ownSource_->write(f);
}

void TchaxBasicMarks::assign(const TchElement& src) {
    TchBasicMarks::assign(src);
    if (auto* m = dynamic_cast<const TchaxBasicMarks*>(&src)) ownSource_->assign(*m->ownSource_);
}

TdataSrc* TchaxBasicMarks::valueSource() const {
    return valueSourceRef_ ? valueSourceRef_ : static_cast<TdataSrc*>(ownSource_.get());
}

void TchaxBasicMarks::setValueSource(TdataSrc* src) {
    if (refListener_->broadcaster()) refListener_->broadcaster()->removeListener(refListener_.get());
    valueSourceRef_ = src;
    if (src) src->broadcaster()->addListener(refListener_.get());
}

bool TchaxBasicMarks::labelsHidden() const { return font->color == 0; }

void TchaxBasicMarks::setLabelsHidden(bool hide) {
    if (hide == labelsHidden()) return;
    font->color = hide ? 0 : 0xFF000000;
    changed(this);
}

double TchaxBasicMarks::measureLabels(TchDrawer& drawer, bool vertical, const TchValueTextArray& ticks,
                                      double extra) {
    if (!visible || labelsHidden()) return 0;
    double largest = 0;
    for (const TchValueText& t : ticks) {
        const TcoP size = labelSize(drawer, t.text);
        largest = std::max(largest, vertical ? size.y : size.x);
    }
    return largest != 0 ? largest + distance + extra : 0;
}

TchaxMarks::TchaxMarks(TvxChart* owner) : TchaxBasicMarks(owner), valueRange(std::make_unique<TchRange>(owner)) {
    ownSource().stepCfg().setMajorPreset(1, 5);
}

TchaxMarks::~TchaxMarks() = default;

void TchaxMarks::read(TvxFile& f) {
    TchaxBasicMarks::read(f);
    f.readBool(limitStepByData);
    valueRange->read(f);
}

void TchaxMarks::write(TvxFile& f) const {
    TchaxBasicMarks::write(f);
    f.writeBool(limitStepByData);
    valueRange->write(f);
}

void TchaxMarks::assign(const TchElement& src) {
    TchaxBasicMarks::assign(src);
    if (auto* m = dynamic_cast<const TchaxMarks*>(&src)) {
        limitStepByData = m->limitStepByData;
        valueRange->assign(*m->valueRange);
    }
}

TchaxMinorMarks::TchaxMinorMarks(TvxChart* owner) : TchaxBasicMarks(owner) {
    ownSource().stepCfg().setMinorPreset(1, 0);
    content = lblFormatNone();
}

// ---- titles and point labels -------------------------------------------------------------------

TchaxTitle::TchaxTitle(TvxChart* owner) : TchBasicMarks(owner) {
    distance = 150.0f;
    face->fill = TfillStyle::createNone();
}

void TchaxTitle::read(TvxFile& f) {
    TchBasicMarks::read(f);
    f.readByte(captionShown);
    if (!autoCaption) f.readCompactUnicodeChars(caption);
}

void TchaxTitle::write(TvxFile& f) const {
    TchBasicMarks::write(f);
    f.writeByte(captionShown);
    if (!autoCaption) f.writeCompactUnicodeChars(caption);
}

void TchaxTitle::assign(const TchElement& src) {
    TchBasicMarks::assign(src);
    if (auto* t = dynamic_cast<const TchaxTitle*>(&src)) {
        captionShown = t->captionShown;
        caption = t->caption;
    }
}

void TchaxTitle::setCaption(const TUnicodeCharArray& text) {
    caption = text;
    captionShown = text.empty() ? 0 : 1;
}

TpntLblCfg::TpntLblCfg(TvxChart* owner) : TchBasicMarks(owner) {
    distance = 300.0f;
    content = makeLblFormat(6);
    setFaceFill(*face, 0xFFFFFF00);
}

void TpntLblCfg::read(TvxFile& f) {
    TchBasicMarks::read(f);
    f.readByte(position);
    f.readByte(autoMargins);
    f.readByte(overlapPolicy);
}

void TpntLblCfg::write(TvxFile& f) const {
    TchBasicMarks::write(f);
    f.writeByte(position);
    f.writeByte(autoMargins);
    f.writeByte(overlapPolicy);
}

void TpntLblCfg::assign(const TchElement& src) {
    TchBasicMarks::assign(src);
    if (auto* p = dynamic_cast<const TpntLblCfg*>(&src)) position = p->position;
}

// ---- stripes -----------------------------------------------------------------------------------

TchStripe::TchStripe(TObject* owner)
    : owner(owner), fill(TfillStyle::createColor(0xFFFFFFFF)), pen(TpenStyle::createNone()) {}

TchStripe::~TchStripe() = default;

void TchStripe::applyTo(TchDrawer& drawer) const {
    drawer.setFill(fill.get());
    drawer.setPen(pen.get());
}

void TchStripes::read(TvxFile& f) {
    int16_t unused = 0;
    f.readSmallInt(unused);
}

void TchStripes::write(TvxFile& f) const { f.writeSmallInt(0); }

void TchStripes::copyFrom(const TchStripes& other) {
    items_.clear();
    for (int32_t i = 0; i < other.count(); ++i) add(std::make_unique<TchStripe>());
}

TchStripe* TchStripes::add(std::unique_ptr<TchStripe> s) {
    items_.push_back(std::move(s));
    return items_.back().get();
}

TchStripe* TchStripes::stripeFor(int64_t index) const {
    int64_t total = 0;
    for (auto& s : items_) total += s->weight;
    if (total <= 0) return nullptr;
    int64_t k = index % total;
    if (k < 0) k += total;
    int64_t run = 0;
    for (auto& s : items_) {
        run += s->weight;
        if (k < run) return s.get();
    }
    return nullptr;
}

void TchStripes::applyStripe(TchDrawer& drawer, int64_t index) const {
    if (TchStripe* s = stripeFor(index)) s->applyTo(drawer);
}

}  // namespace trevix
