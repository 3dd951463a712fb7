#include "trevix/text/vxCatt.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

// A run that claims less than one character would keep the reader from advancing.
constexpr const char* runLengthDamagedText = "Damaged data: a text run covers no characters";

}  // namespace

TvxCanvas& textMeasuringCanvas() {
    static std::unique_ptr<TvxCanvas> canvas = std::make_unique<TsmallWinDib>();
    return *canvas;
}

const TvxFont& defaultTextFont() {
    if (vx)
        if (const TvxFont* f = vx->defaultFont()) return *f;
    static const std::unique_ptr<TvxFont> fallback = [] {
        auto f = std::make_unique<TvxFont>();
        f->size = 10 * TvxSysBase::unitsPerPt;
        return f;
    }();
    return *fallback;
}

// ---- Plain run ----------------------------------------------------------------------------------

Tcatt::Tcatt(TQLine* line) : line(line) {}

std::unique_ptr<Tcatt> Tcatt::cloneFor(TQLine* newLine) const {
    auto c = std::make_unique<Tcatt>(newLine);
    assignTo(*c);
    return c;
}

void Tcatt::copyStyleFrom(const TvxFont& font) {
    code = font.code;
    name = font.name;
    fontFlags = font.fontFlags;
    copyDecoration(font);
    baselineShift = font.baselineShift;
    background = font.background;
    color = font.color;
    setSize(font.getSize());
    resetMeasure();
}

bool Tcatt::canMergeWith(const Tcatt& other) const { return other.kind() == 0 && kind() == 0 && equals(&other); }

void Tcatt::resetMeasure() { width = refWidth = -1.0; }

void Tcatt::measureRun(TvxCanvas& canvas, const std::u16string& chars, int32_t index) {
    canvas.setFont(*this, 1);
    const int32_t n = std::max<int32_t>(0, std::min<int32_t>(length, static_cast<int32_t>(chars.size()) - index));
    width = n > 0 ? canvas.textWidth(chars.data() + index, n) : 0.0;
    refWidth = -1.0;
}

void Tcatt::readRecord(TvxFile& f) {
    uint16_t n = 0;
    f.readWord(n);
    length = static_cast<int16_t>(n);
    if (length < 1) throw TvxException(runLengthDamagedText);
    TvxFont::read(f);
    resetMeasure();
}

void Tcatt::writeRecord(TvxFile& f) const {
    f.writeByte(kind());
    f.writeWord(static_cast<uint16_t>(length));
    const_cast<Tcatt*>(this)->TvxFont::write(f);
}

void Tcatt::assignTo(TvxFont& target) const {
    TvxFont::assignTo(target);
    if (auto* run = dynamic_cast<Tcatt*>(&target)) {
        run->x = x;
        run->width = width;
        run->refWidth = refWidth;
        run->length = length;
    }
}

// ---- Icon run -----------------------------------------------------------------------------------

std::unique_ptr<Tcatt> TiconCatt::cloneFor(TQLine* newLine) const {
    auto c = std::make_unique<TiconCatt>(newLine);
    assignTo(*c);
    return c;
}

void TiconCatt::copyStyleFrom(const TvxFont& font) {
    Tcatt::copyStyleFrom(font);
    name = "Arial";
    code = fontCodeArial;
    color = 0xFF000000;
}

void TiconCatt::getAscentDescent(double& ascent, double& descent) const {
    ascent = 0.8 * size;
    descent = 0.2 * size;
}

double TiconCatt::aspect() const {
    if (!vx || iconName.empty()) return 0.8;
    Tdib32Data* bitmap = vx->acquireBitmap(iconName + ".bmp");
    if (!bitmap) return 0.8;
    const double w = bitmap->width();
    const double h = bitmap->height();
    vx->releaseBitmap(bitmap);
    return h > 0 ? w / h : 0.8;
}

void TiconCatt::measureRun(TvxCanvas&, const std::u16string&, int32_t) {
    width = aspect() * 0.8 * size;
    refWidth = -1.0;
}

void TiconCatt::readRecord(TvxFile& f) {
    Tcatt::readRecord(f);
    f.readString(iconName);
}

void TiconCatt::writeRecord(TvxFile& f) const {
    Tcatt::writeRecord(f);
    f.writeString(iconName);
}

void TiconCatt::assignTo(TvxFont& target) const {
    Tcatt::assignTo(target);
    if (auto* icon = dynamic_cast<TiconCatt*>(&target)) icon->iconName = iconName;
}

// ---- Run list -----------------------------------------------------------------------------------

Tcatts::~Tcatts() { freeRuns(); }

void Tcatts::freeRuns() {
    for (int32_t i = 0; i < count(); ++i) delete run(i);
    setCount(0);
}

std::unique_ptr<Tcatt> Tcatts::readCatt(TvxFile& f, TQLine* line) {
    uint8_t kind = 0;
    f.readByte(kind);
    std::unique_ptr<Tcatt> run;
    switch (kind) {
        case 0: run = std::make_unique<Tcatt>(line); break;
        case 2: run = std::make_unique<TiconCatt>(line); break;
        // Link and formula runs come with the links and the formulas.
        default: throw TvxException(unknownClassIdText);
    }
    run->readRecord(f);
    return run;
}

void Tcatts::readRuns(TvxFile& f, TQLine* line, int32_t count) {
    freeRuns();
    setCount(count);
    for (int32_t i = 0; i < count; ++i) setItem(i, nullptr);
    int32_t i = 0;
    while (i < count) {
        std::unique_ptr<Tcatt> r = readCatt(f, line);
        const int32_t n = r->length;
        setItem(i, r.release());
        i += n;
    }
}

void Tcatts::writeTo(TvxFile& f) const {
    for (int32_t i = 0; i < count(); ++i)
        if (Tcatt* r = run(i)) r->writeRecord(f);
}

bool Tcatts::mergeRuns() {
    bool merged = false;
    Tcatt* p = nullptr;
    int32_t pIndex = -1;
    int32_t a = 0;
    while (a < count()) {
        Tcatt* q = run(a);
        if (!q) {
            ++a;
            continue;
        }
        if (p && p->canMergeWith(*q) && q->canMergeWith(*p) && p->length + q->length <= INT16_MAX) {
            p->length = static_cast<int16_t>(p->length + q->length);
            p->resetMeasure();
            setItem(a, nullptr);
            delete q;
            a = pIndex;
            q = p;
            merged = true;
        }
        if (a + q->length > count()) q->length = static_cast<int16_t>(count() - a);
        pIndex = a;
        a += std::max<int32_t>(1, q->length);
        p = q;
    }
    return merged;
}

}  // namespace trevix
