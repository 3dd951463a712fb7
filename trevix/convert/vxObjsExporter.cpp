#include "trevix/convert/vxObjsExporter.h"

#include <strings.h>

#include <stdexcept>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

TvxObjsExporter::TvxObjsExporter() { initLinkColors(); }

TvxObjsExporter::~TvxObjsExporter() = default;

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
