#include "trevix/mathlib/vxRtfPaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/canvas/vxPrinterInfo.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxMathMLRewrite.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxOleStorage.h"

namespace trevix {

using platform::ITextDocument2;
using platform::ITextFont2;
using platform::ITextPara2;
using platform::ITextRange2;
using platform::TtextIid;

namespace {

// A reference of a text-services object, let go on every path.
template <class I>
class Tref {
public:
    Tref() = default;
    explicit Tref(I* p) : p_(p) {}
    ~Tref() { reset(); }
    Tref(const Tref&) = delete;
    Tref& operator=(const Tref&) = delete;
    void reset() {
        if (p_) p_->release();
        p_ = nullptr;
    }
    I** out() {
        reset();
        return &p_;
    }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    I* p_ = nullptr;
};

bool succeeded(THresult hr) { return hr >= 0; }

constexpr int32_t tomStory = 6;
constexpr int32_t tomMathZoneUnit = static_cast<int32_t>(0x90000000u);
constexpr uint32_t emGetEditStyleEx = 0x514;
constexpr uint32_t emSetEditStyleEx = 0x513;
constexpr intptr_t sesExNoMath = 0x40;
constexpr uint32_t txtbitWordWrap = 0x400;
constexpr uint32_t drawContent = 1;  // the content aspect
constexpr uint32_t txtnsFitToContent = 1;

// The library state and the shared painter.
uint8_t libraryState = 0;
// A painter was asked for since the library was last loaded.
bool libraryTried = false;
TvxRtfPainter* shared = nullptr;

// A copy of a format block of the host's kind F, by the block's own size but never beyond F;
// nullptr for no block or one too short to hold its size.
template <class F>
std::unique_ptr<F> copiedFormat(const F* format) {
    if (!format || format->cbSize < 8) return nullptr;
    auto copy = std::make_unique<F>();
    std::memcpy(copy.get(), format, std::min<size_t>(format->cbSize, sizeof(F)));
    return copy;
}

}  // namespace

// ---- the host

TvxRtfTextHost::TvxRtfTextHost(const TwinRect& client, uint8_t transparent, uint8_t wordWrap)
    : charFormat(std::make_unique<TcharFormatW>()),
      paraFormat(std::make_unique<TparaFormat2>()),
      transparent(transparent),
      wordWrap(wordWrap),
      client(client) {
    TcharFormatW& cf = *charFormat;
    cf.dwMask = 0xF800003Fu;
    cf.dwEffects = 0x40000000u;
    cf.yHeight = 240;
    cf.bCharSet = 1;
    const std::u16string face = u"Cambria Math";
    std::copy(face.begin(), face.end(), cf.szFaceName);
    TparaFormat2& pf = *paraFormat;
    pf.dwMask = 0x8001003Fu;
    pf.wAlignment = 1;
}

// The painter draws into metafiles only: there is no window whose context could be handed out.
Thandle TvxRtfTextHost::TxGetDC() { return nullptr; }
int32_t TvxRtfTextHost::TxReleaseDC(Thandle) { return 1; }
THresult TvxRtfTextHost::TxActivate(int32_t*) { return platform::sOk; }
THresult TvxRtfTextHost::TxDeactivate(int32_t) { return platform::sOk; }

THresult TvxRtfTextHost::TxGetClientRect(TwinRect* rect) {
    if (rect) *rect = client;
    return platform::sOk;
}

THresult TvxRtfTextHost::TxGetCharFormat(const TcharFormatW** format) {
    if (format) *format = charFormat.get();
    return platform::sOk;
}

THresult TvxRtfTextHost::TxGetParaFormat(const TparaFormat2** format) {
    if (format) *format = paraFormat.get();
    return platform::sOk;
}

uint32_t TvxRtfTextHost::TxGetSysColor(int32_t index) {
    if (index == 5) return windowColor;
    if (index == 8) return textColor;
    return systemColor(index);
}

THresult TvxRtfTextHost::TxGetBackStyle(int32_t* style) {
    if (style) *style = transparent ? 0 : 1;
    return platform::sOk;
}

// The block is copied by its own size, never beyond what a format of its kind holds.
THresult TvxRtfTextHost::OnTxCharFormatChange(const TcharFormatW* format) {
    auto copy = copiedFormat(format);
    if (!copy) return platform::eFail;
    charFormat = std::move(copy);
    return platform::sOk;
}

THresult TvxRtfTextHost::OnTxParaFormatChange(const TparaFormat2* format) {
    auto copy = copiedFormat(format);
    if (!copy) return platform::eFail;
    paraFormat = std::move(copy);
    return platform::sOk;
}

THresult TvxRtfTextHost::TxGetPropertyBits(uint32_t mask, uint32_t* bits) {
    uint32_t b = 0x1003;
    if (wordWrap) b |= txtbitWordWrap;
    if (bits) *bits = b & mask;
    return platform::sOk;
}

THresult TvxRtfTextHost::TxNotify(uint32_t notification, void* data) {
    if (notification == 0x400) return platform::sOk;
    return TTextHostImpl::TxNotify(notification, data);
}

// ---- the painter

TvxRtfPainter::TvxRtfPainter() {
    const bool loaded = textServicesLoaded() || loadMathLibrary({});
    libraryTried = true;
    if (!loaded) return;
    libraryState = 1;
    host_ = new TvxRtfTextHost(TwinRect{}, 0, 1);
    wrapTextHost(host_, hostAdapter_);
    if (!succeeded(createTextServices(nullptr, hostAdapter_, services_))) services_ = nullptr;
    if (!services_) return;
    void* object = nullptr;
    if (!succeeded(services_->queryInterface(platform::textServicesIid(TtextIid::textServices2), &object)) || !object)
        return;
    services2_ = static_cast<platform::ITextServices2*>(object);
    wrapTextServices(services2_);
    object = nullptr;
    if (succeeded(services2_->queryInterface(platform::textServicesIid(TtextIid::textDocument2), &object)))
        doc_ = static_cast<ITextDocument2*>(object);
    if (doc_) {
        if (!isMathEnabled()) enableMath();
        libraryState = 2;
    }
}

TvxRtfPainter::~TvxRtfPainter() {
    if (doc_) doc_->release();
    doc_ = nullptr;
    if (services2_) services2_->release();
    services2_ = nullptr;
    if (services_) shutdownTextServices(services_);
    host_ = nullptr;
    detachTextHost(hostAdapter_);
}

void TvxRtfPainter::newDocument() {
    if (doc_) doc_->New();
}

ITextRange2* TvxRtfPainter::storyRange() {
    ITextRange2* range = nullptr;
    if (!doc_ || !succeeded(doc_->Range2(0, 0, &range)) || !range) return nullptr;
    int32_t delta = 0;
    if (!succeeded(range->Expand(tomStory, &delta))) {
        range->release();
        return nullptr;
    }
    return range;
}

bool TvxRtfPainter::isMathZone(ITextRange2* range) {
    if (!range) return false;
    Tref<ITextFont2> font;
    int32_t zone = 0;
    return succeeded(range->GetFont2(font.out())) && font && succeeded(font->GetMathZone(&zone)) && zone == -1;
}

int32_t TvxRtfPainter::setText2(const std::u16string& text, int32_t flags, bool check) {
    if (!doc_) return 0;
    Tref<ITextRange2> range;
    if (!succeeded(doc_->Range2(0, 0, range.out())) || !range) return 1;
    if (!succeeded(range->SetText2(flags, text.c_str()))) return 1;
    const int32_t result = check && isMathZone(range.get()) ? 3 : 2;
    applyDisplayProperties();
    return result;
}

bool TvxRtfPainter::setText2Ok(const std::u16string& text, int32_t flags, bool check) {
    const int32_t r = setText2(text, flags, check);
    return check ? r == 3 : r >= 2;
}

bool TvxRtfPainter::getText2(int32_t flags, std::u16string& text) {
    text.clear();
    if (!doc_) return false;
    Tref<ITextRange2> story(storyRange());
    if (!story) return false;
    int32_t length = 0;
    if (!succeeded(story->GetEnd(&length))) return false;
    // The first math zone, else the whole story.
    Tref<ITextRange2> zone;
    bool found = false;
    for (int32_t cp = 0; cp < length; ++cp) {
        int32_t delta = 0;
        if (!succeeded(doc_->Range2(cp, cp, zone.out())) || !zone) break;
        const THresult hr = zone->Expand(tomMathZoneUnit, &delta);
        if (!succeeded(hr)) break;
        if (hr == platform::sOk && delta > 0) {
            found = true;
            break;
        }
    }
    ITextRange2* source = found ? zone.get() : story.get();
    char16_t* buffer = nullptr;
    if (!succeeded(source->GetText2(flags, &buffer))) return false;
    if (buffer) {
        text = buffer;
        source->freeTextBuffer(buffer);
    }
    while (!text.empty() && text.back() < 32) text.pop_back();
    return true;
}

void TvxRtfPainter::includeDocumentProperty(int32_t type, int32_t bits) {
    int32_t value = 0;
    if (!doc_ || !succeeded(doc_->GetProperty(type, &value)) || (value & bits) == bits) return;
    doc_->SetProperty(type, value | bits);
}

void TvxRtfPainter::applyDisplayProperties() {
    if (!doc_) return;
    int32_t props = 0;
    if (succeeded(doc_->GetMathProperties(&props))) {
        if ((props & 3) != 2) doc_->SetMathProperties(2, 3);
        if ((props & 0x300) != 0x200) doc_->SetMathProperties(0x200, 0x300);
    }
    Tref<ITextRange2> story(storyRange());
    Tref<ITextPara2> para;
    if (story && succeeded(story->GetPara2(para.out())) && para) {
        para->SetAlignment(0);
        para->SetProperty(0x437, 3);
    }
}

bool TvxRtfPainter::buildUp(bool check) {
    if (!doc_) return false;
    applyDisplayProperties();
    Tref<ITextRange2> story(storyRange());
    if (!story) return false;
    THresult hr = story->BuildUpMath(0x104);
    if (!succeeded(hr)) {
        Tref<TunknownLike> strings;
        doc_->GetStrings(strings.out());
        Tref<ITextFont2> font;
        if (succeeded(story->GetFont2(font.out())) && font) {
            font->SetCharRep(0);
            font->SetMathZone(-1);
            font->SetEffects(0x40000, 0x40000);
            font->SetItalic(-1);
        }
        mathTranslate(story.get(), 4);
        hr = mathBuildUp(story.get(), strings.get(), 0x104);
    }
    return succeeded(hr) && (!check || isMathZone(story.get()));
}

bool TvxRtfPainter::isMathEnabled() {
    if (!services2_) return false;
    intptr_t style = 0;
    return succeeded(services2_->TxSendMessage(emGetEditStyleEx, 0, 0, &style)) && (style & sesExNoMath) == 0;
}

bool TvxRtfPainter::enableMath() {
    if (!services2_) return false;
    intptr_t style = 0;
    if (succeeded(services2_->TxSendMessage(emSetEditStyleEx, 0, sesExNoMath, &style)))
        return (style & sesExNoMath) == 0;
    return isMathEnabled();
}

uint8_t TvxRtfPainter::setWordWrap(uint8_t wrap) {
    if (!host_) return 0;
    const uint8_t old = host_->wordWrap;
    host_->wordWrap = wrap;
    if (old != wrap && services2_) services2_->OnTxPropertyBitsChange(txtbitWordWrap, wrap ? txtbitWordWrap : 0);
    return old;
}

void TvxRtfPainter::applyLayout(uint8_t layout) {
    if (layout != 1 || !doc_) return;
    Tref<ITextRange2> range;
    if (!succeeded(doc_->Range2(0, 0, range.out())) || !range) return;
    int32_t delta = 0;
    range->Move(tomStory, 1, &delta);
    if (!succeeded(range->SetText(u"\u200B"))) return;
    Tref<ITextFont2> font;
    if (succeeded(range->GetFont2(font.out())) && font) font->SetMathZone(0);
}

void TvxRtfPainter::applyNestedFractions(uint8_t small) {
    if (!doc_) return;
    int32_t props = 0;
    if (!succeeded(doc_->GetMathProperties(&props))) return;
    if (((props & 8) != 0) != (small != 0)) doc_->SetMathProperties(small ? 8 : 0, 8);
}

bool TvxRtfPainter::renderToMetafile(uint16_t layout, TmathPicture& result) {
    result = TmathPicture{};
    if (!services2_) return false;
    applyLayout(static_cast<uint8_t>(layout & 0xFF));
    applyNestedFractions(static_cast<uint8_t>(layout >> 8));

    // The default printer is the reference device, else the screen.
    TprinterInfo printerInfo;
    DeviceContext screen;
    DeviceContext* reference = &screen;
    void* targetDevice = nullptr;
    if (defaultPrinterInfo(printerInfo)) {
        reference = printerInfo.context;
        targetDevice = &printerInfo;
    }
    const DeviceCaps caps = reference->deviceCaps();
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || caps.horzRes <= 0 || caps.vertRes <= 0) return false;

    const uint8_t oldWrap = setWordWrap(0);
    struct TrestoreWrap {
        TvxRtfPainter& painter;
        uint8_t wrap;
        ~TrestoreWrap() { painter.setWordWrap(wrap); }
    } restoreWrap{*this, oldWrap};

    const platform::TwinSize extent{0x7FFFFFFF, 0x7FFFFFFF};
    int32_t width = static_cast<int32_t>(std::lround(screenDeviceCaps().horzRes * 2540.0 / 96.0));
    int32_t height = 0x7FFFFFFF;
    int32_t ascent = 0;
    THresult hr = services2_->TxGetNaturalSize2(drawContent, reference, targetDevice ? reference : nullptr,
                                                targetDevice, txtnsFitToContent, &extent, &width, &height, &ascent);
    if (succeeded(hr) && (width < 1 || height < 1)) hr = platform::eFail;
    if (height > 0) result.baselineFraction = std::max(1.0 - static_cast<double>(ascent) / height, 0.0);
    if (!succeeded(hr)) return false;

    auto picture = std::make_unique<TMetafile>();
    const int32_t pw =
        static_cast<int32_t>(std::min<int64_t>(std::llround(width * double(caps.logPixelsX) / 2540), 65000));
    const int32_t ph =
        static_cast<int32_t>(std::min<int64_t>(std::llround(height * double(caps.logPixelsY) / 2540), 65000));
    picture->setFrameWidth(static_cast<int32_t>(std::lround(caps.horzSize * double(pw) * 100 / caps.horzRes)));
    picture->setFrameHeight(static_cast<int32_t>(std::lround(caps.vertSize * double(ph) * 100 / caps.vertRes)));
    {
        TMetafileCanvas canvas(*picture, &caps, u"", u"");
        DeviceContext& dc = canvas.handle();
        const int32_t oldMode = dc.mapMode();
        dc.setMapMode(mmText);
        platform::TwinRect bounds{0, 0, 1, 1};
        if (dc.mapMode() == mmText) bounds = {0, 0, pw, ph};
        bounds.right = static_cast<int32_t>(std::lround(bounds.right * 1.2));
        bounds.bottom = static_cast<int32_t>(std::lround(bounds.bottom * 1.2));
        hr = services2_->TxDraw(drawContent, 0, nullptr, targetDevice, &dc, reference, &bounds, nullptr, nullptr,
                                nullptr, 0, -1);
        dc.setMapMode(oldMode);
    }
    // The frame is cut to the natural height, the width in proportion.
    const int32_t w = picture->frameWidth();
    const int32_t h = picture->frameHeight();
    if (h > 0) {
        const int32_t newHeight = std::min(h, height);
        picture->setFrameHeight(newHeight);
        picture->setFrameWidth(static_cast<int32_t>(std::lround(double(w) * newHeight / h)));
    }
    result.picture = std::move(picture);
    return true;
}

bool TvxRtfPainter::loadOleEquation(TStream& stream) {
    if (!doc_) return false;
    const int64_t size = stream.size();
    if (size <= 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    stream.setPosition(0);
    if (stream.read(bytes.data(), static_cast<int32_t>(size)) != size) return false;
    Tref<TcompoundFile> storage(TcompoundFile::fromBytes(bytes));
    if (!storage) return false;
    Tref<ITextRange2> range;
    Tref<TunknownLike> strings;
    if (!succeeded(doc_->Range2(0, 0, range.out())) || !range) return false;
    doc_->GetStrings(strings.out());
    if (!succeeded(convertEquationFromStorage(range.get(), strings.get(), storage.get()))) return false;
    applyDisplayProperties();
    return true;
}

// ---- the library

bool loadMathLibrary(const std::string& folder) {
    freeSharedPainter();
    libraryState = 0;
    libraryTried = false;
    return loadTextServices(folder);
}

std::string mathLibraryVersion() { return textServicesVersionText(); }

std::string mathLibraryMessage() {
    switch (textServicesLoadState()) {
        case tsFolderNotFound: return "Folder not found.";
        case tsLibraryNotFound: return "Converter not found.";
        case tsLibraryFailed: return "Converter failed.";
        default: return {};
    }
}

uint8_t mathLibraryState() { return libraryState; }

bool mathAvailable(bool optimistic) {
    if (libraryState == 0 && !libraryTried) {
        if (optimistic) return true;
        delete new TvxRtfPainter;
    }
    return libraryState == 2;
}

TvxRtfPainter* sharedPainter() {
    if (!isMainThread()) return new TvxRtfPainter;
    if (!shared) shared = new TvxRtfPainter;
    return shared;
}

bool isSharedPainter(const TvxRtfPainter* painter) { return painter && painter == shared; }

void freeSharedPainter() {
    delete shared;
    shared = nullptr;
}

}  // namespace trevix
