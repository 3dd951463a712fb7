// A stand-in for the text-services library: the exports the entry points bind, each recording how
// it was called. The tests steer it through the variables it exports.
#include <cstdint>
#include <stdexcept>

#include "platform/textServices.h"

using platform::TdllVersionInfo;
using platform::THresult;
using platform::TunknownLike;

extern "C" {
TunknownLike* standInMakeServices(TunknownLike* host);
void standInShutdown(TunknownLike* instance);

// What DllGetVersion answers.
__attribute__((visibility("default"))) THresult standInVersionResult = 0;
// The calls made, and the arguments of the last one.
__attribute__((visibility("default"))) int standInCalls = 0;
__attribute__((visibility("default"))) TunknownLike* standInLastArgs[3] = {};
__attribute__((visibility("default"))) uint32_t standInLastFlags = 0;
// The instance that CreateTextServices hands out.
__attribute__((visibility("default"))) TunknownLike* standInInstance = nullptr;

// Only this identifier is exported, with bytes that differ from its default.
extern __attribute__((visibility("default"))) const unsigned char IID_ITextHost[16] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

__attribute__((visibility("default"))) THresult DllGetVersion(TdllVersionInfo* info) {
    ++standInCalls;
    info->major = 6;
    info->minor = 2;
    info->build = 9200;
    info->platformId = 2;
    return standInVersionResult;
}

__attribute__((visibility("default"))) THresult CreateTextServices(TunknownLike* outer, TunknownLike* host,
                                                                   TunknownLike** result) {
    ++standInCalls;
    standInLastArgs[0] = outer;
    standInLastArgs[1] = host;
    *result = standInInstance ? standInInstance : standInMakeServices(host);
    return 0;
}

__attribute__((visibility("default"))) THresult ShutdownTextServices(TunknownLike* instance) {
    ++standInCalls;
    standInLastArgs[0] = instance;
    // An instance of our own: it lets go of its host, then of the reference given.
    if (instance && instance != standInInstance) standInShutdown(instance);
    return 0;
}

// Flags 0xDEAD make it raise.
__attribute__((visibility("default"))) THresult MathBuildUp(TunknownLike* a, TunknownLike* b, uint32_t flags) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastArgs[1] = b;
    standInLastFlags = flags;
    if (flags == 0xDEAD) throw std::runtime_error("build-up failed");
    return 7;
}

__attribute__((visibility("default"))) THresult MathTranslate(TunknownLike* a, uint32_t flags) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastFlags = flags;
    return 8;
}

__attribute__((visibility("default"))) THresult ConvertEquationFromStorage(TunknownLike* a, TunknownLike* b,
                                                                           TunknownLike* c) {
    ++standInCalls;
    standInLastArgs[0] = a;
    standInLastArgs[1] = b;
    standInLastArgs[2] = c;
    return 9;
}
}

// ---- a text services object for the math painter -------------------------------------------------
//
// Without standInInstance, CreateTextServices makes one of these: a story of text that knows whether
// it is a math zone, the document, range, font and paragraph calls the painter makes, and a natural
// size of 10 mm per character by 8 mm with the baseline at 6 mm (none for an empty story).

#include <atomic>
#include <cstring>
#include <string>

#include "platform/textObjectModel.h"

using namespace platform;

extern "C" {
// Steering: no document interface; a failing build-up.
__attribute__((visibility("default"))) int standInNoDocument = 0;
// Math stays off whatever the host asks.
__attribute__((visibility("default"))) int standInMathOff = 0;
__attribute__((visibility("default"))) int standInBuildUpFails = 0;
// What the painter did: services alive, math properties, the paragraph's property 0x437, the word-wrap
// bits last told, the draw bounds, the build-up flags, and the last natural-size width asked.
__attribute__((visibility("default"))) int standInServicesAlive = 0;
__attribute__((visibility("default"))) int32_t standInMathProperties = 0;
// Document property 128 as last set.
__attribute__((visibility("default"))) int32_t standInDocProperty128 = 0;
__attribute__((visibility("default"))) int32_t standInParaProperty = 0;
__attribute__((visibility("default"))) int32_t standInWordWrapBits = -1;
__attribute__((visibility("default"))) TwinRect standInDrawBounds = {};
__attribute__((visibility("default"))) int32_t standInBuildUpFlags = 0;
__attribute__((visibility("default"))) int32_t standInNaturalWidthIn = 0;
// Set by a draw: whether the drawing context was given and the host's word-wrap bit at the time.
__attribute__((visibility("default"))) int standInDrawCalls = 0;
}

namespace {

bool isIid(const Tguid& iid, uint32_t data1) { return iid.data1 == data1; }

class TstandInServices;

template <class I>
class Tcounted : public I {
public:
    std::atomic<int32_t> refs{1};
    uint32_t addRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t release() override {
        const int32_t n = --refs;
        if (n == 0) delete this;
        return static_cast<uint32_t>(n);
    }
    THresult queryInterface(const Tguid&, void** object) override {
        *object = nullptr;
        return static_cast<THresult>(0x80004002u);
    }
    virtual ~Tcounted() = default;
};

class TstandInServices final : public ITextServices2, public ITextDocument2 {
public:
    explicit TstandInServices(ITextHost* host) : host(host) {
        host->addRef();
        ++standInServicesAlive;
    }
    ~TstandInServices() { --standInServicesAlive; }
    void shutdown() {
        if (host) host->release();
        host = nullptr;
    }

    std::atomic<int32_t> refs{1};
    ITextHost* host;
    std::u16string text;
    bool mathZone = false;
    bool noMath = true;

    // ---- unknown
    THresult queryInterface(const Tguid& iid, void** object) override {
        *object = nullptr;
        if (isIid(iid, 0x8D33F741u) || isIid(iid, 0x8D33F740u)) {
            *object = static_cast<ITextServices2*>(this);
        } else if (isIid(iid, 0xC241F5E0u) && !standInNoDocument) {
            *object = static_cast<ITextDocument2*>(this);
        } else {
            return eNoInterface;
        }
        ++refs;
        return sOk;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t release() override {
        const int32_t n = --refs;
        if (n == 0) {
            shutdown();
            delete this;
        }
        return static_cast<uint32_t>(n);
    }

    // ---- services
    THresult TxSendMessage(uint32_t msg, uintptr_t, intptr_t lparam, intptr_t* result) override {
        if (msg == 0x514) {
            *result = noMath || standInMathOff ? 0x40 : 0;
            return sOk;
        }
        if (msg == 0x513) {
            if (lparam & 0x40) noMath = false;
            *result = noMath || standInMathOff ? 0x40 : 0;
            return sOk;
        }
        return eFail;
    }
    THresult TxDraw(uint32_t, int32_t, void*, void*, Thandle draw, Thandle, const TwinRect* bounds, const TwinRect*,
                    TwinRect*, TcontinueCallback, uint32_t, int32_t) override {
        if (!draw || !bounds) return eFail;
        ++standInDrawCalls;
        standInDrawBounds = *bounds;
        return sOk;
    }
    THresult TxGetHScroll(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) override { return eNotImpl; }
    THresult TxGetVScroll(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) override { return eNotImpl; }
    THresult OnTxSetCursor(uint32_t, int32_t, void*, void*, Thandle, Thandle, const TwinRect*, int32_t,
                           int32_t) override {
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
    THresult TxSetText(const char16_t*) override { return eNotImpl; }
    THresult TxGetCurTargetX(int32_t*) override { return eNotImpl; }
    THresult TxGetBaseLinePos(int32_t*) override { return eNotImpl; }
    THresult TxGetNaturalSize(uint32_t, Thandle, Thandle, void*, uint32_t, const TwinSize*, int32_t*,
                              int32_t*) override {
        return eNotImpl;
    }
    THresult TxGetDropTarget(void**) override { return eNotImpl; }
    THresult OnTxPropertyBitsChange(uint32_t mask, uint32_t bits) override {
        standInWordWrapBits = static_cast<int32_t>(bits & mask);
        return sOk;
    }
    THresult TxGetCachedSize(uint32_t*, uint32_t*) override { return eNotImpl; }
    THresult TxGetNaturalSize2(uint32_t, Thandle draw, Thandle, void*, uint32_t, const TwinSize*, int32_t* width,
                               int32_t* height, int32_t* ascent) override {
        if (!draw) return eFail;
        standInNaturalWidthIn = *width;
        const auto chars = static_cast<int32_t>(text.size());
        *width = 1000 * chars;
        *height = chars ? 800 : 0;
        *ascent = chars ? 600 : 0;
        return sOk;
    }
    THresult TxDrawD2D(void*, const TwinRect*, TwinRect*, int32_t) override { return eNotImpl; }

    // ---- document
    THresult New() override {
        text.clear();
        mathZone = false;
        return sOk;
    }
    THresult Range2(int32_t first, int32_t last, ITextRange2** range) override;
    THresult GetMathProperties(int32_t* options) override {
        *options = standInMathProperties;
        return sOk;
    }
    THresult SetMathProperties(int32_t options, int32_t mask) override {
        standInMathProperties = (standInMathProperties & ~mask) | (options & mask);
        return sOk;
    }
    THresult GetProperty(int32_t type, int32_t* value) override {
        if (type != 128) return platform::eNotImpl;
        *value = standInDocProperty128;
        return sOk;
    }
    THresult SetProperty(int32_t type, int32_t value) override {
        if (type != 128) return platform::eNotImpl;
        standInDocProperty128 = value;
        return sOk;
    }
    THresult GetStrings(TunknownLike** strings) override {
        *strings = nullptr;
        return eNotImpl;
    }
};

// Objects that hold their story alive while they live.
template <class I>
class Tpart : public Tcounted<I> {
public:
    explicit Tpart(TstandInServices* story) : story(story) { story->addRef(); }
    ~Tpart() override { story->release(); }
    TstandInServices* story;
};

class TstandInFont final : public Tpart<ITextFont2> {
public:
    using Tpart::Tpart;
    THresult GetMathZone(int32_t* value) override {
        *value = story->mathZone ? -1 : 0;
        return sOk;
    }
    THresult SetMathZone(int32_t value) override {
        if (value == -1) story->mathZone = !story->text.empty();
        return sOk;
    }
    THresult SetCharRep(int32_t) override { return sOk; }
    THresult SetEffects(int32_t, int32_t) override { return sOk; }
    THresult SetItalic(int32_t) override { return sOk; }
};

class TstandInPara final : public Tpart<ITextPara2> {
public:
    using Tpart::Tpart;
    THresult SetAlignment(int32_t) override { return sOk; }
    THresult SetProperty(int32_t type, int32_t value) override {
        if (type == 0x437) standInParaProperty = value;
        return sOk;
    }
};

class TstandInRange final : public Tpart<ITextRange2> {
public:
    TstandInRange(TstandInServices* story, int32_t first, int32_t last) : Tpart(story), first(first), last(last) {}
    int32_t first, last;
    int32_t length() const { return static_cast<int32_t>(story->text.size()); }
    THresult GetEnd(int32_t* end) override {
        *end = last;
        return sOk;
    }
    THresult Expand(int32_t unit, int32_t* delta) override {
        *delta = 0;
        if (unit == 6 || (unit == static_cast<int32_t>(0x90000000u) && story->mathZone && first < length())) {
            *delta = length() - (last - first);
            first = 0;
            last = length();
            return sOk;
        }
        return sFalse;
    }
    THresult Move(int32_t unit, int32_t, int32_t* delta) override {
        *delta = unit == 6 ? 1 : 0;
        first = last = length();
        return sOk;
    }
    THresult SetText(const char16_t* t) override {
        story->text.replace(first, last - first, t);
        last = first + static_cast<int32_t>(std::char_traits<char16_t>::length(t));
        return sOk;
    }
    THresult SetText2(int32_t flags, const char16_t* t) override {
        story->text = t;
        story->mathZone = flags != 0 && !story->text.empty();
        first = 0;
        last = length();
        return sOk;
    }
    THresult GetText2(int32_t, char16_t** t) override {
        const std::u16string s = story->text.substr(first, last - first) + u"\r";
        *t = new char16_t[s.size() + 1];
        std::memcpy(*t, s.c_str(), (s.size() + 1) * sizeof(char16_t));
        return sOk;
    }
    THresult BuildUpMath(int32_t flags) override {
        standInBuildUpFlags = flags;
        if (standInBuildUpFails || story->text.empty()) return eFail;
        story->mathZone = true;
        return sOk;
    }
    THresult GetFont2(ITextFont2** font) override {
        *font = new TstandInFont(story);
        return sOk;
    }
    THresult GetPara2(ITextPara2** para) override {
        *para = new TstandInPara(story);
        return sOk;
    }
    void freeTextBuffer(char16_t* t) override { delete[] t; }
};

THresult TstandInServices::Range2(int32_t first, int32_t last, ITextRange2** range) {
    *range = new TstandInRange(this, first, last);
    return sOk;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TunknownLike* standInMakeServices(TunknownLike* host) {
    return static_cast<ITextServices2*>(new TstandInServices(static_cast<ITextHost*>(host)));
}

extern "C" __attribute__((visibility("default"))) void standInShutdown(TunknownLike* instance) {
    auto* services = static_cast<TstandInServices*>(static_cast<ITextServices2*>(instance));
    services->shutdown();
    services->release();
}
