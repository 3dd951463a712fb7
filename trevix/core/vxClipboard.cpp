// The object clipboard: its content, the put protocol and the delayed rendering.
#include "trevix/core/vxClipboard.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxGenCb.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {

namespace {

std::string streamBytes(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.memory()), static_cast<size_t>(stream.byteCount()));
}

bool isUnder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

TvxCB::TvxCB(Tvx& system, TdesktopClipboard& desktop) : system(system), desktop(desktop) {
    const TvxModelServices& services = system.modelServices;
    container_ = services.makeClipContainer ? services.makeClipContainer(*this) : nullptr;
    if (!container_) container_ = std::make_unique<TplainClipContainer>();
    initContent();
    cfRtf = desktop.registerFormat("Rich Text Format");
    cfHtml = desktop.registerFormat("HTML Format");
    cfObjectDescriptor = desktop.registerFormat("Object Descriptor");
    cfEmbeddedObject = desktop.registerFormat("Embedded Object");
    cfEmbedSource = desktop.registerFormat("Embed Source");
    cfMtOleObj = desktop.registerFormat("MTOleObj");
    cfMathMLPresentation = desktop.registerFormat("MathML Presentation");
    cfMathML = desktop.registerFormat("MathML");
    cfMathMLMime = desktop.registerFormat("application/mathml+xml");
    cfSvg = desktop.registerFormat("image/svg+xml");
    cfFileGroupDescriptor = desktop.registerFormat("FileGroupDescriptorW");
    cfFileContents = desktop.registerFormat("FileContents");
    cfUrl = desktop.registerFormat("UniformResourceLocatorW");
    cfTextualLink = desktop.registerFormat("TextualLink2");
    cfTextualColor = desktop.registerFormat("TextualColor");
    cfTextualMathML = desktop.registerFormat("TextualMathML");
    cfPng = desktop.registerFormat("PNG");
    readStream = std::make_unique<TreadMemoryStream>();
    // The readers that take pictures through the clipboard access object read this clipboard
    // too, also before the program's first put.
    genCb().setDesktop(&desktop);
}

TvxCB::~TvxCB() {
    try {
        deleteTempFiles();
        clearContent();
    } catch (...) {
        // what cannot be released is freed all the same below
    }
    container_->releaseMouseFrame();
    container_->emptyContainer();
    if (&genCb().desktop() == &desktop) genCb().setDesktop(nullptr);
}

void TvxCB::initContent() {
    kind = 0;
    folderId = noFolder;
    copiedX = 0;
    copiedY = 0;
    copiedRange = TcoRect{};
}

// ---- the put protocol -------------------------------------------------------------------------

void TvxCB::deleteTempFiles() {
    const std::string embedded = system.embFocsDir();
    for (const std::string& path : tempFiles) {
        if (isUnder(path, embedded) && system.modelServices.removeEmbeddedDoc)
            system.modelServices.removeEmbeddedDoc(path);
        else
            deleteFile(path);
    }
    tempFiles.clear();
}

void TvxCB::beginPut() {
    deleteTempFiles();
    clearContent();
    // Opened through the access object, so that a put inside a user's open session nests.
    TgenCb& cb = genCb();
    cb.setDesktop(&desktop);
    cb.open();
    try {
        ownerWnd = desktop.emptyAndOwn();
    } catch (...) {
        cb.close();
        throw;
    }
    if (system.modelServices.clearStatusMessage) system.modelServices.clearStatusMessage(401);
}

void TvxCB::endPut() {
    genCb().close();
}

void TvxCB::offerFormat(uint32_t format) {
    if (format == cfHtml) return;
    desktop.announce(format);
}

void TvxCB::putStream(std::unique_ptr<TMemoryStream> stream, uint32_t format) {
    if (!stream) return;
    std::string bytes;
    try {
        bytes = streamBytes(*stream);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the copy: nothing is placed
    }
    desktop.setData(format, std::move(bytes));
}

void TvxCB::putMath(std::unique_ptr<TMemoryStream> text, std::unique_ptr<TMemoryStream> presentation,
                    std::unique_ptr<TMemoryStream> mathML) {
    putStream(std::move(presentation), cfMathMLPresentation);
    putStream(std::move(mathML), cfMathML);
    putStream(std::move(text), cfUnicodeText);
}

bool TvxCB::wantsFormat(uint32_t requested, uint32_t format) {
    if (requested == cfText) requested = cfUnicodeText;
    return requested == 0 || (format != 0 && requested == format);
}

void TvxCB::putUnicode(const TUnicodeCharArray& chars) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(chars.data(), static_cast<int64_t>(chars.size() * 2));
    const char16_t zero = 0;
    stream->writeBuffer(&zero, 2);
    putStream(std::move(stream), cfUnicodeText);
}

void TvxCB::render(uint32_t format) {
    rendering = true;
    equationStartedInRender = false;
    try {
        auto renderItem = [format](TObject* obj) {
            if (auto* item = dynamic_cast<TvxModelItem*>(obj)) item->u_export_to_globalCB(format);
        };
        switch (kind) {
            case 1:
            case 3: renderItem(firstObj()); break;
            case 2:
            case 4: renderConverted(format); break;
            case 5:
                if (utf8Text && wantsFormat(format, cfUnicodeText)) putUnicode(utf8Text->unicodeChars());
                break;
            case 6:
                if (textList && wantsFormat(format, cfUnicodeText)) putUnicode(textList->chars);
                break;
            case 7: renderItem(slides.get()); break;
            case 9:
                if (colors && wantsFormat(format, cfUnicodeText)) {
                    TUnicodeCharArray text = colorListClipboardText(*colors);
                    if (!text.empty() && text.back() == 0) text.pop_back();
                    putUnicode(text);
                }
                break;
            case 10: renderItem(symbols.get()); break;
            case 11:
                if (texLinks && wantsFormat(format, cfUnicodeText)) putUnicode(utf8ToUnicodeChars(texLinks->lines()));
                break;
            case 13: renderItem(richText.get()); break;
            default: break;
        }
    } catch (...) {
        // a render that fails places nothing and shows nothing
    }
    rendering = false;
}

void TvxCB::renderConverted(uint32_t format) {
    const TvxModelServices& services = system.modelServices;
    if (wantsFormat(format, cfRtf) && services.writeRtf) {
        std::unique_ptr<Tobjs> list = objectsForExport();
        putStream(services.writeRtf(*list), cfRtf);
    }
    if (wantsFormat(format, cfUnicodeText) && services.writeUnicodeText) {
        std::unique_ptr<Tobjs> list = objectsForExport();
        putStream(services.writeUnicodeText(*list), cfUnicodeText);
    }
}

// ---- ownership and content --------------------------------------------------------------------

bool TvxCB::isOwner() { return ownerWnd != 0 && desktop.owner() == ownerWnd; }

bool TvxCB::checkOwner() {
    if (isOwner() && kind != 0) return true;
    clearContent();
    return false;
}

uint8_t TvxCB::content() { return checkOwner() ? kind : 0; }

TObject* TvxCB::firstObj() const { return container_->objectCount() > 0 ? container_->objectAt(0) : nullptr; }

void TvxCB::insertObjects(Tobjs& list) {
    container_->insertObjects(list);
    kind = 3;
}

std::unique_ptr<Tobjs> TvxCB::objectsForExport() const { return container_->objectsForExport(); }

bool TvxCB::holdsLinks() const { return kind == 3 || kind == 4 || kind == 12 || kind == 13; }

TNLinks* TvxCB::nLinksFromContent(bool& owned) {
    if (kind == 12 && nLinks) {
        owned = true;
        return nLinks.get();
    }
    owned = false;
    auto list = TNLinks::createOwning();
    auto addLinks = [&list](const TObject* obj) {
        if (auto* item = dynamic_cast<const TvxModelItem*>(obj)) item->addDocLinks(*list);
    };
    if (kind == 3 || kind == 4)
        for (int32_t i = 0; i < container_->objectCount(); ++i) addLinks(container_->objectAt(i));
    else if (kind == 13)
        addLinks(richText.get());
    return list.release();
}

void TvxCB::linkHolders(std::vector<TObject*>& holders) const {
    TObject* holder = nullptr;
    switch (kind) {
        case 3:
        case 4:
            for (int32_t i = 0; i < container_->objectCount(); ++i) holders.push_back(container_->objectAt(i));
            return;
        case 7: holder = slides.get(); break;
        case 8: holder = action.get(); break;
        case 12: holder = nLinks.get(); break;
        case 13: holder = richText.get(); break;
        default: break;
    }
    if (holder) holders.push_back(holder);
}

void TvxCB::clearContent() {
    if (kind == 0) return;
    container_->releaseMouseFrame();
    container_->emptyContainer();
    auto release = [](TObject* obj) {
        if (auto* item = dynamic_cast<TvxModelItem*>(obj)) item->releaseForClipboard();
    };
    if (richText) release(richText.get());
    richText.reset();
    richFont.reset();
    if (slides) release(slides.get());
    slides.reset();
    if (action) action->stop();
    action.reset();
    colors.reset();
    symbols.reset();
    texLinks.reset();
    if (nLinks) nLinks->refreshAll();
    nLinks.reset();
    utf8Text.reset();
    textList.reset();
    folderId = noFolder;
    lineBreakWidth = -1;
    kind = 0;
}

// ---- colours and symbols ----------------------------------------------------------------------

namespace {

bool addParsedColor(const std::u16string& text, TvxColorList& colors) {
    Tcolor32 c = 0;
    const std::string utf8 = wideToUtf8(text);
    if (!parseColor(utf8, c)) return false;
    addColor(colors, utf8, c);
    return true;
}

constexpr size_t maxSymbolChars = 20;

}  // namespace

bool TvxCB::hasColor() {
    if (checkOwner()) return kind == 9;
    Tcolor32 c = 0;
    return textAsColor(c);
}

bool TvxCB::colorsFromClipboard(TvxColorList& out) {
    if (checkOwner()) {
        std::u16string text;
        std::string font;
        switch (kind) {
            case 9:
                if (!colors || colors->count() == 0) return false;
                for (int32_t i = 0; i < colors->count(); ++i) addColor(out, colors->get(i), colorAt(*colors, i));
                return true;
            case 3:
                if (container_->objectCount() != 1) return false;
                if (auto* item = dynamic_cast<const TvxModelItem*>(firstObj()); !item || !item->clipText(text, font))
                    return false;
                break;
            case 6:
                if (!textList) return false;
                text = unicodeCharsToWide(textList->chars);
                break;
            case 13:
                if (auto* item = dynamic_cast<const TvxModelItem*>(richText.get());
                    !item || !item->clipText(text, font))
                    return false;
                break;
            default: return false;
        }
        return addParsedColor(text, out);
    }
    Tcolor32 c = 0;
    if (!textAsColor(c)) return false;
    std::u16string text;
    clipboardText(text);
    addColor(out, wideToUtf8(text), c);
    return true;
}

bool TvxCB::colorFromClipboard(Tcolor32& color) {
    TvxColorList list;
    if (!colorsFromClipboard(list) || list.count() == 0) return false;
    color = colorAt(list, 0);
    return true;
}

bool TvxCB::hasSymbols() {
    if (checkOwner()) return kind == 10 || kind == 13;
    return desktop.hasFormat(cfRtf) || testText(false);
}

std::unique_ptr<TObject> TvxCB::symbolsFromClipboard() {
    const auto& make = system.modelServices.makeFontSymbol;
    if (checkOwner()) {
        if (kind == 10) {
            auto* list = dynamic_cast<TvxSymbolItems*>(symbols.get());
            if (!list || list->symbolCount() == 0) return nullptr;
            std::unique_ptr<TObject> copy = list->cloneSymbols();
            auto* copied = dynamic_cast<TvxSymbolItems*>(copy.get());
            return copied && copied->symbolCount() > 0 ? std::move(copy) : nullptr;
        }
        if (kind == 13 && make) {
            std::u16string text;
            std::string font;
            auto* item = dynamic_cast<const TvxModelItem*>(richText.get());
            if (!item || !item->clipText(text, font) || text.empty()) return nullptr;
            return make(text.substr(0, maxSymbolChars), font);
        }
        return nullptr;
    }
    std::u16string text;
    if (!make || !clipboardText(text)) return nullptr;
    return make(text.substr(0, maxSymbolChars), "Arial");
}

bool TvxCB::singleSymbolFont(std::string& fontName) {
    fontName.clear();
    if (!checkOwner() || kind != 10) return false;
    auto* list = dynamic_cast<const TvxSymbolItems*>(symbols.get());
    if (!list || list->symbolCount() != 1) return false;
    return list->singleFontSymbol(fontName);
}

}  // namespace trevix
