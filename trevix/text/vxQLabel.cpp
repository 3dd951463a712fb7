#include "trevix/text/vxQLabel.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

namespace {

// The hit code of a label's text.
constexpr int32_t hitLabel = 502;

bool anchorHasIndex(uint8_t kind) { return kind >= 12 && kind <= 15; }
bool anchorHasPosition(uint8_t kind) { return kind == 3 || kind == 7 || kind == 11 || kind == 15; }

}  // namespace

void writeAnchor(TvxFile& f, const TlabelAnchor& a) {
    f.writeByte(a.kind);
    if (a.kind == 16) return;
    if (anchorHasIndex(a.kind)) f.writeInt32(a.index);
    if (anchorHasPosition(a.kind)) f.writeDouble(a.at);
    f.writeFields(a.side, a.flag);
    if (a.flag) f.writeDouble(a.offset);
}

void readAnchor(TvxFile& f, TlabelAnchor& a) {
    a = TlabelAnchor();
    f.readByte(a.kind);
    if (a.kind == 16) return;
    if (anchorHasIndex(a.kind)) f.readInt32(a.index);
    if (anchorHasPosition(a.kind)) f.readDouble(a.at);
    f.readFields(a.side, a.flag);
    if (a.flag) f.readDouble(a.offset);
}

// ---- TQLabel ------------------------------------------------------------------------------------

TQLabel::TQLabel(TObject* owner)
    : owner(owner), quantity(std::make_unique<TvxQ>(this)), face(std::make_unique<TfaceStyle>()) {}

TQLabel::~TQLabel() = default;

void TQLabel::read(TvxFile& f) {
    f.readByte(optionA);
    quantity->u_read(f);
    face->read(f);
    f.readByte(optionB);
}

void TQLabel::write(TvxFile& f) {
    f.writeByte(optionA);
    quantity->u_write(f);
    face->write(f);
    f.writeByte(optionB);
}

std::unique_ptr<TQLabel> TQLabel::cloneFor(TObject* newOwner) const {
    auto c = std::make_unique<TQLabel>(newOwner);
    copyTo(*c);
    return c;
}

void TQLabel::copyTo(TQLabel& target) const {
    target.optionA = optionA;
    target.optionB = optionB;
    quantity->copyTo(*target.quantity);
    face->assignTo(*target.face);
}

void TQLabel::moveTo(double x, double y) { quantity->moveTo(x, y); }
void TQLabel::moveBy(double dx, double dy) { quantity->moveBy(dx, dy); }
double TQLabel::width() const { return quantity->width; }
double TQLabel::height() const { return quantity->height; }
TcoRect TQLabel::boundsRect() const { return quantity->boundsRect(); }
void TQLabel::recalc() { quantity->recalc(); }
double TQLabel::firstAscent() const { return quantity->firstAscent(); }

void TQLabel::draw(TvxCanvas& canvas) {
    const TcoRect r = quantity->boundsRect();
    canvas.setFace(*face);
    canvas.drawFaceRect(*face, r, 0);
    quantity->drawPart(canvas);
}

bool TQLabel::hitTest(TSL& signal) {
    if (!quantity->hitTest(signal)) return false;
    signal.hitCode = hitLabel;
    return true;
}

void TQLabel::setFontSize(double size) {
    const double current = quantity->fontSize();
    if (current == 0 || current == size) return;
    quantity->scaleFonts(size / current);
}

// ---- TQLabelAtL ---------------------------------------------------------------------------------

void TQLabelAtL::read(TvxFile& f) {
    TQLabel::read(f);
    readAnchor(f, anchor);
}

void TQLabelAtL::write(TvxFile& f) {
    TQLabel::write(f);
    writeAnchor(f, anchor);
}

std::unique_ptr<TQLabel> TQLabelAtL::cloneFor(TObject* newOwner) const {
    auto c = std::make_unique<TQLabelAtL>(newOwner);
    copyTo(*c);
    return c;
}

void TQLabelAtL::copyTo(TQLabel& target) const {
    TQLabel::copyTo(target);
    if (auto* atL = dynamic_cast<TQLabelAtL*>(&target)) atL->anchor = anchor;
}

}  // namespace trevix
