// The metafile picture of formulas.
#include "trevix/figures/vxEmf.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/gdi/winMetafile.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/deviceContext.h"

namespace trevix {

TvxEmf::TvxEmf() { initBox(); }

TvxEmf::~TvxEmf() = default;

void TvxEmf::initBox() {
    T2dim::initBox();
    scale_ = -1;
}

void TvxEmf::readBox(TvxFile& f) {
    T2dim::readBox(f);
    f.readDouble(scale_);
}

void TvxEmf::writeBox(TvxFile& f) {
    T2dim::writeBox(f);
    f.writeDouble(scale_);
}

void TvxEmf::copyBox(const T2dim& other) {
    T2dim::copyBox(other);
    if (auto* o = dynamic_cast<const TvxEmf*>(&other)) scale_ = o->scale_;
}

void TvxEmf::u_read(TvxFile& f) {
    readBox(f);
    uint32_t tag = 0;
    f.readUInt32(tag);
    if (tag == emfRecordEmpty) return;
    if (tag == emfRecordWmf) {
        std::array<int32_t, 4> header{static_cast<int32_t>(emfRecordWmf), 0, 0, 0};
        f.readInt32(header[1]);
        f.readInt32(header[2]);
        f.readInt32(header[3]);
        std::string bits;
        f.readString(bits);
        // The picture is rebuilt from the Windows metafile source: the extents of the isotropic
        // and anisotropic modes give its frame in 0.01 mm, other modes take it from the source.
        const bool sized = (header[1] == 7 || header[1] == 8) && header[2] > 0 && header[3] > 0;
        std::shared_ptr<const EnhMetafile> emf = wmfToEmf(reinterpret_cast<const uint8_t*>(bits.data()), bits.size(),
                                                          sized ? header[2] : 0, sized ? header[3] : 0);
        if (emf) metafile.setHandle(std::move(emf));
        if (keepWmf) {
            wmfHeader = header;
            wmfBits = std::move(bits);
        }
        boxChanged = metafile.empty() ? 0 : 1;
        return;
    }
    TStream* s = f.stream();
    if (!s) return;
    s->seek(-4, TSeekOrigin::soCurrent);
    try {
        metafile.readData(*s);
    } catch (const EInvalidGraphic& e) {
        // A damaged picture leaves the formula without one; the doc's reader reports it.
        metafile.assign(nullptr);
        wmfBits.clear();
        throw TvxException(e.what());
    } catch (const EStreamError& e) {
        // So does one whose record ends early.
        metafile.assign(nullptr);
        wmfBits.clear();
        throw TvxException(e.what());
    }
    wmfBits.clear();
    boxChanged = 1;
}

void TvxEmf::u_write(TvxFile& f) {
    writeBox(f);
    if (keepWmf && !wmfBits.empty()) {
        f.writeUInt32(emfRecordWmf);
        f.writeInt32(wmfHeader[1]);
        f.writeInt32(wmfHeader[2]);
        f.writeInt32(wmfHeader[3]);
        f.writeString(wmfBits);
        return;
    }
    TMemoryStream data;
    if (!metafile.empty()) metafile.writeData(data);
    if (data.byteCount() == 0 || !f.stream()) {
        f.writeUInt32(emfRecordEmpty);
        return;
    }
    f.writeBlock(data.memory(), data.byteCount());
}

double TvxEmf::naturalWidth() const {
    return metafile.empty() ? 0 : metafile.frameWidth() * 0.01 * TvxSysBase::unitsPerMm;
}

double TvxEmf::naturalHeight() const {
    return metafile.empty() ? 0 : metafile.frameHeight() * 0.01 * TvxSysBase::unitsPerMm;
}

bool TvxEmf::isUnusable() const { return metafile.empty() || metafile.frameWidth() == 0 || metafile.frameHeight() == 0; }

void TvxEmf::recalc() {
    if (!boxChanged) return;
    width = naturalWidth() * scale_;
    height = naturalHeight() * scale_;
    boxChanged = 0;
}

void TvxEmf::setScale(double s) {
    scale_ = s;
    if ((s > 0 || std::isnan(s)) && !isUnusable()) {
        boxChanged = 1;
        recalc();
    }
}

void TvxEmf::setWidth(double w) {
    scale_ = isUnusable() || !(w > 0) ? 1 : w / naturalWidth();
    boxChanged = 1;
    recalc();
}

void TvxEmf::setHeight(double h) {
    scale_ = isUnusable() || !(h > 0) ? 1 : h / naturalHeight();
    boxChanged = 1;
    recalc();
}

double TvxEmf::aspect() const {
    if (isUnusable()) return 1;
    const double a = std::fabs(static_cast<double>(metafile.frameWidth()) / metafile.frameHeight());
    return std::isfinite(a) ? a : 1;
}

bool TvxEmf::hitTest(TSL& signal) {
    if (!containsPoint(signal.local.x, signal.local.y)) return false;
    signal.hitCode = 264;
    return true;
}

std::string TvxEmf::metafileBytes() const {
    if (metafile.empty()) return {};
    TMemoryStream data;
    metafile.saveToStream(data);
    return std::string(reinterpret_cast<const char*>(data.memory()), static_cast<size_t>(data.byteCount()));
}

bool TvxEmf::sameAs(const TformulaPicture& other) const {
    auto* o = dynamic_cast<const TvxEmf*>(&other);
    if (!o) return false;
    return metafileBytes() == o->metafileBytes() && wmfBits == o->wmfBits;
}

void TvxEmf::assignTo(TvxEmf& target) const {
    target.copyBox(*this);
    target.copyFrom(*this);
}

void TvxEmf::copyFrom(const TvxEmf& source) {
    scale_ = source.scale_;
    metafile.assign(&source.metafile);
    keepWmf = source.keepWmf;
    wmfHeader = source.wmfHeader;
    wmfBits = source.wmfBits;
}

void TvxEmf::assignFrom(const TformulaPicture& other) {
    if (auto* o = dynamic_cast<const TvxEmf*>(&other)) o->assignTo(*this);
}

std::unique_ptr<TformulaPicture> TvxEmf::clonePicture() const {
    auto c = std::make_unique<TvxEmf>();
    assignTo(*c);
    return c;
}

namespace {

// Takes the metafile that load reads into the picture; false, the picture kept, when it reads
// none or fails.
bool takeMetafile(TvxEmf& emf, const std::function<void(TMetafile&)>& load) {
    try {
        TMetafile loaded;
        load(loaded);
        if (loaded.empty()) return false;
        emf.metafile.assign(&loaded);
    } catch (const std::exception&) {
        return false;
    }
    emf.wmfBits.clear();
    emf.boxChanged = 1;
    return true;
}

}  // namespace

bool TvxEmf::loadMetafileBytes(const std::string& bytes) {
    if (bytes.empty()) return false;
    return takeMetafile(*this, [&](TMetafile& loaded) {
        TMemoryStream data;
        data.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        data.setPosition(0);
        loaded.loadFromStream(data);
    });
}

bool TvxEmf::loadFromFile(const std::string& path) {
    return takeMetafile(*this, [&](TMetafile& loaded) { loaded.loadFromFile(path); });
}

void TvxEmf::drawIn(TvxCanvas& canvas, const TcoRect& rect) {
    if (isUnusable()) return;
    canvas.drawMetafile(metafile, rect);
    if (canvas.lastMetafileOk()) return;
    const double pen = TvxSysBase::stdLen / 5;
    canvas.setPenColorWidth(0xFF808080, pen);
    canvas.strokeRect(TcoRect{rect.left + pen / 2, rect.top - pen / 2, rect.right - pen / 2, rect.bottom + pen / 2, true});
}

bool TvxEmf::renderPixels(int32_t w, int32_t h, std::vector<Tcolor32>& pixels) const {
    if (isUnusable() || w <= 0 || h <= 0) return false;
    TwinDib dib;
    if (!dib.createDib(w, h) || !dib.pixels) return false;
    std::fill(dib.pixels, dib.pixels + dib.pixelCount(), Tcolor32(0xFFFFFFFF));
    if (!dib.memoryDC) dib.createMemoryDC();
    if (!dib.memoryDC) return false;
    metafile.draw(*dib.memoryDC, TRect{0, 0, w, h});
    pixels.assign(dib.pixels, dib.pixels + dib.pixelCount());
    return true;
}

void TvxEmf::u_draw(TvxCanvas& canvas) { drawIn(canvas, TcoRect{left, top, left + width, top - height, true}); }

void drawPlaceholderFormula(TMetafile& metafile) {
    // 6 mm by 5 mm: a light box framed grey with an italic "x" on a dotted baseline.
    metafile.setFrameWidth(600);
    metafile.setFrameHeight(500);
    TMetafileCanvas recorder(metafile, nullptr, u"Trevix", u"formula");
    DeviceContext& dc = recorder.handle();
    const int32_t w = metafile.width() > 0 ? metafile.width() : 23;
    const int32_t h = metafile.height() > 0 ? metafile.height() : 19;
    Pen frame;
    frame.color = 0xFF808080;
    frame.width = 1;
    dc.selectPen(frame);
    Brush fill;
    fill.color = 0xFFF0F0F0;
    dc.selectBrush(fill);
    dc.rectangle(0, 0, w, h);
    Pen dots;
    dots.style = penDot;
    dots.color = 0xFF4060A0;
    dc.selectPen(dots);
    dc.moveTo(2, h * 3 / 4);
    dc.lineTo(w - 2, h * 3 / 4);
    Pen cross;
    cross.color = 0xFF000080;
    cross.width = 2;
    dc.selectPen(cross);
    dc.moveTo(w / 3, h / 3);
    dc.lineTo(w * 2 / 3, h * 3 / 4 - 1);
    dc.moveTo(w * 2 / 3, h / 3);
    dc.lineTo(w / 3, h * 3 / 4 - 1);
}

}  // namespace trevix
