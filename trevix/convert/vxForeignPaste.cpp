// What a paste of another program's content takes from the converters: the clipboard's pictures
// through the EMF, raster and SVG readers, the pictures that the rich-text readers meet, and the
// links of pasted items.
#include "trevix/convert/vxForeignPaste.h"

#include <memory>
#include <string>
#include <utility>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxEmfTools.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxPaste.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/svggraphic/vxSvgGraphic.h"
#include "trevix/text/vxFocLink.h"

namespace trevix {

namespace {

// The raster format in which a pasted bitmap is handed to the picture intake: PNG keeps alpha.
constexpr int32_t pngCode = 6;

std::string bytesOf(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.memory()), size_t(stream.byteCount()));
}

// A new item of the layout showing the picture, added to the container; nil when the picture
// cannot be taken in.
T2obj* itemWithPicture(TCSystem& target, const std::string& bytes, const std::string& ext, uint8_t layout) {
    if (bytes.empty()) return nullptr;
    std::unique_ptr<Tslide> slide = Tslide::fromPictureBytes(bytes, ext);
    if (!slide) return nullptr;
    std::unique_ptr<Tbitem> item = Tbitem::createRichText();
    auto slides = std::make_unique<Tslides>();
    slides->add(std::move(slide));
    item->imageFromSlides(std::move(slides));
    item->setLayout(layout);
    T2obj* made = item.release();
    target.addObject(made);
    return made;
}

// The clipboard's metafile (EMF preferred), written as an EMF.
std::string clipboardMetafile(Tvx& system) {
    auto* reader = dynamic_cast<TvxEmfReader*>(system.emfReader.get());
    std::unique_ptr<TMetafile> picture;
    if (!reader || !reader->pasteFromClipboard(picture, false)) return {};
    picture->enhanced = true;
    TMemoryStream stream;
    picture->saveToStream(stream);
    return bytesOf(stream);
}

std::string clipboardBitmap(Tvx& system) {
    auto* reader = dynamic_cast<TvxPixReader*>(system.pixReader.get());
    std::unique_ptr<TsmallWinDib> dib;
    if (!reader || !reader->pasteFromClipboard(dib) || !dib) return {};
    TMemoryStream stream;
    TvxPixWriter::saveCanvas(dib.get(), stream, pngCode);
    return bytesOf(stream);
}

std::string clipboardSvg(Tvx& system) {
    auto* reader = dynamic_cast<TvxSvgReader*>(system.svgReader.get());
    std::unique_ptr<TvxSvgGraphic> graphic;
    if (!reader || !reader->loadGraphicClipboard(graphic) || !graphic) return {};
    return graphic->bytes();
}

class TconverterPaste : public TforeignPaste {
public:
    T2obj* clipboardPictureItem(TCSystem& target, uint32_t format, uint8_t layout) override {
        Tvx* system = vx;
        if (!system || !system->clipboard) return nullptr;
        if (format == cfMetafilePict) return itemWithPicture(target, clipboardMetafile(*system), "emf", layout);
        if (format == cfDib) return itemWithPicture(target, clipboardBitmap(*system), "png", layout);
        if (format == system->clipboard->cfSvg) return itemWithPicture(target, clipboardSvg(*system), "svg", layout);
        return nullptr;
    }

    T2obj* pictureItem(TCSystem& target, const TpictureSL& picture, uint8_t layout) override {
        if (auto* graphic = dynamic_cast<const TcDocPicture*>(picture.picture))
            return itemWithPicture(target, graphic->data, graphic->format, layout);
        if (picture.fileName.empty()) return nullptr;
        // A linked picture: the picture readers take its file.
        std::unique_ptr<Tbitem> item = Tbitem::createRichText();
        if (!item->imageFromFile(wideToUtf8(picture.fileName))) return nullptr;
        item->setLayout(layout);
        T2obj* made = item.release();
        target.addObject(made);
        return made;
    }

    void setLink(T2obj& obj, const std::u16string& target) override {
        obj.newLink();
        if (auto* link = dynamic_cast<TnFocLink*>(obj.linkPart.get())) link->setObjPathTarget(wideToUnicodeChars(target));
    }
};

}  // namespace

void registerConverterPaste() { registerForeignPaste(std::make_unique<TconverterPaste>()); }

}  // namespace trevix
