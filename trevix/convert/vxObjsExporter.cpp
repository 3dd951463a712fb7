#include "trevix/convert/vxObjsExporter.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/model/vx2obj.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

TvxObjsExporter::TvxObjsExporter() : linkSymbol(std::make_unique<TobjSym>()) {
    initLinkColors();
    linkSymbol->setPlaceholder();
}

TvxObjsExporter::~TvxObjsExporter() = default;

void TvxObjsExporter::resetFlags() { flags = vx ? vx->exportFlags : Tvx::defaultExportFlags; }

int32_t TvxObjsExporter::registerReference(const std::u16string& text, const TvxTags* tags) {
    for (size_t i = 0; i < references.size(); ++i)
        if (references[i]->equals(text, tags)) return static_cast<int32_t>(i);
    const TvxTags none;
    references.push_back(std::make_unique<TvxAuthorRef>(text, tags ? *tags : none));
    return static_cast<int32_t>(references.size() - 1);
}

void TvxObjsExporter::addObjectsSorted(const Tobjs& list) {
    std::vector<TObject*> sorted;
    sorted.reserve(static_cast<size_t>(list.count()));
    for (int32_t i = 0; i < list.count(); ++i) sorted.push_back(list.getItem(i));
    // Entries that are no objects stay where they are relative to their neighbours: the sort is
    // stable and they compare equal to everything.
    std::stable_sort(sorted.begin(), sorted.end(), [](TObject* a, TObject* b) {
        auto* oa = dynamic_cast<T2obj*>(a);
        auto* ob = dynamic_cast<T2obj*>(b);
        if (!oa || !ob || oa == ob) return false;
        const TcoRect ra = oa->boundsRect();
        const TcoRect rb = ob->boundsRect();
        if (std::fabs(ra.top - rb.top) < 1e-7) return ra.left < rb.left;
        return ra.top > rb.top;  // the y axis grows upward: the higher object first
    });
    if (!objects) return;
    for (TObject* o : sorted) objects->add(o);
}

void TvxObjsExporter::clearExportMarks() {
    if (!objects) return;
    for (int32_t i = 0; i < objects->count(); ++i)
        if (auto* o = dynamic_cast<T2obj*>(objects->getItem(i))) o->exported = 0;
}

void TvxObjsExporter::writeToCDoc(TcDoc& cdoc) {
    if (!objects || objects->count() == 0) return;
    cdoc.beginDoc();
    const auto pass = [&](uint32_t bit) {
        cdoc.beginBlock();
        clearExportMarks();
        for (int32_t i = 0; i < objects->count(); ++i) {
            TObject* entry = objects->getItem(i);
            if (auto* o = dynamic_cast<T2obj*>(entry)) {
                if (bit == 0x1) o->writeCDoc(cdoc, 0);
                else if (bit == 0x2) o->notesToCDoc(cdoc, 0);
                else o->toCDoc(cdoc, 0);
            } else if (auto* rich = dynamic_cast<TrichDoc*>(entry)) {
                if (bit != 0x2) rich->writeRunsToCDoc(cdoc);
            } else if (auto* sym = dynamic_cast<TobjSym*>(entry)) {
                if (bit == 0x1) sym->writeCDoc(cdoc);
            }
        }
        cdoc.endBlock();
    };
    if (flags & 0x1) pass(0x1);
    if (flags & 0x2) pass(0x2);
    if (flags & 0x4) pass(0x4);
    if (flags & 0x8000) {
        cdoc.addParagraph(0);
        cdoc.addText(std::u16string());
    }
    cdoc.endDoc();
}

void TvxObjsExporter::initLinkColors() {
    linkColors = {TlinkColor{0xFF000000, 0xFF0000FF}, TlinkColor{0xFF0000FF, 0xFF000000},
                  TlinkColor{0xFFFFFFFF, 0xFFFFFF00}};
}

std::string TvxObjsExporter::fontClassName(int32_t index) { return "T" + std::to_string(index); }

std::string TvxObjsExporter::registerFontClass(const TvxFont& font) {
    std::unique_ptr<TvxFont> copy = font.clone();
    copy->setSize(copy->size * fontScale);
    for (size_t i = 0; i < fontClasses.size(); ++i)
        if (fontClasses[i]->equals(copy.get())) return fontClassName(static_cast<int32_t>(i));
    fontClasses.push_back(std::move(copy));
    return fontClassName(static_cast<int32_t>(fontClasses.size() - 1));
}

std::string TvxObjsExporter::formatExt(int32_t format) {
    if (format >= 1 && format <= 3) return "bmp";
    if (format >= 4 && format <= 6) return "png";
    if (format == 7) return "jpg";
    if (format == 8 || format == 9) return "gif";
    return {};
}

std::string TvxObjsExporter::outputFolder() const { return extractPath(outputFileName); }

std::string TvxObjsExporter::filesFolderName() const {
    return extractBaseName(outputFileName) + filesFolderSuffix() + "_files";
}

std::string TvxObjsExporter::filesFolderPath() const {
    return includeTrailingDelimiter(outputFolder() + filesFolderName());
}

std::unique_ptr<TFileStream> TvxObjsExporter::createOutputFile(const std::string& fileName) {
    outputFileName = fileName;
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(fileName, fmCreate);
    } catch (const std::exception&) {
        return nullptr;
    }
    createFilesFolder();
    return file;
}

bool TvxObjsExporter::createFilesFolder() const {
    const std::string path = excludeTrailingBackslash(filesFolderPath());
    return directoryExists(path) || createFolder(path);
}

void TvxObjsExporter::removeFilesFolder() const { removeFolder(filesFolderPath()); }

int32_t TvxObjsExporter::findKey(const std::string& key, bool pixelKey) const {
    for (int32_t i = 0; i < imageKeys.count(); ++i) {
        if (pixelKey_[static_cast<size_t>(i)] != pixelKey) continue;
        const std::string& k = imageKeys.get(i);
        if (pixelKey ? k == key : strcasecmp(k.c_str(), key.c_str()) == 0) return i;
    }
    return -1;
}

int32_t TvxObjsExporter::addKey(const std::string& key, bool pixelKey) {
    const int32_t i = imageKeys.add(key);
    pixelKey_.resize(static_cast<size_t>(imageKeys.count()), false);
    pixelKey_[static_cast<size_t>(i)] = pixelKey;
    return i;
}

void TvxObjsExporter::uniqueFileName(const std::string& baseName, const std::string& ext, std::string& fileName) {
    fileName = std::to_string(addKey(baseName + "." + ext, false)) + "." + ext;
}

void TvxObjsExporter::lookupFileName(const std::string& baseName, const std::string& ext, std::string& fileName) const {
    const int32_t i = findKey(baseName + "." + ext, false);
    fileName = i < 0 ? std::string() : std::to_string(i) + "." + ext;
}

void TvxObjsExporter::clearImageKeys() {
    imageKeys.clear();
    pixelKey_.clear();
}

void TvxObjsExporter::writePicture(const std::string& key, bool pixelKey, const std::string& ext, std::string& fileName,
                                   const std::function<bool(TStream&)>& write) {
    fileName.clear();
    const int32_t found = findKey(key, pixelKey);
    if (found >= 0) {
        fileName = std::to_string(found) + "." + ext;
        return;
    }
    const int32_t index = addKey(key, pixelKey);
    const std::string name = std::to_string(index) + "." + ext;
    try {
        // The companion folder is made with the export's first picture.
        if (!createFilesFolder()) throw std::runtime_error("no companion folder");
        TFileStream stream(filesFolderPath() + name, fmCreate);
        if (write(stream)) fileName = name;
    } catch (const std::exception&) {
        // A picture that cannot be written gives no file name; the export goes on without it.
    }
    if (fileName.empty()) {
        // Forget the key, so that the same picture is not later taken as written.
        imageKeys.deleteAt(index);
        pixelKey_.pop_back();
    }
}

void TvxObjsExporter::exportPictureFile(const std::string& sourceFileName, int32_t format, std::string& fileName) {
    const std::string ext = formatExt(format);
    writePicture(extractBaseName(sourceFileName) + "." + ext, false, ext, fileName,
                 [&](TStream& s) { return TvxPixWriter::convertFile(sourceFileName, s, format); });
}

void TvxObjsExporter::exportPixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format,
                                   std::string& fileName) {
    fileName.clear();
    if (!pixels || width <= 0 || height <= 0) return;
    const std::string ext = formatExt(format);
    std::string key = std::to_string(width) + "," + std::to_string(height);
    key.append(reinterpret_cast<const char*>(pixels), static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    key += "." + ext;
    writePicture(key, true, ext, fileName,
                 [&](TStream& s) { return TvxPixWriter::writePixels(pixels, width, height, format, s); });
}

}  // namespace trevix
