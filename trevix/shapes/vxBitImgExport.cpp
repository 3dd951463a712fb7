// The pictures of an image in exports: its slides rendered into picture files beside the HTML
// page or SVG picture, and the elements that show them.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string_view>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxGifWriter.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/model/vxVac.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix {

namespace {

namespace fs = std::filesystem;

// The folder below the page for pictures given a name of their own.
const std::string namedFolder = "images";

// The raster format of a file type: bmp 3, png 4, jpg 7, gif 8, else 0.
int32_t formatOfExt(const std::string& ext) {
    if (ext == "bmp") return 3;
    if (ext == "png") return 4;
    if (ext == "jpg") return 7;
    if (ext == "gif") return 8;
    return 0;
}

// A picture name of the page ("folder\name") as a path below the output folder.
std::string pathBelow(const std::string& outputFolder, std::string relative) {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return outputFolder + relative;
}

bool ensureFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    return fs::create_directory(path, ec) && !ec;
}

// A stored export name is the picture folder, a separator and a plain file name of a JPEG, PNG
// or GIF: anything else (a path of its own, a name that markup or the file system would read
// otherwise) is not used, so that no picture is written outside the picture folder.
bool usableStoredName(const std::string& stored, std::string& fileName) {
    fileName.clear();
    if (stored.size() <= namedFolder.size() + 1 || stored.compare(0, namedFolder.size(), namedFolder) != 0)
        return false;
    const char separator = stored[namedFolder.size()];
    if (separator != '\\' && separator != '/') return false;
    const std::string name = stored.substr(namedFolder.size() + 1);
    if (name[0] == '.' || name[0] == '*') return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:\"<>&'|?*").find(c) != std::string_view::npos)
            return false;
    const std::string ext = extractExtLower(name);
    if (ext != "jpg" && ext != "png" && ext != "gif") return false;
    fileName = name;
    return true;
}

// The name a stored name takes in this export: the name itself the first time, then the name
// with 2, 3, … before the extension, so that two images never share one file.
std::string freeNamedFile(TexportFiles& writer, const std::string& fileName) {
    const std::string ext = extractExtLower(fileName);
    const std::string stem = fileName.substr(0, fileName.size() - ext.size() - 1);
    std::string name = fileName, found;
    for (int32_t n = 2;; ++n) {
        writer.lookupFileName(namedFolder + "\\" + extractBaseName(name), ext, found);
        if (found.empty()) break;
        name = stem + std::to_string(n) + "." + ext;
    }
    std::string ignored;
    writer.uniqueFileName(namedFolder + "\\" + extractBaseName(name), ext, ignored);
    return name;
}

bool writeFile(const std::string& path, const std::function<bool(TStream&)>& write) {
    bool ok = false;
    try {
        TFileStream stream(path, fmCreate);
        ok = write(stream);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return ok;
}

// Clears the slide's turn and mirroring for a while.
struct TuprightScope {
    Tslide& slide;
    double angle;
    uint8_t mirror;
    TuprightScope(Tslide& s, bool upright) : slide(s), angle(s.angle), mirror(s.mirror) {
        if (upright) {
            s.angle = 0;
            s.mirror = 0;
        }
    }
    ~TuprightScope() {
        slide.angle = angle;
        slide.mirror = mirror;
    }
};

}  // namespace

// ---- pictures of a slide ------------------------------------------------------------------------

std::string Tslide::fileBaseName() const { return kind == skFile ? extractBaseName(fileName) : std::string(); }

std::string Tslide::fileExt() const { return kind == skFile ? extractExtLower(fileName) : std::string(); }

int32_t Tslide::pixelWidth() {
    if (isBitmapSlide() && loadBitmap()) return isQuarterTurn() ? picture_->height : picture_->width;
    const TbitImg* img = image();
    return img ? vxSys().toScreenPx(img->width) : 300;
}

double Tslide::pixelAspect() {
    if (isBitmapSlide() && loadBitmap()) {
        if (picture_->width == 0 || picture_->height == 0) return 1;
        const double a = double(picture_->width) / picture_->height;
        return isQuarterTurn() ? 1 / a : a;
    }
    return aspect();
}

std::string Tslide::cssTransform() const {
    std::string t;
    if (angle != 0) t += " rotate(" + floatToStrGeneral(-angle * 180 / std::numbers::pi) + "deg)";
    if (mirror & 1) t += " scale(-1,1)";
    if (mirror & 2) t += " scale(1,-1)";
    return t;
}

bool Tslide::renderPixels(int32_t pixels, bool upright, TpictureData& picture) {
    picture = {};
    TuprightScope scope(*this, upright);
    // A bitmap at its own width that nothing turns is its picture as it stands.
    if (isBitmapSlide() && !hasTransform() && symHeight <= 0 && loadBitmap() && picture_->width == pixels) {
        picture = *picture_;
        return true;
    }
    const double r = pixelAspect();
    if (pixels <= 0 || pixels > maxPictureSide || !std::isfinite(r) || !(r > 0)) return false;
    const double rows = std::max(1.0, std::nearbyint(pixels / r));
    if (!(rows <= maxPictureSide) || int64_t(rows) * pixels > maxPicturePixels) return false;
    const auto height = int32_t(rows);
    const double w = width();
    const TcoRect rect{0, w / r, w, 0, true};
    TsmallWinDib dib;
    if (!dib.mapWorldRect(rect, pixels, height) || !dib.hasDib() || dib.width != pixels || dib.height != height)
        return false;
    {
        TcurrentCanvasScope current(&dib);
        dib.clear(0xFFFFFFFF);
        draw(dib, rect);
        dib.makeOpaque();
    }
    picture.width = pixels;
    picture.height = height;
    picture.pixels.assign(dib.pixels, dib.pixels + size_t(pixels) * size_t(height));
    return true;
}

bool Tslide::renderToStream(TStream& stream, int32_t format, int32_t pixels, bool upright) {
    const TdocPictureWriter writer = docPictureWriter();
    TpictureData picture;
    return writer && renderPixels(pixels, upright, picture) &&
        writer(picture.pixels.data(), picture.width, picture.height, format, stream);
}

bool Tslide::saveAsPicture(const std::string& path, int32_t pixelWidth) {
    int32_t format = formatOfExt(extractExtLower(path));
    if (format == 0) return false;
    if (isBitmapSlide() && (fileFlags & 1)) {
        if (format == 3) format = 2;
        if (format == 4) format = 6;
        // A GIF keeps its type; its transparency only when the bitmap has transparent pixels.
        if (format == 8 && loadBitmap() &&
            std::any_of(picture_->pixels.begin(), picture_->pixels.end(), [](Tcolor32 c) { return (c >> 24) < 128; }))
            format = 9;
    }
    return writeFile(path, [&](TStream& s) { return renderToStream(s, format, pixelWidth, false); });
}

bool Tslides::writeGif(TStream& stream, int32_t pixelWidth) {
    // Every slide a frame at the width, shown for its duration.
    std::vector<TpictureData> pictures(static_cast<size_t>(count()));
    std::vector<TgifFrame> frames;
    int64_t total = 0;  // all frames together stay within the picture limit
    for (int32_t i = 0; i < count(); ++i) {
        Tslide* s = slide(i);
        TpictureData& p = pictures[size_t(i)];
        if (!s->renderPixels(pixelWidth, false, p)) return false;
        total += int64_t(p.width) * p.height;
        if (total > maxPicturePixels) return false;
        const long double delay = std::nearbyint(s->duration * 100);
        frames.push_back({p.pixels.data(), p.width, p.height,
                          std::isfinite(delay) ? int32_t(std::clamp<long double>(delay, 0, 0xFFFF)) : 0});
    }
    if (frames.empty()) return false;
    const int32_t loops = repeatCount >= 0 ? int32_t(std::min(std::nearbyint(repeatCount), 65535.0)) : 0;
    return TvxGifWriter::write(frames, loops, false, stream);
}

bool Tslides::saveGif(const std::string& path, int32_t pixelWidth) {
    return writeFile(path, [&](TStream& s) { return writeGif(s, pixelWidth); });
}

// ---- the image in a page ------------------------------------------------------------------------

void TbitImg::writeHtml(TvxFile& f, const std::string& align) const {
    ThtmlWriterServices* w = vxSys().htmlWriter();
    TexportFiles* files = w ? w->exportFiles() : nullptr;
    Tslide* slide = currentSlide();
    if (!files || !slide || !(width > 0) || !(height > 0)) return;
    const bool animate = exportsAnimated();
    // A turned slide is written upright and turned by the page; its picture, before the turn,
    // is as wide as the image is high when the turn is a quarter.
    const bool upright = !animate && slide->hasTransform();
    const double shownWidth = upright && slide->isQuarterTurn() ? height : width;
    const int32_t boxPixels = w->lengthToPx(shownWidth);

    std::string stored;
    const bool named = (flags & 4) && usableStoredName(name, stored);
    std::string ext;
    if (animate)
        ext = "gif";
    else if (named)
        ext = extractExtLower(stored);
    else if (slide->kind == skFile)
        ext = slide->fileExt();
    if (formatOfExt(ext) == 0) ext = rasterFormatExt(w->pictureFormat());
    if (ext.empty()) ext = "png";

    std::string relative;
    if (named && extractExtLower(stored) == ext) {
        if (!ensureFolder(files->outputFolder() + namedFolder)) return;
        relative = namedFolder + "\\" + freeNamedFile(*files, stored);
    } else {
        if (!files->createFilesFolder()) return;
        const std::string base = !animate && slide->kind == skFile ? slide->fileBaseName() : newUniqueId();
        std::string unique;
        files->uniqueFileName(base, ext, unique);
        relative = w->filesFolderName() + "\\" + unique;
    }

    int32_t format = formatOfExt(ext);
    const std::string path = pathBelow(files->outputFolder(), relative);
    bool written = false;
    if (animate) {
        written = writeFile(path, [&](TStream& s) { return slides->writeGif(s, boxPixels); });
    } else {
        // A doc keeps its own pixel width when the image asks for it.
        const int32_t pixels = slide->isDocKind() && (flags & 1) ? slide->pixelWidth() : boxPixels;
        // A bitmap that uses its alpha keeps it where the format can.
        if (slide->isBitmapSlide() && (slide->fileFlags & 1)) {
            if (format == 3) format = 2;
            if (format == 4) format = 6;
            if (format == 8) format = 9;
        }
        written = writeFile(path, [&](TStream& s) { return slide->renderToStream(s, format, pixels, upright); });
    }
    if (!written) return;
    f.writeChars(
        ThtmlWriterServices::imgTag(align, upright ? slide->cssTransform() : std::string(), shownWidth, relative));
}

// ---- the image in an SVG picture ----------------------------------------------------------------

namespace {

// The turn and mirroring of a slide over rect as the opening of a group; empty when it has none.
std::string turnGroup(const Tslide& slide, const TcoRect& rect, const TsvgWriterServices& w) {
    if (!slide.hasTransform()) return {};
    const double s = w.scale();
    std::string g = "<g transform=\"";
    if (slide.angle != 0)
        g += w.rotateAtText(slide.angle, TcoP{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    if (slide.mirror & 1) g += " translate(" + w.numberText(s * (rect.left + rect.right)) + ", 0) scale( -1, 1 )";
    if (slide.mirror & 2) {
        // About the box's middle as the writer maps it.
        TcoRect out;
        w.mapRectOut(rect, out);
        g += " translate(0," + w.numberText(out.top + out.bottom) + ") scale( 1, -1 )";
    }
    return g + "\">";
}

// The rectangle turned about its centre when the slide stands a quarter turned.
TcoRect turnedTarget(const Tslide& slide, const TcoRect& rect) {
    if (!slide.isQuarterTurn()) return rect;
    const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const double hw = (rect.top - rect.bottom) / 2, hh = (rect.right - rect.left) / 2;
    return {cx - hw, cy + hh, cx + hw, cy - hh, true};
}

// The doc's page background and its objects, in an svg element that maps the doc's content
// (widened by the slide's extras) onto target.
void docSvg(TvxFile& f, Tfocus& doc, const Tslide& slide, const TcoRect& target, TsvgWriterServices& w) {
    doc.updateExtent();
    TcoRect content = doc.usedRect();
    content.right += slide.extraWidth;
    content.bottom -= slide.extraHeight;
    const double cw = content.right - content.left, ch = content.top - content.bottom;
    const double tw = target.right - target.left, th = target.top - target.bottom;
    if (!(cw > 0) || !(ch > 0) || !(tw > 0) || !(th > 0)) return;
    const double s = w.scale();
    const auto n = [&](double x) { return w.numberText(s * x); };
    // Both rectangles go through the writer's mapping, as the doc's objects inside do: the
    // viewBox then holds the content where the objects land, on a page whose y points down or up.
    const auto topOf = [&](const TcoRect& r) {
        TcoRect out;
        w.mapRectOut(r, out);
        return w.numberText(std::min(out.top, out.bottom));
    };
    std::string open = "<svg x=\"" + n(target.left) + "\" y=\"" + topOf(target) + "\" width=\"" + n(tw) +
        "\" height=\"" + n(th) + "\" overflow=\"visible\" viewBox=\"" + n(content.left) + " " + topOf(content) + " " +
        n(cw) + " " + n(ch) + "\"";
    if (std::fabs(cw / ch - tw / th) >= 1e-7) open += " preserveAspectRatio=\"xMinYMin meet\"";
    f.writeNewLineText(open + ">");
    if (doc.placeholder && doc.placeholder->bgKind == 0 && doc.placeholder->bgColor != 0) {
        const Tcolor32 c = doc.placeholder->bgColor;
        std::string rect = "<rect x=\"" + n(content.left) + "\" y=\"" + topOf(content) + "\" width=\"" + n(cw) +
            "\" height=\"" + n(ch) + "\" fill=\"" + color32ToHtml(c) + "\"";
        if ((c >> 24) != 0xFF) rect += " fill-opacity=\"" + w.opacityText(c) + "\"";
        f.writeNewLineText(rect + "/>");
    }
    std::vector<T2obj*> objects;
    for (int32_t i = 0; i < doc.layers->count(); ++i)
        if (T2obj* o = doc.layers->obj(i)) objects.push_back(o);
    beginExportPass(objects);
    for (T2obj* o : objects)
        if (o->standsFree()) o->svgOut(f);
    f.writeNewLineText("</svg>");
}

}  // namespace

bool Tslide::svgOut(TvxFile& f, const TcoRect& rect) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return false;
    if (kind == skFile) {
        // A metafile goes as its shapes and text where the writer converts pictures.
        if (!isEmf() || !loadMetafile() || !metafile_->handle()) return false;
        const TcoRect target = turnedTarget(*this, rect);
        return TsvgShapes(*w).writeMetafile(f, target, *metafile_->handle(), turnGroup(*this, target, *w));
    }
    Tfocus* doc = isDocKind() ? resolveDoc() : nullptr;
    if (isDocKind() && !doc) return false;
    // A doc on its way out already (it shows itself through a slide) is written once.
    if (doc && doc->paintNesting > 0) return true;
    const TcoRect target = turnedTarget(*this, rect);
    const double s = w->scale();
    if (kind == skColor) {
        const bool turned = angle != 0;
        if (turned)
            f.writeNewLineText("<g transform=\"" +
                               w->rotateAtText(angle, TcoP{(target.left + target.right) / 2,
                                                           (target.top + target.bottom) / 2}) +
                               "\">");
        TcoRect out;
        w->mapRectOut(target, out);
        std::string r = "<rect x=\"" + w->numberText(out.left) + "\" y=\"" +
            w->numberText(std::min(out.top, out.bottom)) + "\" width=\"" +
            w->numberText(s * (target.right - target.left)) + "\" height=\"" +
            w->numberText(s * (target.top - target.bottom)) + "\" fill=\"" + color32ToHtml(color) + "\"";
        if ((color >> 24) != 0xFF) r += " fill-opacity=\"" + w->opacityText(color) + "\"";
        f.writeNewLineText(r + "/>");
        if (turned) f.writeNewLineText("</g>");
        return true;
    }
    // The writer's state belongs to the page around the slide.
    TObject* const cs = w->cs();
    const Tcolor32 pageColor = w->pageColor;
    const std::string group = turnGroup(*this, target, *w);
    if (!group.empty()) f.writeNewLineText(group);
    const auto restore = [&] {
        w->setCs(cs);
        w->pageColor = pageColor;
    };
    try {
        if (kind == skSymbol) {
            if (hasSymbol && slideSymbolHooks().svg) slideSymbolHooks().svg(*this, f, target);
        } else {
            ++doc->paintNesting;
            try {
                docSvg(f, *doc, *this, target, *w);
            } catch (...) {
                --doc->paintNesting;
                throw;
            }
            --doc->paintNesting;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (!group.empty()) f.writeNewLineText("</g>");
    return true;
}

void TbitImg::writeSvg(TvxFile& f) const {
    TsvgWriterServices* w = vxSys().svgWriter();
    Tslide* slide = currentSlide();
    if (!w || !slide || !(width > 0) || !(height > 0)) return;
    const TcoRect box{left, top, right(), bottom(), true};
    if (slide->svgOut(f, slide->fittedRect(box))) return;
    TexportFiles* files = w->exportFiles();
    if (!files || !(w->optionFlags() & 0x400)) return;
    // One PNG file per slide and export, named after the slide's file or doc.
    std::string base = slide->kind == skFile ? slide->fileBaseName() : slide->docId;
    std::string fileName;
    if (!base.empty()) files->lookupFileName(base, "png", fileName);
    if (fileName.empty()) {
        if (!files->createFilesFolder()) return;
        if (base.empty()) base = newUniqueId();
        files->uniqueFileName(base, "png", fileName);
        const int32_t format = slide->isBitmapSlide() && (slide->fileFlags & 1) ? 6 : 4;
        if (!writeFile(files->filesFolderPath() + fileName,
                       [&](TStream& s) { return slide->renderToStream(s, format, slide->pixelWidth(), true); }))
            return;
    }
    // The picture stands upright over the box, and the slide's turn and mirroring turn it.
    const TcoRect pic = turnedTarget(*slide, box);
    const std::string group = turnGroup(*slide, pic, *w);
    if (!group.empty()) f.writeNewLineText(group);
    if (TsvgShapes(*w).flipsY()) {
        // The writer turns the y axis over itself: the picture stands upright in its box.
        TcoRect out;
        w->mapRectOut(pic, out);
        f.writeNewLineText(w->imageElement(
            TcoRect{out.left, std::min(out.top, out.bottom), out.right, std::max(out.top, out.bottom), true}, fileName,
            false));
    } else {
        // The page's y axis points up: the picture is turned over again so that its top row is on top.
        const double s = w->scale();
        const TcoRect out{s * pic.left, s * pic.bottom, s * pic.right, s * pic.top, true};
        f.writeNewLineText("<g transform=\"translate(0," + w->numberText(out.top + out.bottom) + ") scale(1,-1)\">" +
                           w->imageElement(out, fileName, false) + "</g>");
    }
    if (!group.empty()) f.writeNewLineText("</g>");
}

namespace {

// The current slide as the doc takes an image's picture: a PNG at the width asked for, a bitmap
// at its own width.
class TslideCDocPicture final : public TcDocImageObject {
public:
    explicit TslideCDocPicture(Tslide& slide) : slide_(slide) {}
    int32_t cdocPixelWidth() const override { return slide_.pixelWidth(); }
    std::shared_ptr<TcDocPicture> cdocPicture(int32_t pixelWidth) const override {
        const TdocPictureWriter writer = docPictureWriter();
        TpictureData picture;
        TMemoryStream png;
        // A bitmap keeps its own width.
        const int32_t width = slide_.isBitmapSlide() ? slide_.pixelWidth() : pixelWidth;
        if (!writer || !slide_.renderPixels(width, false, picture) ||
            !writer(picture.pixels.data(), picture.width, picture.height, 6, png) || png.size() <= 0)
            return nullptr;
        auto g = std::make_shared<TcDocPicture>();
        g->format = "png";
        g->data.assign(reinterpret_cast<const char*>(png.memory()), size_t(png.size()));
        g->width = picture.width;
        g->height = picture.height;
        return g;
    }

private:
    Tslide& slide_;
};

}  // namespace

void TbitImg::writeCDoc(TcDoc& doc, const std::u16string& altText) const {
    // Without a picture the image stands as its alternative text.
    Tslide* slide = currentSlide();
    if (!slide || !doc.addImageObject(TslideCDocPicture(*slide), altText)) doc.addPicture(altText);
}

}  // namespace trevix
