// Image leaves: the picture files of docs in "imgLeaves/", made from picture files and picture
// objects, and measured in doc units. Raster pictures of any kind become 32-bit BMP leaves (the
// form in which the canvas draws bitmap streams), metafiles EMF leaves and SVG pictures SVG leaves.
#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxGzip.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/svggraphic/vxSvgGraphic.h"
#include "trevix/svggraphic/vxSvgSize.h"

#include "trevix/gdi/dib.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace trevix {

namespace {

struct TpictureFormat {
    const char* ext;
    const char* secondExt;  // nullptr for none
    bool vector;  // offered only for kind 0
};

const TpictureFormat pictureFormats[] = {{"bmp", nullptr, false}, {"jpg", "jpeg", false}, {"png", nullptr, false},
                                         {"gif", nullptr, false}, {"emf", "wmf", true},   {"svg", nullptr, true}};

// The base name of a new leaf: the proposed name when it is an id that names a file of the
// folder itself, else a new id.
std::string leafBaseName(const std::string& proposed) {
    if (isUniqueIdLength(proposed) && proposed.find_first_of("/\\") == std::string::npos && !hasParentStep(proposed))
        return proposed;
    return newUniqueId();
}

// Writes a gzip-compressed copy of a file as the same name + ".gz".
bool compressLeaf(const std::string& path) {
    if (gzipFile(path) == 0) return true;
    deleteFileIfExists(path + ".gz");
    return false;
}

// Writes the leaf with the writer and compresses it; nothing stays behind when either fails.
std::string storeLeaf(const std::string& folder, const std::string& proposed, const char* ext,
                      const std::function<bool(const std::string& path)>& write) {
    if (folder.empty()) return {};
    forceFolders(folder);
    const std::string name = leafBaseName(proposed) + "." + ext;
    const std::string path = folder + name;
    bool written = false;
    try {
        written = write(path);
    } catch (const std::exception&) {
        written = false;
    }
    if (written && compressLeaf(path)) return name;
    deleteFileIfExists(path);
    return {};
}

// The pixel size of a BMP stream (the info header or the old core header); false for another file.
bool bmpPixelSize(TStream& stream, int32_t& width, int32_t& height) {
    uint8_t h[26];
    if (stream.read(h, sizeof h) != static_cast<int64_t>(sizeof h) || h[0] != 'B' || h[1] != 'M') return false;
    const auto u32 = [&](int o) {
        return uint32_t(h[o]) | uint32_t(h[o + 1]) << 8 | uint32_t(h[o + 2]) << 16 | uint32_t(h[o + 3]) << 24;
    };
    const uint32_t headerSize = u32(14);
    if (headerSize == 12) {
        width = int16_t(h[18] | h[19] << 8);
        height = int16_t(h[20] | h[21] << 8);
        return true;
    }
    if (headerSize < 40) return false;
    width = static_cast<int32_t>(u32(18));
    height = static_cast<int32_t>(u32(22));
    return true;
}

TpictureData pictureOfDib(const DibImage& dib) {
    TpictureData picture;
    picture.width = dib.width;
    picture.height = dib.height;
    picture.pixels.assign(dib.pixels.begin(), dib.pixels.end());
    return picture;
}

}  // namespace

std::string Tvx::pictureFilter(int32_t kind) {
    if (kind == 2) return "Shapes (*.svg)|*.svg";
    if (kind != 0 && kind != 1) return {};
    std::string masks;
    std::string entries;
    for (const TpictureFormat& f : pictureFormats) {
        if (f.vector && kind != 0) continue;
        std::string description = std::string("*.") + f.ext;
        std::string mask = description;
        if (f.secondExt) {
            description += std::string(", *.") + f.secondExt;
            mask += std::string(";*.") + f.secondExt;
        }
        masks += (masks.empty() ? "" : ";") + mask;
        entries += "|" + description + "|" + mask;
    }
    return "Image files (*.bmp, ...)|" + masks + entries;
}

std::string Tvx::pickPictureFile(int32_t kind) {
    std::string folder = pictureDir;
    if (folder.empty() || !directoryExists(folder)) {
        pictureDir.clear();
        folder = desktopFolder();
    }
    const std::string path = frame_.chooseFileToOpenIn(pictureFilter(kind), folder);
    if (!path.empty()) pictureDir = extractPath(path);
    return path;
}

std::string Tvx::importPictureFile(const std::string& path, const std::string& proposedName) {
    const std::string ext = extractExtLower(path);
    const std::string folder = imgLeavesDir();
    if (!fileExists(path)) return {};
    const auto copyTo = [&](const std::string& leaf) { return copyFile(path, leaf); };
    if (ext == "bmp" && isRawBmp32(path, 0)) return storeLeaf(folder, proposedName, "bmp", copyTo);
    if (ext == "emf") return storeLeaf(folder, proposedName, "emf", copyTo);
    if (ext == "svg") return storeLeaf(folder, proposedName, "svg", copyTo);
    if (ext == "wmf") {
        TMetafile metafile;
        try {
            metafile.loadFromFile(path);
        } catch (const std::exception&) {
            return {};
        }
        if (metafile.empty()) return {};
        metafile.enhanced = true;
        return storeLeaf(folder, proposedName, "emf", [&](const std::string& leaf) {
            metafile.saveToFile(leaf);
            return true;
        });
    }
    TpictureData picture;
    if (!readPictureFile(path, picture)) return {};
    return storeBitmapLeaf(picture, proposedName);
}

std::string Tvx::importPictureObject(TObject& graphic, const std::string& proposedName) {
    if (auto* metafile = dynamic_cast<TMetafile*>(&graphic)) {
        if (std::unique_ptr<DibImage> bitmap = metafile->singleBitmap())
            return storeBitmapLeaf(pictureOfDib(*bitmap), proposedName);
        if (metafile->empty()) return {};
        metafile->enhanced = true;
        return storeLeaf(imgLeavesDir(), proposedName, "emf", [&](const std::string& leaf) {
            metafile->saveToFile(leaf);
            return true;
        });
    }
    if (auto* svg = dynamic_cast<TvxSvgGraphic*>(&graphic))
        return storeLeaf(imgLeavesDir(), proposedName, "svg",
                         [&](const std::string& leaf) { return svg->saveToFile(leaf); });
    if (auto* dib = dynamic_cast<Tdib32Data*>(&graphic)) {
        const int32_t width = dib->width();
        const int32_t height = dib->height();
        const Tcolor32* pixels = dib->pixelPtr();
        if (!pixels || width <= 0 || height <= 0) return {};
        TpictureData picture;
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(pixels, pixels + int64_t(width) * height);
        return storeBitmapLeaf(picture, proposedName);
    }
    return {};
}

std::string Tvx::storeBitmapLeaf(const TpictureData& bitmap, const std::string& proposedName) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(int64_t(bitmap.width) * bitmap.height))
        return {};
    return storeLeaf(imgLeavesDir(), proposedName, "bmp", [&](const std::string& leaf) {
        TFileStream out(leaf, fmCreate);
        writeBmp32(out, bitmap.width, bitmap.height, bitmap.pixels.data());
        return true;
    });
}

void Tvx::pictureStreamSize(TStream* stream, const std::string& extension, double& width, double& height) {
    width = height = 0;
    if (!stream) return;
    try {
        if (extension == "bmp") {
            int32_t w = 0;
            int32_t h = 0;
            if (!bmpPixelSize(*stream, w, h)) return;
            width = std::fabs(double(w)) * stdLen;
            height = std::fabs(double(h)) * stdLen;
        } else if (extension == "emf") {
            TMetafile metafile;
            metafile.loadFromStream(*stream);
            width = std::fabs(metafile.frameWidth() * 1.5);
            height = std::fabs(metafile.frameHeight() * 1.5);
        } else if (extension == "svg") {
            double w = 0;
            double h = 0;
            readSvgSizeMm(*stream, w, h);
            width = w * unitsPerMm;
            height = h * unitsPerMm;
        }
    } catch (const std::exception&) {
        width = height = 0;
    }
}

void Tvx::pictureFileSize(const std::string& path, double& width, double& height) {
    width = height = 0;
    std::unique_ptr<TFileStream> stream;
    try {
        stream = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
    } catch (const std::exception&) {
        return;
    }
    pictureStreamSize(stream.get(), extractExtLower(path), width, height);
}

}  // namespace trevix
