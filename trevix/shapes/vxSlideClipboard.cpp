// Slides on the clipboard: a copied slide travels in the object clipboard as a list of one slide
// and offers its picture to other programs, rendered when one asks; a pasted slide comes from
// the program's own content or from a picture that another program put there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

namespace cfs = std::filesystem;

TvxCB* slideClipboard() { return vx ? vx->clipboard.get() : nullptr; }

std::unique_ptr<TMemoryStream> slideFileStream(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    char buffer[1 << 15];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0) stream->write(buffer, static_cast<int64_t>(in.gcount()));
    }
    return stream;
}

// A DIB (a bitmap file without its 14-byte header) as a whole bitmap file.
std::string slideBmpFileOfDib(const std::string& dib) {
    if (dib.size() < 40) return {};
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(dib[at])) | uint32_t(uint8_t(dib[at + 1])) << 8 | uint32_t(uint8_t(dib[at + 2])) << 16 |
            uint32_t(uint8_t(dib[at + 3])) << 24;
    };
    const uint32_t headerSize = u32(0);
    const uint16_t bitCount = uint16_t(uint8_t(dib[14]) | uint8_t(dib[15]) << 8);
    const uint32_t compression = u32(16);
    const uint32_t used = u32(32);
    const uint64_t colours = used != 0 ? used : (bitCount <= 8 ? 1u << bitCount : 0u);
    const uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const uint64_t offset = 14 + uint64_t(headerSize) + masks + colours * 4;
    if (headerSize < 40 || offset > 14 + dib.size() || dib.size() > 0xFFFFFFF0u) return {};
    std::string file = "BM";
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) file += char(v >> (8 * i) & 0xFF);
    };
    put(uint32_t(14 + dib.size()));
    put(0);
    put(uint32_t(offset));
    return file + dib;
}

// A 32-bit DIB with a version 5 header: colour masks with an alpha mask, sRGB, bottom-up rows.
std::string slideDibV5(const TpictureData& p) {
    std::string dib;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) dib += char(v >> (8 * i) & 0xFF);
    };
    put32(124);
    put32(uint32_t(p.width));
    put32(uint32_t(p.height));
    put32(1u | 32u << 16);  // planes, bits per pixel
    put32(3);  // colour masks
    put32(uint32_t(p.width) * uint32_t(p.height) * 4);
    put32(3780);
    put32(3780);
    put32(0);
    put32(0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put32(mask);
    put32(0x73524742);  // sRGB
    dib.append(36 + 12, '\0');  // end points, gamma
    put32(4);  // for pictures
    dib.append(12, '\0');  // no profile
    dib.reserve(dib.size() + size_t(p.width) * size_t(p.height) * 4);
    for (int32_t y = p.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < p.width; ++x) put32(p.pixels[size_t(y) * size_t(p.width) + size_t(x)]);
    return dib;
}

// Copies of the slides become the clipboard's content; the first one's picture is what other
// programs are offered.
void putSlidesOnClipboard(const std::vector<const Tslide*>& slides) {
    TvxCB* cb = slideClipboard();
    if (!cb || slides.empty()) return;
    cb->beginPut();
    auto list = std::make_unique<Tslides>(nullptr);
    for (const Tslide* slide : slides) {
        list->add(slide->clone());
        Tslide& copy = *list->slide(list->count() - 1);
        // The copy's files go with the clipboard's content.
        for (int32_t index : {0, 1})
            for (const std::string& path : {copy.filePath(index), copy.gzPath(index)})
                if (!path.empty()) cb->tempFiles.push_back(path);
    }
    cb->slides = std::move(list);
    cb->kind = 7;
    const Tslide& first = *slides.front();
    if (first.kind == skFile && first.isSvg()) cb->offerFormat(cb->cfSvg);
    if (first.kind == skFile && first.isEmf()) cb->offerFormat(cfEnhMetafile);
    if (first.isBitmapSlide() && (first.fileFlags & 1)) {
        cb->offerFormat(cb->cfPng);
        cb->offerFormat(cfDibV5);
    }
    cb->offerFormat(cfDib);
    cb->endPut();
}

}  // namespace

// The data go through a temporary file that the slide's intake then reads.
std::unique_ptr<Tslide> Tslide::fromPictureBytes(const std::string& bytes, const std::string& ext) {
    if (!vx || bytes.empty()) return nullptr;
    const std::string folder = vx->tempDir.empty() ? cfs::temp_directory_path().string() + "/" : vx->tempDir;
    const std::string path = folder + "pastedSlide-" + newUniqueId() + "." + ext;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::error_code ec;
            cfs::remove(path, ec);
            return nullptr;
        }
    }
    auto slide = std::make_unique<Tslide>();
    const bool ok = slide->setFileFromPath(path);
    std::error_code ec;
    cfs::remove(path, ec);
    return ok ? std::move(slide) : nullptr;
}

void Tslide::copyToClipboard() { putSlidesOnClipboard({this}); }

void Tslides::copyToClipboard() {
    std::vector<const Tslide*> all;
    for (const auto& s : slides) all.push_back(s.get());
    putSlidesOnClipboard(all);
}

void Tslides::u_export_to_globalCB(uint32_t format) {
    if (Tslide* s = firstSlide()) s->renderClipboardFormat(format);
}

void Tslide::renderClipboardFormat(uint32_t format) {
    TvxCB* cb = slideClipboard();
    if (!cb) return;
    const TdocPictureWriter writer = docPictureWriter();
    const bool alpha = isBitmapSlide() && (fileFlags & 1);
    if (kind == skFile && isSvg() && TvxCB::wantsFormat(format, cb->cfSvg) && ensureFile(0))
        cb->putStream(slideFileStream(filePath(0)), cb->cfSvg);
    if (kind == skFile && isEmf() && TvxCB::wantsFormat(format, cfEnhMetafile) && ensureFile(0))
        cb->putStream(slideFileStream(filePath(0)), cfEnhMetafile);
    if (!writer) return;
    const int32_t width = pixelWidth();
    if (alpha && TvxCB::wantsFormat(format, cb->cfPng)) {
        auto png = std::make_unique<TMemoryStream>();
        if (renderToStream(*png, 6, width, false)) cb->putStream(std::move(png), cb->cfPng);
    }
    if (alpha && TvxCB::wantsFormat(format, cfDibV5) && loadBitmap()) {
        const std::string dib = slideDibV5(*picture_);
        auto stream = std::make_unique<TMemoryStream>();
        stream->write(dib.data(), int64_t(dib.size()));
        cb->putStream(std::move(stream), cfDibV5);
    }
    if (TvxCB::wantsFormat(format, cfDib)) {
        TMemoryStream file;
        if (renderToStream(file, 3, width, false) && file.byteCount() > 14) {
            auto stream = std::make_unique<TMemoryStream>();
            stream->write(file.memory() + 14, file.byteCount() - 14);
            cb->putStream(std::move(stream), cfDib);
        }
    }
}

bool Tslide::canPasteSlide() {
    TvxCB* cb = slideClipboard();
    if (!cb) return false;
    const uint8_t own = cb->content();
    if (own == 7 || own == 3) return true;
    return cb->choosePasteFormat(7);
}

std::unique_ptr<Tslide> Tslide::pasteSlide() {
    TvxCB* cb = slideClipboard();
    if (!cb) return nullptr;
    const uint8_t own = cb->content();
    if (own == 7) {
        auto* list = dynamic_cast<Tslides*>(cb->slides.get());
        return list && list->firstSlide() ? list->firstSlide()->clone() : nullptr;
    }
    if (own == 3) {
        auto* item = dynamic_cast<Tbitem*>(cb->firstObj());
        TbitImg* img = item ? item->bitImg() : nullptr;
        Tslide* s = img ? img->currentSlide() : nullptr;
        return s ? s->clone() : nullptr;
    }
    if (!cb->choosePasteFormat(7)) return nullptr;
    const uint32_t format = cb->chosenFormat;
    const std::string bytes = cb->formatBytes(format);
    if (bytes.empty()) return nullptr;
    if (format == cfDib) return Tslide::fromPictureBytes(slideBmpFileOfDib(bytes), "bmp");
    if (format == cb->cfSvg) return Tslide::fromPictureBytes(bytes, "svg");
    if (format == cfMetafilePict) return Tslide::fromPictureBytes(bytes, "emf");
    return nullptr;
}

}  // namespace trevix
