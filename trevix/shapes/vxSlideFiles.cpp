// The picture files of file slides in the image-leaf folder: taking pictures in, the gzip copy
// that is always kept and the plain working copy made from it on demand, the alternative bitmap
// of SVG pictures, loading, measuring and drawing.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxGzip.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/svggraphic/vxSvgSize.h"

namespace trevix {

namespace {

namespace sfs = std::filesystem;

constexpr double leafPixelLength = TvxSysBase::stdLen;  // doc units per picture pixel

bool leafExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && sfs::is_regular_file(path, ec);
}

void leafRemove(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) sfs::remove(path, ec);
}

// The gzip copy of a file; false (and no copy) when either file fails.
bool leafGzip(const std::string& from, const std::string& to) {
    if (compressFile(from, to) == 0) return true;
    leafRemove(to);
    return false;
}

bool leafGunzip(const std::string& from, const std::string& to) {
    if (decompressFile(from, to) == 0) return true;
    leafRemove(to);
    return false;
}

std::string leafHead(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), std::streamsize(n));
    head.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    return head;
}

bool leafIsEmf(const std::string& head) {
    return head.size() >= 44 && uint8_t(head[0]) == 1 && head[1] == 0 && head[2] == 0 && head[3] == 0 &&
        head.compare(40, 4, " EMF") == 0;
}

bool leafIsPlaceableWmf(const std::string& head) {
    return head.size() >= 4 && uint8_t(head[0]) == 0xD7 && uint8_t(head[1]) == 0xCD && uint8_t(head[2]) == 0xC6 &&
        uint8_t(head[3]) == 0x9A;
}

// An XML text whose first element is an svg element.
bool leafIsSvg(const std::string& head) {
    size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (;;) {
        i = head.find('<', i);
        if (i == std::string::npos || i + 1 >= head.size()) return false;
        const char c = head[i + 1];
        if (c == '?' || c == '!') {
            // The declaration, comments and the doctype come before the root element.
            const size_t end = head.compare(i, 4, "<!--") == 0 ? head.find("-->", i) : head.find('>', i);
            if (end == std::string::npos) return false;
            i = end + 1;
            continue;
        }
        const size_t colon = head.find_first_of(": \t\r\n>/", i + 1);
        size_t name = i + 1;
        if (colon != std::string::npos && head[colon] == ':') name = colon + 1;
        return head.compare(name, 3, "svg") == 0 && name + 3 < head.size() &&
            std::string(" \t\r\n>/").find(head[name + 3]) != std::string::npos;
    }
}

bool leafWrite(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    return bool(out);
}

// The width and height of an SVG file in millimetres by the size rule of SVG data; 0 x 0 when
// the file is too big or cannot be read.
void svgSizeMm(const std::string& path, double& w, double& h) {
    w = h = 0;
    std::error_code ec;
    const auto size = sfs::file_size(path, ec);
    if (ec || size > uint64_t(Tslide::maxSvgBytes)) return;
    try {
        TFileStream file(path, fmOpenRead);
        readSvgSizeMm(file, w, h);
    } catch (const std::exception&) {
        w = h = 0;
    }
}

// Takes an outside picture file into the leaf folder as "<id>.<ext>" with its gzip copy: an EMF
// as it stands, a WMF converted to an EMF, an SVG as it stands and any raster file the picture
// readers know as a 32-bit BMP (rasterOnly takes only those). The plain copy stays. False, with
// nothing left behind, when the file cannot be read or stored.
bool storeLeafFile(const std::string& from, const std::string& id, bool rasterOnly, std::string& name,
                   TpictureData* bitmap) {
    name.clear();
    if (!vx || !leafExists(from)) return false;
    const std::string folder = vx->imgLeavesDir();
    std::error_code ec;
    sfs::create_directories(folder, ec);
    const std::string head = leafHead(from, 4096);
    const std::string ext = extractExtLower(from);
    std::string stored;
    bool ok = false;
    try {
        if (!rasterOnly && (leafIsEmf(head) || leafIsPlaceableWmf(head) || ext == "wmf" || ext == "emf")) {
            TMetafile m;
            m.loadFromFile(from);
            if (m.empty()) return false;
            stored = id + ".emf";
            if (leafIsEmf(head)) {
                // An EMF is kept as it stands.
                sfs::copy_file(from, folder + stored, sfs::copy_options::overwrite_existing, ec);
                ok = !ec;
            } else {
                m.enhanced = true;
                m.saveToFile(folder + stored);
                ok = true;
            }
        } else if (!rasterOnly && (leafIsSvg(head) || (ext == "svg" && head.find("<svg") != std::string::npos))) {
            stored = id + ".svg";
            sfs::copy_file(from, folder + stored, sfs::copy_options::overwrite_existing, ec);
            ok = !ec;
        } else {
            TpictureData picture;
            if (!readPictureFile(from, picture) || picture.width <= 0 || picture.height <= 0) return false;
            stored = id + ".bmp";
            TMemoryStream bmp;
            writeBmp32(bmp, picture.width, picture.height, picture.pixels.data());
            ok = leafWrite(folder + stored, static_cast<const uint8_t*>(bmp.memory()), size_t(bmp.byteCount()));
            if (ok && bitmap) *bitmap = std::move(picture);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!stored.empty() && ok) ok = leafGzip(folder + stored, folder + stored + ".gz");
    if (!ok) {
        if (!stored.empty()) leafRemove(folder + stored);
        return false;
    }
    name = stored;
    return true;
}

bool anyAlpha(const TpictureData& p) {
    return std::any_of(p.pixels.begin(), p.pixels.end(), [](Tcolor32 c) { return (c >> 24) != 0xFF; });
}

}  // namespace

std::string Tslide::filePath(int32_t index) const {
    if (kind != skFile || fileName.empty()) return {};
    std::string name = fileName;
    if (index == 1) {
        if (!isSvg()) return {};
        name = fileBaseName() + ".bmp";
    }
    if (vx) return vx->imgLeavesDir() + name;
    // Rendered without a system object: the leaves of the library that holds the doc.
    const std::string& user = renderUserFolder();
    return user.empty() ? std::string() : user + "imgLeaves/" + name;
}

std::string Tslide::gzPath(int32_t index) const {
    const std::string plain = filePath(index);
    return plain.empty() ? plain : plain + ".gz";
}

bool Tslide::ensureFile(int32_t index) {
    const std::string plain = filePath(index);
    if (plain.empty()) return false;
    if (leafExists(plain)) return true;
    return leafExists(gzPath(index)) && leafGunzip(gzPath(index), plain);
}

bool Tslide::ensureGz(int32_t index) {
    const std::string gz = gzPath(index);
    if (gz.empty()) return false;
    return leafExists(gz) || (leafExists(filePath(index)) && leafGzip(filePath(index), gz));
}

bool Tslide::setFileFromPath(const std::string& path) {
    std::string name;
    TpictureData bitmap;
    if (!storeLeafFile(path, newUniqueId(), false, name, &bitmap)) return false;
    reset();
    kind = skFile;
    fileName = name;
    contentVersion = 1;
    sharedScaleId = 0;
    extraWidth = extraHeight = 0;
    fileFlags = 0;
    if (bitmap.width > 0) {
        fileFlags = anyAlpha(bitmap) ? 1 : 0;
        picture_ = std::make_unique<TpictureData>(std::move(bitmap));
    }
    measureFile();
    changedFlag = 1;
    return true;
}

bool Tslide::hasAltPicture() const {
    return kind == skFile && isSvg() && (leafExists(filePath(1)) || leafExists(gzPath(1)));
}

void Tslide::setAltPictureHidden(bool hidden) {
    if (altPictureHidden() == hidden) return;
    fileFlags = uint8_t(hidden ? fileFlags | 2 : fileFlags & ~2);
    freePictures();
    measureFile();
    changedFlag = 1;
}

bool Tslide::setAltPicture(const std::string& path, bool show) {
    if (kind != skFile || !isSvg()) return false;
    std::string name;
    freePictures();
    if (!storeLeafFile(path, fileBaseName(), true, name, nullptr)) return false;
    fileFlags = uint8_t(show ? fileFlags & ~2 : fileFlags | 2);
    measureFile();
    changedFlag = 1;
    return true;
}

void Tslide::deleteAltPicture() {
    if (kind != skFile || !isSvg()) return;
    leafRemove(filePath(1));
    leafRemove(gzPath(1));
    freePictures();
    fileFlags = uint8_t(fileFlags & ~2);
    measureFile();
    changedFlag = 1;
}

bool Tslide::copySvgTo(const std::string& path) {
    if (kind != skFile || !isSvg() || !ensureFile(0)) return false;
    std::error_code ec;
    sfs::copy_file(filePath(0), path, sfs::copy_options::overwrite_existing, ec);
    return !ec;
}

void Tslide::freePictures() {
    picture_.reset();
    metafile_.reset();
    svgDocument_.reset();
}

void Tslide::deleteFiles() {
    for (int32_t index : {0, 1}) {
        leafRemove(filePath(index));
        leafRemove(gzPath(index));
    }
    freePictures();
}

void Tslide::copyFilesTo(Tslide& t) const {
    if (fileName.empty() || !vx) return;
    t.fileName = newUniqueId() + "." + fileExt();
    t.kind = skFile;
    std::error_code ec;
    for (int32_t index : {0, 1}) {
        const std::string from = leafExists(gzPath(index)) ? gzPath(index) : filePath(index);
        const std::string to = leafExists(gzPath(index)) ? t.gzPath(index) : t.filePath(index);
        if (leafExists(from)) sfs::copy_file(from, to, sfs::copy_options::overwrite_existing, ec);
    }
    t.changedFlag = 1;
}

void Tslide::measureFile() {
    fileWidth = fileHeight = 0;
    if (isEmf()) {
        if (loadMetafile()) {
            fileWidth = std::fabs(metafile_->frameWidth() * TvxSysBase::unitsPerHimetric);
            fileHeight = std::fabs(metafile_->frameHeight() * TvxSysBase::unitsPerHimetric);
        }
    } else if (isSvg() && !(hasAltPicture() && !altPictureHidden())) {
        double w = 0, h = 0;
        if (ensureFile(0)) svgSizeMm(filePath(0), w, h);
        fileWidth = w * TvxSysBase::unitsPerMm;
        fileHeight = h * TvxSysBase::unitsPerMm;
    } else if (loadBitmap()) {
        fileWidth = picture_->width * leafPixelLength;
        fileHeight = picture_->height * leafPixelLength;
    }
}

bool Tslide::loadBitmap() {
    if (picture_) return true;
    int32_t index = 0;
    if (isSvg()) {
        if (!hasAltPicture() || altPictureHidden()) return false;
        index = 1;
    } else if (!isBmp()) {
        return false;
    }
    if (!ensureFile(index)) return false;
    auto picture = std::make_unique<TpictureData>();
    if (!readPictureFile(filePath(index), *picture)) return false;
    picture_ = std::move(picture);
    return true;
}

bool Tslide::loadMetafile() {
    if (metafile_) return true;
    if (!isEmf() || !ensureFile(0)) return false;
    auto m = std::make_unique<TMetafile>();
    try {
        m->loadFromFile(filePath(0));
    } catch (const std::exception&) {
        return false;
    }
    if (m->empty()) return false;
    metafile_ = std::move(m);
    return true;
}

bool Tslide::drawFile(TvxCanvas& canvas, const TcoRect& rect) {
    if (isEmf()) {
        if (!loadMetafile()) return false;
        canvas.drawMetafile(*metafile_, rect);
        return true;
    }
    if (isSvg() && !picture_ && drawSvgFile(canvas, rect)) return true;
    if (!loadBitmap()) return false;
    auto* dib = dynamic_cast<TwinDib*>(&canvas);
    const bool alpha = dib && dib->imageAlpha;
    if (dib) dib->imageAlpha = (fileFlags & 1) != 0;
    canvas.drawPixelArray(picture_->pixels.data(), picture_->width, picture_->height, rect);
    if (dib) dib->imageAlpha = alpha;
    return true;
}

// The SVG document itself, unless an alternative bitmap shows instead; false when neither the
// bitmap nor the document can be had.
bool Tslide::drawSvgFile(TvxCanvas& canvas, const TcoRect& rect) {
    const TslideSvgHooks& hooks = slideSvgHooks();
    if (!svgDocument_) {
        if (!altPictureHidden() && loadBitmap()) return false;  // the bitmap is drawn instead
        if (!hooks.load || !ensureFile(0)) return false;
        std::error_code ec;
        const auto size = sfs::file_size(filePath(0), ec);
        if (ec || size > uint64_t(maxSvgBytes)) return false;
        svgDocument_ = hooks.load(filePath(0));
        if (!svgDocument_) return false;
    }
    if (hooks.lastSeconds && hooks.lastSeconds(*svgDocument_) >= svgWaitSeconds) {
        canvas.setPenColorWidth(0xFF808080, TvxSysBase::stdLen / 2);
        canvas.setFillColor(0xFFFFFFFF);
        canvas.fillRect(rect);
        canvas.drawRect(rect);
        const std::string text = "waitTimeout";
        const double h = std::min(3 * TvxSysBase::stdLen, 1.2 * (rect.right - rect.left) / double(text.size()));
        canvas.setTempFontSized(0xFF000000, h);
        canvas.textOutUtf8(text, rect.left + h / 2, (rect.top + rect.bottom) / 2 - h / 3);
        return true;
    }
    // "currentColor" is the fill of the item whose image shows this as its first slide.
    Tcolor32 current = 0;
    if (auto* item = dynamic_cast<Tbitem*>(pictureItem());
        item && owner && owner->firstSlide() == this && item->face && item->face->fill && item->face->fill->kind == fkColor)
        current = item->face->fill->color;
    if (hooks.setCurrentColor) hooks.setCurrentColor(*svgDocument_, current);
    // Pens scale with the picture only when the slide says so.
    const double saved = canvas.penScale;
    double w = 0, h = 0;
    naturalSize(w, h);
    const double target = rect.right - rect.left;
    canvas.penScale = overrides && overrides->find(TpfoVPenScales::id) && target > 0 && w > 0 ? saved * w / target : 1.0;
    try {
        canvas.drawSvgImage(*svgDocument_, rect);
    } catch (...) {
        canvas.penScale = saved;
        throw;
    }
    canvas.penScale = saved;
    return true;
}

void Tslide::releaseContent() {
    if (holdCount > 0) {
        --holdCount;
        return;
    }
    if (kind != skFile) return;
    freePictures();
    for (int32_t index : {0, 1})
        if (leafExists(filePath(index)) && ensureGz(index)) leafRemove(filePath(index));
}

}  // namespace trevix

namespace trevix {

TslideSvgHooks& slideSvgHooks() {
    static TslideSvgHooks hooks;
    return hooks;
}

TslideEditHooks& slideEditHooks() {
    static TslideEditHooks hooks;
    return hooks;
}

bool Tslide::exportPictureFile(const std::string& folder, std::string& outPath) {
    outPath.clear();
    if (kind != skFile || !ensureFile(0)) return false;
    std::error_code ec;
    sfs::create_directories(folder, ec);
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (isEmf() || isSvg()) {
        const std::string to = dir + fileName;
        sfs::copy_file(filePath(0), to, sfs::copy_options::overwrite_existing, ec);
        if (ec) return false;
        outPath = to;
        return true;
    }
    if (!isBmp()) return false;
    TpictureData picture;
    if (!readPictureFile(filePath(0), picture)) return false;
    const bool alpha = (fileFlags & 1) != 0;
    const TdocPictureWriter writer = docPictureWriter();
    const std::string to = dir + fileBaseName() + (alpha ? ".png" : ".bmp");
    bool ok = false;
    try {
        TFileStream out(to, fmCreate);
        ok = writer && writer(picture.pixels.data(), picture.width, picture.height, alpha ? 6 : 3, out);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        leafRemove(to);
        return false;
    }
    outPath = to;
    return true;
}

bool Tslide::edit() {
    TslideEditHooks& hooks = slideEditHooks();
    if (kind == skLibDoc) {
        if (!resolveDoc()) {
            if (hooks.showInformation) hooks.showInformation("The Library-Doc is not on your system.");
            return false;
        }
        if (libDoc->window(true)) {
            if (hooks.showInformation) hooks.showInformation("Doc is already shown by other Window.");
            return false;
        }
        if (!hooks.editDocInWindow) return false;
        // The window lets the doc go when it closes: the slide keeps it.
        Tfocus* doc = libDoc;
        const bool wasHeld = doc->held != 0;
        doc->setHeld(true);
        struct Tunhold {
            Tfocus* doc;
            bool wasHeld;
            ~Tunhold() { doc->setHeld(wasHeld); }
        } unhold{doc, wasHeld};
        return hooks.editDocInWindow(*doc);
    }
    if (kind == skSymbol) {
        if (!hooks.editSlideList) return false;
        hooks.editSlideList(*this);
        return true;
    }
    if (kind == skColor || isEmbeddedDoc()) return editOwnDoc();
    if (kind != skFile || !vx || !hooks.editPictureFile) return false;
    std::string path;
    if (!exportPictureFile(vx->editImgDir(), path)) return false;
    const std::string ext = fileExt();
    std::string* remembered = ext == "bmp" ? &vx->bmpEditor : ext == "emf" ? &vx->emfEditor
                                                                          : ext == "svg" ? &vx->svgEditor : nullptr;
    std::string command = remembered ? *remembered : std::string();
    if (hooks.editPictureFile(command, path) != 1) return true;
    if (remembered) *remembered = command;
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe && !(hooks.waitUntilReadable && hooks.waitUntilReadable(path))) return true;
    }
    TbitImg* img = image();
    // The edited file comes in as new content; the old files go with a history step.
    Tslide fresh;
    if (!fresh.setFileFromPath(path)) {
        if (hooks.showInformation) hooks.showInformation("Import file invalid or unsupported.");
        return true;
    }
    fresh.reset();
    if (img) img->noteSlideRemoval(*this);
    if (setFileFromPath(path) && img) img->noteSlideAdded(*this);
    return true;
}

void Tslide::toEmbDoc() {
    if (kind == skEmbDoc && !docId.empty()) return;
    if (kind == skInnerDoc && ownDoc) {
        kind = skEmbDoc;
        docId = ownDoc->id;
        ownDoc->isNew = 0;
        ownDoc->saveWithLayers();
    } else {
        newInnerDoc();
        toEmbDoc();
        return;
    }
    if (Tfocus* host = hostDoc()) host->save();
}

void Tslide::toInnerDoc() {
    if (Tfocus* doc = kind == skEmbDoc ? resolveDoc() : nullptr) {
        leafRemove(doc->filePath());
        kind = skInnerDoc;
    } else if (kind != skInnerDoc || !ownDoc) {
        newInnerDoc();
    }
    changedFlag = 1;
    if (Tfocus* host = hostDoc()) host->save();
}

bool Tslide::editOwnDoc() {
    TslideEditHooks& hooks = slideEditHooks();
    if (!hooks.editDocInWindow) return false;
    if (kind == skEmbDoc) toInnerDoc();
    const bool wasColor = kind == skColor;
    const Tcolor32 formerColor = color;
    if (TbitImg* img = image())
        img->noteSlideChange();
    else
        newHistoryStep("Change inside Image");
    if (wasColor || !ownDoc) newInnerDoc();
    // While its window shows it, the doc is a file of the embedded docs, as every doc a window
    // shows; afterwards it goes back into the slide.
    toEmbDoc();
    bool opened = false;
    try {
        opened = ownDoc && hooks.editDocInWindow(*ownDoc);
    } catch (...) {
        toInnerDoc();
        throw;
    }
    toInnerDoc();
    if (!ownDoc || !ownDoc->accessFlag()) {
        reset();
        if (wasColor) color = formerColor;
    }
    changedFlag = 1;
    return opened;
}

}  // namespace trevix
