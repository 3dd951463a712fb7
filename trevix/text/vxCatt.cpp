#include "trevix/text/vxCatt.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_map>
#include <typeinfo>
#include <vector>

namespace trevix {

namespace {

// A run that claims less than one character would keep the reader from advancing.
constexpr const char* runLengthDamagedText = "Damaged data: a text run covers no characters";
// A link's caption is a quantity with rich text that may hold links again: a damaged record
// could nest them until the stack runs out.
constexpr const char* linkNestingDamagedText = "Damaged data: text links nest too deeply";
constexpr int maxLinkNesting = 16;
thread_local int linkNesting = 0;

struct TlinkNestingGuard {
    TlinkNestingGuard() {
        if (++linkNesting > maxLinkNesting) {
            --linkNesting;
            throw TvxException(linkNestingDamagedText);
        }
    }
    ~TlinkNestingGuard() { --linkNesting; }
};

// The built-in cluster rules stand in while no iterator was bound at start-up.
TbasicTextIterator& clusterIterator() {
    if (TbasicTextIterator* it = caretIterator()) return *it;
    static std::unique_ptr<TbasicTextIterator> builtIn =
        TbasicTextIterator::create(textIteratorCharacter, "en_US", nullptr, 0);
    return *builtIn;
}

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

namespace {

// Cluster boundaries depend on the units near them only: the iterator is given a window around
// the index, so that measuring a long line unit by unit does not hand it the whole line each time.
constexpr int32_t clusterWindow = 64;

}  // namespace

int32_t graphemeLengthAt(const std::u16string& chars, int32_t index) {
    const int32_t n = static_cast<int32_t>(chars.size());
    if (n == 0 || index < 0 || index >= n) return 0;
    const int32_t from = std::max(0, index - clusterWindow);
    const int32_t to = std::min(n, index + clusterWindow);
    return clusterLengthAt(clusterIterator(), chars.data() + from, to - from, index - from);
}

int32_t graphemeStartOf(const std::u16string& chars, int32_t index) {
    const int32_t n = static_cast<int32_t>(chars.size());
    if (n == 0) return -1;
    index = std::clamp(index, 0, n - 1);
    const int32_t from = std::max(0, index - clusterWindow);
    const int32_t to = std::min(n, index + clusterWindow);
    return std::max(0, from + snapToClusterStart(clusterIterator(), chars.data() + from, to - from, index - from));
}

// ---- Plain run ----------------------------------------------------------------------------------

Tcatt::Tcatt(TQLine* line) : line(line) {}

namespace {

// The address sanitizer is left to see every freed run.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t runBlocksKept = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t runBlocksKept = 0;
#else
constexpr size_t runBlocksKept = size_t(1) << 15;
#endif
#else
constexpr size_t runBlocksKept = size_t(1) << 15;
#endif

// The blocks of freed plain runs, per thread, up to a bound; a block may be freed on another
// thread than the one that made it (all come from the heap alike).
class TrunBlocks {
public:
    ~TrunBlocks() {
        while (head_) ::operator delete(take());
        closed_ = true;  // runs freed later in the thread's exit go to the heap
    }
    void* take() {
        Tblock* b = head_;
        if (!b) return nullptr;
        head_ = b->next;
        --count_;
        return b;
    }
    bool give(void* block) {
        if (closed_ || count_ >= kept) return false;
        head_ = ::new (block) Tblock{head_};
        ++count_;
        return true;
    }

private:
    struct Tblock {
        Tblock* next;
    };
    // A line of 32,768 characters expands and collapses without the heap; the 4 MB or so are what
    // the heap would keep of the freed runs as well.
    static constexpr size_t kept = runBlocksKept;
    Tblock* head_ = nullptr;
    size_t count_ = 0;
    bool closed_ = false;
};

thread_local TrunBlocks runBlocks;

}  // namespace

void* Tcatt::operator new(size_t size) {
    if (size == sizeof(Tcatt))
        if (void* block = runBlocks.take()) return block;
    return ::operator new(size);
}

void Tcatt::operator delete(void* block, size_t size) noexcept {
    if (!block) return;
    if (size != sizeof(Tcatt) || !runBlocks.give(block)) ::operator delete(block);
}

std::unique_ptr<Tcatt> Tcatt::cloneFor(TQLine* newLine) const {
    auto c = std::make_unique<Tcatt>(newLine);
    // The subclasses clone themselves: this is a plain run, copied without the calls through
    // its class that assignTo makes.
    if (typeid(*this) == typeid(Tcatt)) {
        TvxFont::assignTo(*c);
        c->x = x;
        c->width = width;
        c->refWidth = refWidth;
        c->length = length;
    } else {
        assignTo(*c);
    }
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

void Tcatt::touchLine() {
    if (!line) return;
    line->forgetLengths();
    line->boxChanged = 1;
    if (line->host) line->host->boxChanged = 1;
}

int32_t Tcatt::clusterLength(const std::u16string& chars, int32_t index) const {
    if (chars.empty()) return 0;
    if (isSpecial()) return 1;
    return graphemeLengthAt(chars, index);
}

int32_t Tcatt::clusterStart(const std::u16string& chars, int32_t index) const {
    if (chars.empty()) return -1;
    if (isSpecial()) return index;
    return graphemeStartOf(chars, index);
}

double Tcatt::absLeft() const { return x + (line ? line->left : 0.0); }

double Tcatt::baselineY() const { return (line ? line->baseline() : 0.0) + baselineOffset(); }

double Tcatt::topY() const {
    double a = 0;
    double d = 0;
    getAscentDescent(a, d);
    return baselineY() + a;
}

double Tcatt::bottomY() const {
    double a = 0;
    double d = 0;
    getAscentDescent(a, d);
    return baselineY() - d;
}

void Tcatt::boundsRect(int32_t, TcoRect& rect) const {
    rect.left = absLeft();
    rect.right = absRight();
    rect.top = line ? line->top : 0.0;
    rect.bottom = line ? line->bottom() : 0.0;
    rect.valid = true;
}

namespace {

// A line measures its characters one at a time, and selecting the face and shaping a character
// through the canvas costs many times a look-up: the widths of single units are kept per face,
// size and measure. A face is known again by everything that the canvas's choice of font reads,
// the device size and the glyph placement.
struct TunitWidths {
    std::string name;
    double size = 0;
    double deviceSize = 0;
    uint8_t bits = 0;  // bold, italic, line-through, symbol font, the measure (device or reference)
    uint8_t placement = 0;
    double ascii[128];
    std::unordered_map<char16_t, double> others;

    void reset() {
        std::fill(std::begin(ascii), std::end(ascii), -1.0);
        others.clear();
    }
};

constexpr size_t keptFaces = 16;

// What the canvas's choice of font reads of a run, besides its name.
struct TfaceKey {
    double deviceSize;
    uint8_t bits;  // bold, italic, line-through, symbol font, the measure (device or reference)
    uint8_t placement;
};

uint8_t faceBits(const Tcatt& run, bool reference) {
    return static_cast<uint8_t>((run.isBold() ? 1 : 0) | (run.isItalic() ? 2 : 0) |
                                ((run.style & TvxFont::styleLineThrough) ? 4 : 0) | (run.isSymbolFont() ? 8 : 0) |
                                (reference ? 16 : 0));
}

TfaceKey faceKeyOf(const Tcatt& run, TvxCanvas& canvas, bool reference) {
    return {reference ? 0.0 : canvas.worldLenToDeviceF(run.size), faceBits(run, reference), vxSys().glyphPlacement()};
}

TunitWidths& unitWidthsFor(const Tcatt& run, TvxCanvas& canvas, bool reference) {
    static std::vector<std::unique_ptr<TunitWidths>> faces;
    static size_t next = 0;
    // A line's characters come in runs of one face: the face found last is tried first.
    static TunitWidths* last = nullptr;
    const TfaceKey key = faceKeyOf(run, canvas, reference);
    auto isFace = [&](const TunitWidths& f) {
        return f.bits == key.bits && f.size == run.size && f.deviceSize == key.deviceSize &&
            f.placement == key.placement && f.name == run.name;
    };
    if (last && isFace(*last)) return *last;
    for (const auto& f : faces)
        if (isFace(*f)) {
            last = f.get();
            return *f;
        }
    if (faces.size() < keptFaces) {
        faces.push_back(std::make_unique<TunitWidths>());
        next = faces.size() - 1;
    }
    TunitWidths& f = *faces[next];
    next = (next + 1) % keptFaces;
    f.name = run.name;
    f.size = run.size;
    f.deviceSize = key.deviceSize;
    f.bits = key.bits;
    f.placement = key.placement;
    f.reset();
    last = &f;
    return f;
}

// The length of the cluster at index, without the iterator for a printable ASCII character that
// nothing combines with.
int32_t plainClusterLength(const Tcatt& run, const std::u16string& chars, int32_t index) {
    const size_t i = static_cast<size_t>(index);
    if (i < chars.size() && chars[i] >= 0x20 && chars[i] < 0x7F && (i + 1 == chars.size() || chars[i + 1] < 0x300))
        return 1;
    return run.clusterLength(chars, index);
}

// A unit that is a cluster of its own and no surrogate: its width is kept per face.
bool keptAlone(const std::u16string& chars, int32_t index, int32_t n) {
    const char16_t unit = chars[static_cast<size_t>(index)];
    return n == 1 && (unit < 0xD800 || unit > 0xDFFF);
}

// The width of such a unit in the face f (measured once and kept).
double unitWidthIn(TunitWidths& f, const Tcatt& run, const std::u16string& chars, int32_t index, bool reference) {
    const char16_t unit = chars[static_cast<size_t>(index)];
    double* slot = nullptr;
    if (unit < 128) {
        slot = &f.ascii[unit];
    } else {
        auto [it, added] = f.others.try_emplace(unit, -1.0);
        slot = &it->second;
    }
    if (*slot >= 0) return *slot;
    TvxCanvas& canvas = textMeasuringCanvas();
    canvas.setFont(run, reference ? 2 : 1);
    const double w = reference ? canvas.textWidthRef(chars.data() + index, 1) : canvas.textWidth(chars.data() + index, 1);
    if (w >= 0) *slot = w;
    return w;
}

double unitOrClusterWidth(const Tcatt& run, const std::u16string& chars, int32_t index, int32_t n, bool reference) {
    TvxCanvas& canvas = textMeasuringCanvas();
    if (keptAlone(chars, index, n)) return unitWidthIn(unitWidthsFor(run, canvas, reference), run, chars, index, reference);
    canvas.setFont(run, reference ? 2 : 1);
    return reference ? canvas.textWidthRef(chars.data() + index, n) : canvas.textWidth(chars.data() + index, n);
}

}  // namespace

int32_t Tcatt::measureCluster(const std::u16string& chars, int32_t index) {
    const int32_t n = plainClusterLength(*this, chars, index);
    width = n < 1 ? 0.0 : unitOrClusterWidth(*this, chars, index, n, false);
    return n;
}

TclusterMeasure::TclusterMeasure(bool reference) : reference_(reference), placement_(vxSys().glyphPlacement()) {}

int32_t TclusterMeasure::operator()(Tcatt& entry, const std::u16string& chars, int32_t index) {
    if (typeid(entry) != typeid(Tcatt))
        return reference_ ? entry.measureClusterRef(chars, index) : entry.measureCluster(chars, index);
    const int32_t n = plainClusterLength(entry, chars, index);
    double& out = reference_ ? entry.refWidth : entry.width;
    if (n < 1) {
        out = 0.0;
        return n;
    }
    if (!keptAlone(chars, index, n)) {
        out = unitOrClusterWidth(entry, chars, index, n, reference_);
        return n;
    }
    // The device size is left out of the comparison: the measuring canvas keeps its mapping during
    // a pass, so the same size has the same device size.
    auto* f = static_cast<TunitWidths*>(face_);
    if (!f || f->bits != faceBits(entry, reference_) || f->size != entry.size || f->placement != placement_ ||
        f->name != entry.name) {
        f = &unitWidthsFor(entry, textMeasuringCanvas(), reference_);
        face_ = f;
    }
    out = unitWidthIn(*f, entry, chars, index, reference_);
    return n;
}

namespace {

// A digest of a run's characters and of the face that measures them.
uint64_t measureKey(const Tcatt& run, const TfaceKey& face, const char16_t* text, int32_t n) {
    uint64_t h = 0x243F6A8885A308D3ull;
    auto mix = [&h](uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    uint64_t size = 0;
    static_assert(sizeof(size) == sizeof(run.size) && sizeof(size) == sizeof(face.deviceSize));
    std::memcpy(&size, &run.size, sizeof(size));
    mix(size);
    std::memcpy(&size, &face.deviceSize, sizeof(size));
    mix(size);
    mix(uint64_t(face.bits) | uint64_t(face.placement) << 8 | uint64_t(uint32_t(n)) << 16);
    for (const char c : run.name) mix(uint8_t(c));
    mix(0xFF);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t units = 0;
        std::memcpy(&units, text + i, sizeof(units));
        mix(units);
    }
    for (; i < n; ++i) mix(text[i]);
    return h;
}

}  // namespace

void Tcatt::measureRun(const std::u16string& chars, int32_t index) {
    TvxCanvas& canvas = textMeasuringCanvas();
    const int32_t n = std::max<int32_t>(0, std::min<int32_t>(length, static_cast<int32_t>(chars.size()) - index));
    refWidth = -1.0;
    if (n == 0) {
        canvas.setFont(*this, 1);
        width = 0.0;
        return;
    }
    // A line lays all its runs out again after a change to one of them: a run whose characters
    // and face are those it was last measured with keeps that width.
    const uint64_t key = measureKey(*this, faceKeyOf(*this, canvas, false), chars.data() + index, n);
    if (measuredWidth_ >= 0 && key == measuredKey_) {
        width = measuredWidth_;
        return;
    }
    canvas.setFont(*this, 1);
    width = canvas.textWidth(chars.data() + index, n);
    measuredKey_ = key;
    measuredWidth_ = width;
}

int32_t Tcatt::measureClusterRef(const std::u16string& chars, int32_t index) {
    const int32_t n = plainClusterLength(*this, chars, index);
    refWidth = n < 1 ? 0.0 : unitOrClusterWidth(*this, chars, index, n, true);
    return n;
}

void Tcatt::readRecord(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    if (n < 1) throw TvxException(runLengthDamagedText);
    length = n;
    TvxFont::read(f);
    resetMeasure();
}

void Tcatt::writeRecord(TvxFile& f) const {
    f.writeByte(kind());
    f.writeSmallInt(length);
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

void Tcatt::doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged) {
    TvxFont::doApplySignal(signal, ch, colorsChanged, layoutChanged);
    if (colorsChanged || layoutChanged) resetMeasure();
}

// ---- Special and picture runs --------------------------------------------------------------------

int32_t TspecialCatt::measureClusterRef(const std::u16string& chars, int32_t index) {
    if (width < 0) measureCluster(chars, index);
    refWidth = width;
    return 1;
}

void TpictureCatt::copyStyleFrom(const TvxFont& font) {
    Tcatt::copyStyleFrom(font);
    name = "Arial";
    code = fontCodeArial;
    color = 0xFF000000;
}

bool TpictureCatt::differs(const TvxFont& other) const {
    if (background != other.background || hasUnderline() != other.hasUnderline()) return true;
    return hasUnderline() && (underlineKind != other.underlineKind || underlineColor != other.underlineColor);
}

// ---- Link run -----------------------------------------------------------------------------------

namespace {

// A link run is the owner of its link: the link's caption is the run's.
void ownLink(TLinkCatt& run) {
    if (auto* f = dynamic_cast<TnFocLink*>(run.link.get())) f->setOwner(&run);
}

}  // namespace

TLinkCatt::TLinkCatt(TQLine* line)
    : TspecialCatt(line), link(TNLinkTargetBase::make(nullptr)), caption(std::make_unique<TvxQ>(this)) {
    ownLink(*this);
}

TLinkCatt::~TLinkCatt() = default;

std::unique_ptr<TLinkCatt> TLinkCatt::createWithCaption(TQLine* line, const std::u16string* captionText,
                                                        const TvxFont& styleFrom) {
    auto run = std::make_unique<TLinkCatt>(line);
    run->caption->setMode(1);
    run->caption->setWideText(captionText ? *captionText : u"Doc", &defaultTextFont());
    run->caption->recalc();
    run->copyStyleFrom(styleFrom);
    return run;
}

bool TLinkCatt::matchesText(const std::u16string& upperText) const {
    if (upperText.empty() || !caption) return false;
    std::u16string words = caption->plainText();
    for (char16_t& c : words)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return words.find(upperText) != std::u16string::npos;
}

std::unique_ptr<Tcatt> TLinkCatt::cloneFor(TQLine* newLine) const { return cloneAs<TLinkCatt>(newLine); }

void TLinkCatt::releaseTarget() {
    if (!link) return;
    // An owned doc outlives its run: the text's undo and the doc history can both bring the
    // run back, and nothing tells when the last step that could is dropped.
    if (auto* own = dynamic_cast<TnFocLink*>(link.get()); own && own->ownsTarget()) return;
    link->refresh(true);
}

void TLinkCatt::setFontCode(uint8_t) { TvxFont::setFontCode(fontCodeArial); }

void TLinkCatt::copyStyleFrom(const TvxFont& font) {
    Tcatt::copyStyleFrom(font);
    TvxFont::setFontCode(fontCodeArial);
}
void TLinkCatt::setName(const std::string&) { TvxFont::setFontCode(fontCodeArial); }

void TLinkCatt::resetMeasure() {
    Tcatt::resetMeasure();
    auto* own = dynamic_cast<TnFocLink*>(link.get());
    if (!own) return;
    const std::string pair = own->ownerDocId() + '>' + own->targetId();
    if (pair == backLinkMade_) return;
    try {
        if (own->ensureBackLink()) backLinkMade_ = pair;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        backLinkMade_ = pair;  // a target doc that cannot be read is not asked again
    }
}

void TLinkCatt::boundsRect(int32_t mode, TcoRect& rect) const {
    Tcatt::boundsRect(mode, rect);
    if (mode != 2) return;
    const double h = size * 0.5;
    const double base = baselineY();
    rect.top = h * 1.2 + base;
    rect.bottom = std::max(base - h * 0.5, rect.bottom);
}

int32_t TLinkCatt::measureCluster(const std::u16string&, int32_t) {
    width = showsSymbol() ? 1.45 * (size * 0.5) : 0.0;
    return 1;
}

void TLinkCatt::readRecord(TvxFile& f) {
    TlinkNestingGuard guard;
    Tcatt::readRecord(f);
    link->read(f);
    caption->u_read(f);
    f.readByte(linkFlags);
}

void TLinkCatt::writeRecord(TvxFile& f) const {
    Tcatt::writeRecord(f);
    link->write(f);
    caption->u_write(f);
    f.writeByte(linkFlags);
}

void TLinkCatt::assignTo(TvxFont& target) const {
    Tcatt::assignTo(target);
    if (auto* other = dynamic_cast<TLinkCatt*>(&target)) {
        other->link = link->clone();
        ownLink(*other);
        other->caption = std::make_unique<TvxQ>(other);
        caption->copyTo(*other->caption);
        other->linkFlags = linkFlags;
    }
}

void TLinkCatt::setShowsSymbol(bool on) {
    if (on == showsSymbol()) return;
    resetMeasure();
    linkFlags = static_cast<uint8_t>(on ? linkFlags & ~1 : linkFlags | 1);
    touchLine();
}

void TLinkCatt::setLinksText(bool on) { linkFlags = static_cast<uint8_t>(on ? linkFlags | 2 : linkFlags & ~2); }

void TLinkCatt::setDisplayMode(uint8_t mode) {
    setLinksText((mode & 1) != 0);
    setShowsSymbol((mode & 2) != 0);
}

bool TLinkCatt::isEmptyLink() const { return !link || link->kind() < 2; }

void TLinkCatt::drawSymbol(TvxCanvas& canvas, bool selected, double x0, double baseY) const {
    const double h = size * 0.5;
    const double s = TvxSysBase::stdLen;
    if (showsSymbol()) {
        const double w = width;
        Tcolor32 pen = color;
        Tcolor32 fill = lightenColor32(color, 70);
        if (color == 0xFF000000) {
            pen = 0xFF696969;
            fill = 0xFFD2D2D2;
        } else if (color == 0xFF008000) {
            pen = 0xFF008000;
            fill = 0xFFD1E0BF;
        }
        const TcoRect box{x0 + 0.2 * w, baseY + 0.7 * h, x0 + 0.85 * w, baseY, true};
        canvas.setFillColor(fill);
        canvas.fillRect(box);
        const double pw = h / 6;
        canvas.setPenColorWidth(pen, pw);
        const TcoRect inner{box.left + pw / 2, box.top - pw / 2, box.right - pw / 2, box.bottom + pw / 2, true};
        canvas.strokeRectSidesW(false, false, true, true, inner, false);
        return;
    }
    // A hidden symbol shows where it stands only while its text is edited.
    if (!line || !line->host || line->host->mode == modeIdle) return;
    const double top = line->top;
    const double bottom = line->bottom();
    canvas.setPenColorWidth(0xFFFFFFFF, 2 * s);
    canvas.line(x0 + 2 * s, top + s, x0 + 2 * s, bottom - s);
    canvas.setPenColorWidth(selected ? 0xFFFF0000 : 0xFF0000FF, s);
    canvas.line(x0 + s, top + 0.5 * s, x0 + s, bottom - 0.5 * s);
}

// ---- Icon run -----------------------------------------------------------------------------------

TiconCatt::~TiconCatt() { releaseBitmap(); }

std::unique_ptr<TiconCatt> TiconCatt::createIcon(TQLine* line, const TvxFont& styleFrom, const std::string& name) {
    auto run = std::make_unique<TiconCatt>(line);
    run->iconName = name;
    run->copyStyleFrom(styleFrom);
    return run;
}

std::unique_ptr<Tcatt> TiconCatt::cloneFor(TQLine* newLine) const { return cloneAs<TiconCatt>(newLine); }

void TiconCatt::getAscentDescent(double& ascent, double& descent) const {
    ascent = 0.8 * size;
    descent = 0.2 * size;
}

void TiconCatt::acquireBitmap() {
    if (bitmap && bitmapName_ == iconName) return;
    releaseBitmap();
    if (!vx || iconName.empty()) return;
    bitmap = vx->acquireBitmap(iconName + ".bmp");
    bitmapName_ = iconName;
}

void TiconCatt::releaseBitmap() {
    if (bitmap && vx) vx->releaseBitmap(bitmap);
    bitmap = nullptr;
    bitmapName_.clear();
}

bool TiconCatt::hasBitmap() {
    acquireBitmap();
    return bitmap && bitmap->width() > 0 && bitmap->height() > 0;
}

double TiconCatt::aspect() {
    if (!hasBitmap()) return 0.8;
    return static_cast<double>(bitmap->width()) / bitmap->height();
}

int32_t TiconCatt::measureCluster(const std::u16string&, int32_t) {
    width = aspect() * 0.8 * size;
    return 1;
}

void TiconCatt::draw(TvxCanvas& canvas, double x0, double baseY) {
    const double ascent = 0.8 * size;
    if (hasBitmap()) {
        canvas.drawDib32(*bitmap, TcoRect{x0, baseY + ascent, x0 + width, baseY, true});
        return;
    }
    const double s = TvxSysBase::stdLen;
    canvas.setPenColorWidth(0xFFFF0000, s / 2);
    canvas.setFillColor(0xFFFFFF00);
    canvas.drawRect(TcoRect{x0 + s, baseY + ascent, x0 + width - s, baseY, true});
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
    if (auto* icon = dynamic_cast<TiconCatt*>(&target)) {
        if (icon->iconName != iconName) icon->releaseBitmap();
        icon->iconName = iconName;
    }
}

// ---- Formula run --------------------------------------------------------------------------------

TMTCatt::TMTCatt(TQLine* line) : TpictureCatt(line), formula(std::make_unique<TMTDoc>(this)) {}

TMTCatt::~TMTCatt() = default;

std::unique_ptr<TMTCatt> TMTCatt::createFrom(TQLine* line, const TMTInfo& source) {
    auto run = std::make_unique<TMTCatt>(line);
    run->formula->loadFromInfo(source);
    run->updateBaseline();
    return run;
}

std::unique_ptr<TMTCatt> TMTCatt::createNew(TQLine* line, const TvxFont& styleFrom) {
    auto run = std::make_unique<TMTCatt>(line);
    run->formula->setPlaceholderPicture();
    run->copyStyleFrom(styleFrom);
    return run;
}

std::unique_ptr<Tcatt> TMTCatt::cloneFor(TQLine* newLine) const { return cloneAs<TMTCatt>(newLine); }

void TMTCatt::getAscentDescent(double& ascent, double& descent) const {
    descent = size * baselineRatio;
    ascent = size - descent;
}

void TMTCatt::setSize(double newSize) {
    Tcatt::setSize(newSize);
    if (formula && formula->picture && newSize > 0) {
        formula->picture->setPictureHeight(newSize);
        formula->dirty = true;
    }
    resetMeasure();
}

int32_t TMTCatt::measureCluster(const std::u16string&, int32_t) {
    width = formula ? formula->widthToSizeRatio() * size : size;
    return 1;
}

void TMTCatt::readRecord(TvxFile& f) {
    Tcatt::readRecord(f);
    formula->u_read(f);
    updateBaseline();
}

void TMTCatt::writeRecord(TvxFile& f) const {
    Tcatt::writeRecord(f);
    formula->u_write(f);
}

void TMTCatt::assignTo(TvxFont& target) const {
    Tcatt::assignTo(target);
    if (auto* run = dynamic_cast<TMTCatt*>(&target)) {
        formula->copyTo(*run->formula);
        run->baselineRatio = baselineRatio;
    }
}

void TMTCatt::doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged) {
    if (signal.kind == TSL::kindSize) {
        double factor = 1.0;
        if (signal.sizeFactor > 0)
            factor = signal.sizeFactor;
        else if (signal.font && signal.font->size > 0)
            factor = signal.font->size / std::max(size, 1.0);
        setSize(factor * size);
        layoutChanged = true;
        resetMeasure();
        return;
    }
    Tcatt::doApplySignal(signal, ch, colorsChanged, layoutChanged);
}

void TMTCatt::updateBaseline() { baselineRatio = formula ? formula->baselineRatioValue() : 0; }

void TMTCatt::touch() {
    resetMeasure();
    touchLine();
}

void TMTCatt::afterEdit() {
    resetMeasure();
    formula->recalc();
    // The run is as high as the new picture: the picture keeps its scale through the edit, so a
    // formula of two lines is drawn at its own height, not squeezed into the old run's.
    if (const TformulaPicture* p = formula->picture.get(); p && !p->isUnusable() && p->height > 0)
        Tcatt::setSize(p->height);
    updateBaseline();
    if (!line) return;
    TrichDoc* host = line->host;
    const double oldWidth = line->width;
    line->boxChanged = 1;
    line->layout();
    if (!host || host->indexOf(line) < 0) return;
    if (line->width != oldWidth && host->isWrapping()) {
        const int32_t a = host->indexOf(line);
        if (host->lineSideIndent(line) + line->width > host->wrapWidth)
            host->breakLine(a);
        else
            host->fillLine(a);
    }
    host->boxChanged = 1;
    host->recalc();
}

void TMTCatt::draw(TvxCanvas& canvas, double x0, double baseY) {
    double ascent = 0;
    double descent = 0;
    getAscentDescent(ascent, descent);
    formula->draw(canvas, TcoRect{x0, baseY + ascent, x0 + width, baseY - descent, true});
}

void TMTCatt::copyMathMLToClipboard() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || !formula->hasMathML()) return;
    const std::u16string text = formula->mathMLText();
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    const char16_t zero = 0;
    stream->writeBuffer(&zero, 2);
    cb->putStream(std::move(stream), cfUnicodeText);
}

void TMTCatt::copyToClipboard(uint32_t format) {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || !formula->hasMathML()) return;
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(formula->mathML.data(), static_cast<int64_t>(formula->mathML.size()));
    cb->putStream(std::move(stream), format);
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
        case 1: run = std::make_unique<TLinkCatt>(line); break;
        case 2: run = std::make_unique<TiconCatt>(line); break;
        case 3: run = std::make_unique<TMTCatt>(line); break;
        default: throw TvxException(unknownClassIdText);
    }
    run->readRecord(f);
    return run;
}

void Tcatts::readRuns(TvxFile& f, TQLine* line, int32_t n) {
    freeRuns();
    setCount(n);
    for (int32_t i = 0; i < n; ++i) setItem(i, nullptr);
    int32_t i = 0;
    while (i < n) {
        std::unique_ptr<Tcatt> r = readCatt(f, line);
        const int32_t len = r->length;
        setItem(i, r.release());
        i += len;
    }
}

void Tcatts::writeTo(TvxFile& f) const {
    for (int32_t i = 0; i < count(); ++i)
        if (Tcatt* r = run(i)) r->writeRecord(f);
}

void Tcatts::expand() {
    Tcatt* head = nullptr;
    int32_t n = 0;
    for (int32_t i = 0; i < count(); ++i) {
        Tcatt* r = run(i);
        if (n <= 0 || !head) {
            if (!r) continue;  // a list without its head: nothing to copy from
            head = r;
            head->resetMeasure();
            n = head->length - 1;
            continue;
        }
        if (r) {  // a head sooner than its predecessor's length says
            head = r;
            head->resetMeasure();
            n = head->length - 1;
            continue;
        }
        std::unique_ptr<Tcatt> copy = head->cloneFor(head->line);
        copy->length = static_cast<int16_t>(n);
        copy->resetMeasure();
        setItem(i, copy.release());
        --n;
    }
}

void Tcatts::collapse() {
    int32_t n = 0;
    for (int32_t i = 0; i < count(); ++i) {
        Tcatt* r = run(i);
        if (n <= 0) {
            if (!r) continue;
            r->resetMeasure();
            n = r->length - 1;
            continue;
        }
        delete r;
        setItem(i, nullptr);
        --n;
    }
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

namespace {

// Whether a chains into b. Layout recounts every entry of an expanded line, nearly all of them
// plain runs: those are compared as fonts directly, without the calls through the run's class.
bool chainsInto(const Tcatt& a, const Tcatt& b) {
    if (typeid(a) == typeid(Tcatt) && typeid(b) == typeid(Tcatt)) return a.TvxFont::equals(&b);
    return a.canMergeWith(b);
}

}  // namespace

void Tcatts::recountAll() {
    Tcatt* next = nullptr;
    for (int32_t i = count() - 1; i >= 0; --i) {
        Tcatt* q = run(i);
        if (!q) continue;
        q->length = next && next->length < INT16_MAX && chainsInto(*q, *next) ? static_cast<int16_t>(next->length + 1)
                                                                               : int16_t(1);
        next = q;
    }
}

void Tcatts::recountAround(int32_t index) {
    Tcatt* p = run(index);
    if (!p) return;
    Tcatt* q = run(index + 1);
    auto chain = [](Tcatt* a, Tcatt* b) {
        return b && a->canMergeWith(*b) && b->length < INT16_MAX ? static_cast<int16_t>(b->length + 1) : int16_t(1);
    };
    p->length = chain(p, q);
    if (index == 0) return;
    Tcatt* r = run(index - 1);
    if (!r) return;
    r->length = chain(r, p);
    for (int32_t i = index - 2; i >= 0; --i) {
        Tcatt* e = run(i);
        if (!e || e->length < 2) break;
        e->length = static_cast<int16_t>(std::min<int32_t>(run(i + 1)->length + 1, INT16_MAX));
    }
}

void Tcatts::recountRange(int32_t lo, int32_t hi) {
    const int32_t n = count();
    // The walk back reads "chains into the next entry" from an old length above 1; near the
    // int16 cap a length of 1 may also stand for a cut chain.
    if (n >= INT16_MAX) {
        recountAll();
        return;
    }
    hi = std::min(hi, n - 1);
    lo = std::max(lo, 0);
    if (hi < lo) lo = hi;
    int32_t i = hi;
    const Tcatt* next = i + 1 < n ? run(i + 1) : nullptr;
    for (; i >= 0 && i >= lo - 1; --i) {
        Tcatt* q = itemAs<Tcatt>(i);
        if (!q) {
            recountAll();
            return;
        }
        q->length = next && chainsInto(*q, *next) ? static_cast<int16_t>(next->length + 1) : int16_t(1);
        next = q;
    }
    // Before the range the styles are as they were: a length above 1 still means the entry chains
    // into the next one, and only the counts move.
    int32_t nextLength = next ? next->length : 0;
    for (; i >= 0; --i) {
        Tcatt* q = itemAs<Tcatt>(i);
        if (!q) {
            recountAll();
            return;
        }
        const int16_t counted = q->length > 1 ? static_cast<int16_t>(nextLength + 1) : int16_t(1);
        if (counted == q->length) break;
        q->length = counted;
        nextLength = counted;
    }
}

bool Tcatts::containsText(const std::u16string& upperText) const {
    for (int32_t i = 0; i < count(); ++i)
        if (Tcatt* r = run(i); r && r->matchesText(upperText)) return true;
    return false;
}

void Tcatts::releaseTargets() {
    for (int32_t i = 0; i < count(); ++i)
        if (Tcatt* r = run(i)) r->releaseTarget();
}

}  // namespace trevix
