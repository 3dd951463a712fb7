// The library's entry points: windowless text services that hold one equation (a math zone, and
// any plain text after it), read and write it in the math formats, build it up and down, measure
// it and draw it into the device context a caller hands over. The program reaches these objects
// through the interfaces of platform/textObjectModel.h only.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/textObjectModel.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/mathlib/engine/mathLayout.h"
#include "trevix/mathlib/engine/mathTree.h"

#define TREVIXMATH_EXPORT extern "C" __attribute__((visibility("default")))

using platform::eFail;
using platform::eNoInterface;
using platform::eNotImpl;
using platform::ITextDocument2;
using platform::ITextFont2;
using platform::ITextHost;
using platform::ITextPara2;
using platform::ITextRange2;
using platform::ITextServices2;
using platform::sFalse;
using platform::sOk;
using platform::TdllVersionInfo;
using platform::Tguid;
using platform::Thandle;
using platform::THresult;
using platform::TunknownLike;
using platform::TwinRect;
using platform::TwinSize;

namespace trevixmath {

namespace {

constexpr THresult eInvalidArg = static_cast<THresult>(0x80070057u);
constexpr THresult eOutOfMemory = static_cast<THresult>(0x8007000Eu);

// The conversion flags of the text formats.
constexpr int32_t fRtf = 0x2000;
constexpr int32_t fMathML = 0x10000;
constexpr int32_t fLinear = 0x40000;
constexpr int32_t fOmml = 0x80000;
constexpr int32_t fTeX = 0x200000;
constexpr int32_t unitStory = 6;
constexpr int32_t unitMathZone = static_cast<int32_t>(0x90000000u);

// Our own range, found behind an interface pointer that the math entry points are handed.
constexpr uint32_t ownRangeIid = 0x7472766Du;

bool isIid(const Tguid& iid, uint32_t data1) { return iid.data1 == data1; }

class Trange;

// The story: one math zone (or plain text), then any text after it.
class Tstory final : public ITextServices2, public ITextDocument2 {
public:
    explicit Tstory(ITextHost* host) : host_(host) {
        if (host_) host_->addRef();
    }

    void shutdown() {
        if (host_) host_->release();
        host_ = nullptr;
    }

    // ---- content
    std::u32string text;  // the linear text of the zone, or the plain text
    std::u32string trailing;  // plain text after the zone
    Tnode tree;
    bool zone = false;
    bool noMath = true;
    int32_t mathProperties = 0;
    int32_t property128 = 0;

    int32_t zoneLength() const { return static_cast<int32_t>(text.size()); }
    int32_t length() const { return static_cast<int32_t>(text.size() + trailing.size()); }
    bool empty() const { return text.empty() && (!zone || tree.isEmptyRow()); }

    void clear() {
        text.clear();
        trailing.clear();
        tree = Tnode{};
        zone = false;
    }

    void setTree(Tnode t) {
        checkBounds(t);
        tree = std::move(t);
        text = writeLinear(tree);
        trailing.clear();
        zone = true;
    }

    THresult buildUp() {
        if (zone) return sOk;
        if (text.empty()) return eFail;
        Tnode t = parseLinear(text);
        checkBounds(t);
        tree = std::move(t);
        zone = true;
        return sOk;
    }

    void buildDown() {
        if (!zone) return;
        text = writeLinear(tree);
        zone = false;
    }

    THresult setFormatted(int32_t flags, const std::u16string& input) {
        if (input.size() > maxTextUnits) throw TmathRefused("The text is too long.");
        if (flags & fTeX) return eNotImpl;
        const std::string utf8 = toUtf8(toU32(input));
        if (flags & fMathML) {
            setTree(parseMathML(utf8));
        } else if (flags & fOmml) {
            setTree(parseOmml(utf8));
        } else if (flags & fRtf) {
            setTree(parseRtf(utf8));
        } else {
            // Linear or plain text: taken as written; a build-up makes it math.
            clear();
            text = toU32(input);
            if (flags & fLinear) trimLineEnds();
        }
        return sOk;
    }

    std::u32string formatted(int32_t flags) const {
        if (flags & fMathML) return fromUtf8(writeMathML(zone ? tree : plainTree()));
        if (flags & fOmml) return fromUtf8(writeOmml(zone ? tree : plainTree()));
        if (flags & fRtf) return fromUtf8(writeRtf(zone ? tree : plainTree()));
        if (flags & fLinear) return zone ? writeLinear(tree) : text;
        return text + trailing;
    }

    Tnode plainTree() const {
        Tnode r;
        if (!text.empty()) r.args.push_back(Tnode::makeRun(text, 1));
        return r;
    }

    // What is laid out: the zone, else the plain text; false when there is nothing.
    bool layoutRoot(Tnode& root) const {
        if (zone) {
            root = tree;
            return !tree.isEmptyRow() || !trailing.empty();
        }
        root = plainTree();
        return !text.empty();
    }

    // The base size in points and the family of the host's default format.
    void hostFormat(double& points, std::string& family) const {
        points = 12;
        family = "Cambria Math";
        const platform::TcharFormatW* cf = nullptr;
        if (host_ && host_->TxGetCharFormat(&cf) >= 0 && cf) {
            if (cf->yHeight > 0 && cf->yHeight < 20 * 1638) points = cf->yHeight / 20.0;
            std::string f;
            for (char16_t ch : cf->szFaceName) {
                if (!ch) break;
                f += ch < 0x80 ? static_cast<char>(ch) : '?';
            }
            if (!f.empty()) family = f;
        }
    }

    uint32_t textColor() const {
        uint32_t ref = 0;
        const platform::TcharFormatW* cf = nullptr;
        if (host_ && host_->TxGetCharFormat(&cf) >= 0 && cf && !(cf->dwEffects & 0x40000000u)) ref = cf->crTextColor;
        return 0xFF000000u | ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
    }

    // The laid-out equation and the points of a font unit; false without content or font.
    bool measure(Tbox& box, double& pointsPerUnit, const TmathFont*& fontOut) const {
        Tnode root;
        if (!layoutRoot(root)) return false;
        double points = 12;
        std::string family;
        hostFormat(points, family);
        const TmathFont& font = sharedMathFont(family);
        if (!font.ok()) return false;
        Tlayout layout(font);
        // Text after the zone makes it an inline equation, laid out in the text style.
        box = layout.layout(root, trailing.empty());
        pointsPerUnit = points / font.upem();
        fontOut = &font;
        return box.width > 0 || box.ascent + box.descent > 0;
    }

    // ---- unknown
    THresult queryInterface(const Tguid& iid, void** object) override {
        if (!object) return eInvalidArg;
        *object = nullptr;
        if (isIid(iid, 0x8D33F740u) || isIid(iid, 0x8D33F741u) || isIid(iid, 0))
            *object = static_cast<ITextServices2*>(this);
        else if (isIid(iid, 0xC241F5E0u) || isIid(iid, 0x8CC497C0u))
            *object = static_cast<ITextDocument2*>(this);
        else
            return eNoInterface;
        ++refs_;
        return sOk;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++refs_); }
    uint32_t release() override {
        const int32_t n = --refs_;
        if (n == 0) {
            shutdown();
            delete this;
        }
        return static_cast<uint32_t>(std::max(n, 0));
    }

    // ---- services
    THresult TxSendMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam, intptr_t* result) override {
        if (msg == 0x514) {
            if (result) *result = noMath ? 0x40 : 0;
            return sOk;
        }
        if (msg == 0x513) {
            if (lparam & 0x40) noMath = (wparam & 0x40) != 0;
            if (result) *result = noMath ? 0x40 : 0;
            return sOk;
        }
        return eNotImpl;
    }

    THresult TxDraw(uint32_t, int32_t, void*, void*, Thandle draw, Thandle, const TwinRect* bounds, const TwinRect*,
                    TwinRect*, platform::TcontinueCallback, uint32_t, int32_t) override {
        if (!draw || !bounds) return eInvalidArg;
        return guarded([&]() -> THresult {
            Tbox box;
            double pointsPerUnit = 0;
            const TmathFont* font = nullptr;
            if (!measure(box, pointsPerUnit, font)) return sOk;
            auto& dc = *static_cast<trevix::DeviceContext*>(draw);
            const double dpi = std::max(1, dc.deviceCaps().logPixelsY);
            const double ppu = pointsPerUnit * dpi / 72.0;
            drawBox(dc, box, *font, bounds->left, bounds->top + box.ascent * ppu, ppu, textColor());
            return sOk;
        });
    }

    THresult TxGetNaturalSize2(uint32_t, Thandle, Thandle, void*, uint32_t, const TwinSize*, int32_t* width,
                               int32_t* height, int32_t* ascent) override {
        if (!width || !height) return eInvalidArg;
        return guarded([&]() -> THresult {
            Tbox box;
            double pointsPerUnit = 0;
            const TmathFont* font = nullptr;
            *width = *height = 0;
            if (ascent) *ascent = 0;
            if (!measure(box, pointsPerUnit, font)) return sOk;
            const double himetric = pointsPerUnit * 2540.0 / 72.0;
            *width = static_cast<int32_t>(std::ceil((box.width + std::max(0.0, box.italic)) * himetric));
            *height = static_cast<int32_t>(std::ceil((box.ascent + box.descent) * himetric));
            if (ascent) *ascent = static_cast<int32_t>(std::lround(box.ascent * himetric));
            return sOk;
        });
    }

    THresult TxGetNaturalSize(uint32_t aspect, Thandle draw, Thandle target, void* device, uint32_t mode,
                              const TwinSize* extent, int32_t* width, int32_t* height) override {
        return TxGetNaturalSize2(aspect, draw, target, device, mode, extent, width, height, nullptr);
    }

    THresult TxGetHScroll(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) override { return eNotImpl; }
    THresult TxGetVScroll(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) override { return eNotImpl; }
    THresult OnTxSetCursor(uint32_t, int32_t, void*, void*, Thandle, Thandle, const TwinRect*, int32_t, int32_t) override {
        return eNotImpl;
    }
    THresult TxQueryHitPoint(uint32_t, int32_t, void*, void*, Thandle, Thandle, const TwinRect*, int32_t, int32_t,
                             uint32_t*) override {
        return eNotImpl;
    }
    THresult OnTxInPlaceActivate(const TwinRect*) override { return eNotImpl; }
    THresult OnTxInPlaceDeactivate() override { return eNotImpl; }
    THresult OnTxUIActivate() override { return eNotImpl; }
    THresult OnTxUIDeactivate() override { return eNotImpl; }
    THresult TxGetText(char16_t**) override { return eNotImpl; }
    THresult TxSetText(const char16_t* t) override {
        clear();
        if (t) text = toU32(std::u16string(t));
        return sOk;
    }
    THresult TxGetCurTargetX(int32_t*) override { return eNotImpl; }
    THresult TxGetBaseLinePos(int32_t*) override { return eNotImpl; }
    THresult TxGetDropTarget(void**) override { return eNotImpl; }
    THresult OnTxPropertyBitsChange(uint32_t, uint32_t) override { return sOk; }
    THresult TxGetCachedSize(uint32_t*, uint32_t*) override { return eNotImpl; }
    THresult TxDrawD2D(void*, const TwinRect*, TwinRect*, int32_t) override { return eNotImpl; }

    // ---- document
    THresult New() override {
        clear();
        return sOk;
    }
    THresult Range2(int32_t first, int32_t last, ITextRange2** range) override;
    THresult GetMathProperties(int32_t* options) override {
        if (!options) return eInvalidArg;
        *options = mathProperties;
        return sOk;
    }
    THresult SetMathProperties(int32_t options, int32_t mask) override {
        mathProperties = (mathProperties & ~mask) | (options & mask);
        return sOk;
    }
    THresult GetStrings(TunknownLike** strings) override {
        if (strings) *strings = nullptr;
        return eNotImpl;
    }
    THresult GetProperty(int32_t type, int32_t* value) override {
        if (type != 128 || !value) return eNotImpl;
        *value = property128;
        return sOk;
    }
    THresult SetProperty(int32_t type, int32_t value) override {
        if (type != 128) return eNotImpl;
        property128 = value;
        return sOk;
    }

    template <class F>
    static THresult guarded(F&& work) {
        try {
            return work();
        } catch (const TmathRefused&) {
            return eInvalidArg;
        } catch (const std::bad_alloc&) {
            return eOutOfMemory;
        } catch (...) {
            return eFail;
        }
    }

private:
    ~Tstory() = default;
    void trimLineEnds() {
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    }
    std::atomic<int32_t> refs_{1};
    ITextHost* host_;
};

// Objects that keep their story alive while they live.
template <class I>
class Tpart : public I {
public:
    explicit Tpart(Tstory* story) : story(story) { story->addRef(); }
    virtual ~Tpart() { story->release(); }
    THresult queryInterface(const Tguid&, void** object) override {
        if (object) *object = nullptr;
        return eNoInterface;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t release() override {
        const int32_t n = --refs;
        if (n == 0) delete this;
        return static_cast<uint32_t>(std::max(n, 0));
    }
    Tstory* story;
    std::atomic<int32_t> refs{1};
};

class Tfont final : public Tpart<ITextFont2> {
public:
    Tfont(Tstory* story, bool inZone) : Tpart(story), inZone(inZone) {}
    bool inZone;
    THresult GetMathZone(int32_t* value) override {
        if (!value) return eInvalidArg;
        *value = inZone && story->zone ? -1 : 0;
        return sOk;
    }
    THresult SetMathZone(int32_t value) override {
        // Marking the whole story as math builds it up; text after the zone stays text.
        if (value == -1 && inZone && !story->zone && !story->text.empty())
            return Tstory::guarded([&] { return story->buildUp(); });
        return sOk;
    }
    THresult SetCharRep(int32_t) override { return sOk; }
    THresult SetEffects(int32_t, int32_t) override { return sOk; }
    THresult SetItalic(int32_t) override { return sOk; }
};

class Tpara final : public Tpart<ITextPara2> {
public:
    using Tpart::Tpart;
    THresult SetAlignment(int32_t) override { return sOk; }
    THresult SetProperty(int32_t, int32_t) override { return sOk; }
};

class Trange final : public Tpart<ITextRange2> {
public:
    Trange(Tstory* story, int32_t first, int32_t last) : Tpart(story), first(first), last(last) { clamp(); }
    int32_t first, last;

    void clamp() {
        const int32_t n = story->length();
        first = std::clamp(first, 0, n);
        last = std::clamp(last, first, n);
    }

    THresult queryInterface(const Tguid& iid, void** object) override {
        if (!object) return eInvalidArg;
        *object = nullptr;
        if (!isIid(iid, ownRangeIid) && !isIid(iid, 0xC241F5E2u) && !isIid(iid, 0x8CC497C2u)) return eNoInterface;
        *object = static_cast<ITextRange2*>(this);
        addRef();
        return sOk;
    }
    THresult GetEnd(int32_t* end) override {
        if (!end) return eInvalidArg;
        clamp();
        *end = last;
        return sOk;
    }
    THresult Expand(int32_t unit, int32_t* delta) override {
        clamp();
        const int32_t before = last - first;
        int32_t d = 0;
        THresult hr = sFalse;
        if (unit == unitStory) {
            first = 0;
            last = story->length();
            d = last - first - before;
            hr = sOk;
        } else if (unit == unitMathZone && story->zone && first < story->zoneLength()) {
            first = 0;
            last = story->zoneLength();
            d = last - first - before;
            hr = d > 0 ? sOk : sFalse;
        }
        if (delta) *delta = d;
        return hr;
    }
    THresult Move(int32_t unit, int32_t count, int32_t* delta) override {
        if (delta) *delta = 0;
        if (unit != unitStory || count == 0) return sFalse;
        first = last = count > 0 ? story->length() : 0;
        if (delta) *delta = count > 0 ? 1 : -1;
        return sOk;
    }
    THresult SetText(const char16_t* t) override {
        clamp();
        const std::u32string s = t ? toU32(std::u16string(t)) : std::u32string();
        if (s.size() > maxTextUnits) return eInvalidArg;
        if (first > 0 && first >= story->zoneLength()) {
            // Text after the zone (or after the plain text).
            story->trailing = s;
        } else {
            story->clear();
            story->text = s;
        }
        first = std::min<int32_t>(first, story->length());
        last = first + static_cast<int32_t>(s.size());
        clamp();
        return sOk;
    }
    THresult SetText2(int32_t flags, const char16_t* t) override {
        if (!t) return eInvalidArg;
        const THresult hr = Tstory::guarded([&] { return story->setFormatted(flags, std::u16string(t)); });
        first = 0;
        last = story->length();
        return hr;
    }
    THresult GetText2(int32_t flags, char16_t** t) override {
        if (!t) return eInvalidArg;
        *t = nullptr;
        if (flags & fTeX) return eNotImpl;
        return Tstory::guarded([&]() -> THresult {
            const std::u16string s = toU16(story->formatted(flags)) + u"\r";
            auto* buffer = new char16_t[s.size() + 1];
            std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(char16_t));
            *t = buffer;
            return sOk;
        });
    }
    THresult BuildUpMath(int32_t) override {
        return Tstory::guarded([&] {
            const THresult hr = story->buildUp();
            first = 0;
            last = story->length();
            return hr;
        });
    }
    THresult GetFont2(ITextFont2** font) override {
        if (!font) return eInvalidArg;
        clamp();
        *font = new Tfont(story, first < story->zoneLength() || story->zoneLength() == 0);
        return sOk;
    }
    THresult GetPara2(ITextPara2** para) override {
        if (!para) return eInvalidArg;
        *para = new Tpara(story);
        return sOk;
    }
    void freeTextBuffer(char16_t* t) override { delete[] t; }
};

THresult Tstory::Range2(int32_t first, int32_t last, ITextRange2** range) {
    if (!range) return eInvalidArg;
    *range = new Trange(this, first, last);
    return sOk;
}

Trange* ownRange(TunknownLike* object) {
    if (!object) return nullptr;
    void* p = nullptr;
    if (object->queryInterface(Tguid{ownRangeIid, 0, 0, {}}, &p) < 0 || !p) return nullptr;
    auto* range = static_cast<Trange*>(static_cast<ITextRange2*>(p));
    range->release();  // the caller holds its own reference for the call
    return range;
}

}  // namespace

}  // namespace trevixmath

using namespace trevixmath;

TREVIXMATH_EXPORT THresult DllGetVersion(TdllVersionInfo* info) {
    if (!info || info->size < sizeof(TdllVersionInfo)) return eInvalidArg;
    info->major = 1;
    info->minor = 0;
    info->build = 0;
    info->platformId = 2;
    return sOk;
}

TREVIXMATH_EXPORT THresult CreateTextServices(TunknownLike* outer, TunknownLike* host, TunknownLike** result) {
    if (!result) return eInvalidArg;
    *result = nullptr;
    if (outer) return static_cast<THresult>(0x80040110u);  // no aggregation
    if (!host) return eInvalidArg;
    try {
        *result = static_cast<ITextServices2*>(new Tstory(static_cast<ITextHost*>(host)));
        return sOk;
    } catch (...) {
        return eOutOfMemory;
    }
}

TREVIXMATH_EXPORT THresult ShutdownTextServices(TunknownLike* instance) {
    if (!instance) return eInvalidArg;
    void* p = nullptr;
    if (instance->queryInterface(Tguid{0x8D33F741u, 0, 0, {}}, &p) >= 0 && p) {
        auto* story = static_cast<Tstory*>(static_cast<ITextServices2*>(p));
        story->shutdown();
        story->release();
    }
    instance->release();
    return sOk;
}

TREVIXMATH_EXPORT THresult MathBuildUp(TunknownLike* range, TunknownLike*, uint32_t) {
    Trange* r = ownRange(range);
    if (!r) return eInvalidArg;
    return r->BuildUpMath(0);
}

TREVIXMATH_EXPORT THresult MathBuildDown(TunknownLike* range, uint32_t) {
    Trange* r = ownRange(range);
    if (!r) return eInvalidArg;
    return Tstory::guarded([&] {
        r->story->buildDown();
        return sOk;
    });
}

// The story's characters are already those of the linear format.
TREVIXMATH_EXPORT THresult MathTranslate(TunknownLike* range, uint32_t) { return ownRange(range) ? sOk : eInvalidArg; }
