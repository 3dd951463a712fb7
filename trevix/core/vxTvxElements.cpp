// The system object's colour section, its icon and texture libraries and the folders and files of
// the shared element libraries (colours, symbols, icons and textures).
#include "trevix/core/vxTvx.h"

#include <algorithm>
#include <optional>
#include <string>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUiColors.h"

namespace trevix {

// ---- Folders ----------------------------------------------------------------------------------

namespace {

std::string inside(const std::string& base, const char* folder) {
    return base.empty() ? std::string() : includeTrailingDelimiter(base) + folder;
}

std::vector<std::string> textFilesIn(const std::string& folder) {
    if (folder.empty()) return {};
    TStringList names;
    listFiles(folder + "*.txt", names);
    return names.strings();
}

constexpr const char* standardPalette = "16 Standard Colors\\";

// A palette folder as the settings keep it (relative to "colors", Windows separators) and back.
std::string storedToLocal(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string localToStored(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

}  // namespace

std::string Tvx::colorsDirIn(const std::string& base) { return inside(base, "colors/"); }
std::string Tvx::symbolsDirIn(const std::string& base) { return inside(base, "symbols/"); }
std::string Tvx::newSymbolsDirIn(const std::string& base) { return inside(base, "symbols/diverse/"); }
std::string Tvx::iconLibDirIn(const std::string& base) { return inside(base, "iconLib/"); }
std::string Tvx::texturesDirIn(const std::string& base) { return inside(base, "textures/"); }
std::string Tvx::newTexturesDirIn(const std::string& base) { return inside(base, "textures/diverse/"); }
std::string Tvx::textureLibDirIn(const std::string& base) { return inside(base, "textureLib/"); }
std::string Tvx::hiddenIconsFileIn(const std::string& base) { return inside(base, "iconLib/hidden.txt"); }
std::string Tvx::hiddenTexturesFileIn(const std::string& base) { return inside(base, "textureLib/hidden.txt"); }

std::vector<std::string> Tvx::colorButtonFiles() const {
    const std::string dir = colorsDir();
    return textFilesIn(dir.empty() ? dir : dir + "userColorButtons/");
}

std::vector<std::string> Tvx::symbolButtonFiles() const {
    const std::string dir = symbolsDir();
    return textFilesIn(dir.empty() ? dir : dir + "userSymbolButtons/");
}

// ---- Colours ----------------------------------------------------------------------------------

namespace {
constexpr int32_t keyPalette1 = 0x7FFFFFE4;
constexpr int32_t keyPalette2 = 0x7FFFFFE3;
constexpr int32_t keyPalette3 = 0x7FFFFFE2;
constexpr int32_t keyColorWindow = 0x7FFFFF9D;
constexpr int32_t keyDialogColor = 0x7FFFFF9C;
constexpr int32_t keyToolbar1 = 0x7FFFFFA9;
constexpr int32_t keyToolbar2 = 0x7FFFFFA8;
constexpr int32_t keyTreeSubframe1 = 0x7FFFFFD5;  // to 0x7FFFFFD2 for the fourth
constexpr int32_t keyTreeIntensity = 0x7FFFFFD1;
constexpr int32_t keyMarkLevel = 0x7FFFFFA7;
constexpr int32_t keyNoteSymbol = 0x7FFFFFA4;
constexpr int32_t defaultMarkLevel = 20;
}  // namespace

void Tvx::colorsStart() {
    const std::string colors = colorsDir();
    auto palette = [&](int32_t key) {
        std::string stored;
        if (cfg && cfg->getString(key, stored) && !stored.empty() && directoryExists(colors + storedToLocal(stored)))
            return colors + storedToLocal(stored);
        return colors + storedToLocal(standardPalette);
    };
    paletteDir1 = palette(keyPalette1);
    paletteDir2 = palette(keyPalette2);
    paletteDir3 = palette(keyPalette3);
    paletteDir4 = paletteDir2;
    colorWindowPlacement = TformPlacement{};
    if (cfg) cfg->getRect(keyColorWindow, colorWindowPlacement);

    if (!cfg || !cfg->getColor(keyDialogColor, uiDialogColor)) uiDialogColor = frame_.buttonFaceColor();
    if (!cfg || !cfg->getColor(keyToolbar1, uiBackground1)) uiBackground1 = uiBlueGreys[1];
    if (!cfg || !cfg->getColor(keyToolbar2, uiBackground2)) uiBackground2 = uiBlueGreys[3];
    for (int i = 0; i < 4; ++i)
        if (!cfg || !cfg->getColorArgb(keyTreeSubframe1 - i, uiTreeSubframeColors[i]))
            uiTreeSubframeColors[i] = defaultTreeSubframeColors[i];
    if (!cfg || !cfg->getInt32(keyTreeIntensity, uiTreeSubframeIntensity)) uiTreeSubframeIntensity = 1;
    int32_t level = defaultMarkLevel;
    // A percentage; anything else is a damaged record.
    if (!cfg || !cfg->getInt32(keyMarkLevel, level) || level < 0 || level > 100) level = defaultMarkLevel;
    if (!cfg || !cfg->getColorArgb(keyNoteSymbol, uiNoteSymbolColor)) uiNoteSymbolColor = defaultNoteSymbolColor;

    updateTreeSubframeDarkColors();
    setMarkColors(level);
}

void Tvx::colorsStop() {
    if (!cfg) return;
    const std::string colors = colorsDir();
    auto relative = [&](const std::string& full) {
        return full.compare(0, colors.size(), colors) == 0 ? localToStored(full.substr(colors.size()))
                                                           : std::string(standardPalette);
    };
    cfg->putString(keyPalette1, relative(paletteDir1));
    cfg->putString(keyPalette2, relative(paletteDir2));
    cfg->putString(keyPalette3, relative(paletteDir3));
    cfg->putRect(keyColorWindow, colorWindowPlacement);
    if (uiDialogColor != frame_.buttonFaceColor()) cfg->putColor(keyDialogColor, uiDialogColor);
    cfg->putColor(keyToolbar1, uiBackground1);
    cfg->putColor(keyToolbar2, uiBackground2);
    for (int i = 0; i < 4; ++i)
        if (uiTreeSubframeColors[i] != defaultTreeSubframeColors[i])
            cfg->putColorArgb(keyTreeSubframe1 - i, uiTreeSubframeColors[i]);
    if (uiTreeSubframeIntensity != 1) cfg->putInt32(keyTreeIntensity, uiTreeSubframeIntensity);
    cfg->putInt32(keyMarkLevel, markLevel);
    cfg->putColorArgb(keyNoteSymbol, uiNoteSymbolColor);
}

bool Tvx::colorOfName(const std::string& name, Tcolor32& color) {
    if (!colorNames_) {
        colorNames_ = std::make_unique<TvxColorList>();
        colorNames_->setSorted(true);
        const std::string path = programDir() + "readColors.dat";
        loadColorFile(*colorNames_, path);
        if (colorNames_->count() == 0) frame_.showInformation("missing: " + path);
    }
    if (colorNames_->count() == 0) {
        color = 0;
        return false;
    }
    return trevix::colorOfName(*colorNames_, name, color);
}

bool Tvx::endsWithSemicolonS(const std::string& text) {
    return text.size() >= 2 && text[text.size() - 2] == ';' && text.back() == 's';
}

// ---- Icon and texture libraries ---------------------------------------------------------------

void Tvx::iconLibraryStart() {
    if (!iconLib_) iconLib_ = std::make_unique<TiconFiles>();
    iconLib_->loadFolder(iconLibDir());
}

void Tvx::textureLibraryStart() {
    if (!textureFill_) textureFill_ = TfillStyle::createColor(0xFFFFFFFF);
    if (!textureLib_) textureLib_ = std::make_unique<TtexFiles>();
    textureLib_->loadFolder(textureLibDir());
}

Tdib32Data* Tvx::acquireBitmap(const std::string& name) {
    if (textureLib_)
        if (Tdib32Data* b = textureLib_->acquire(name)) return b;
    return iconLib_ ? iconLib_->acquire(name) : nullptr;
}

std::string Tvx::chooseIconFile() {
    return frame_.chooseFileToOpen(
        "Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff|"
        "All files (*.*)|*.*");
}

Tdib32File* Tvx::importIcon() {
    const std::string path = chooseIconFile();
    return path.empty() ? nullptr : importIconFile(path);
}

Tdib32File* Tvx::importTexture() {
    const std::string path = chooseTextureFile();
    return path.empty() ? nullptr : importTextureFile(path);
}

Tdib32File* Tvx::importIconFile(const std::string& path) { return importPicture(path, true); }

Tdib32File* Tvx::importTextureFile(const std::string& path) { return importPicture(path, false); }

namespace {
constexpr int32_t maxIconSide = 48;
constexpr size_t idLength = 36;

// The cache's bitmap of a file name, reloaded from the file when it was replaced.
Tdib32File* cachedFile(Tdib32Files& cache, const std::string& fileName) {
    const bool listed = cache.indexOf(fileName) >= 0;
    Tdib32File* bitmap = cache.createItem(fileName);
    if (listed && bitmap && bitmap->isLoaded() && bitmap->useCount == 0) {
        bitmap->freePixels();
        bitmap->markUnloaded();
    }
    return bitmap;
}
}  // namespace

Tdib32File* Tvx::importPicture(const std::string& path, bool asIcon) {
    Tdib32Files* cache = asIcon ? static_cast<Tdib32Files*>(iconLib_.get()) : textureLib_.get();
    const std::string folder = asIcon ? iconLibDir() : textureLibDir();
    if (!cache || folder.empty() || !fileExists(path)) return nullptr;
    const int32_t limit = asIcon ? maxIconSide : 0;
    if (extractExtLower(path) == "bmp" && isRawBmp32(path, limit)) {
        const std::string base = extractBaseName(path);
        const std::string name = (base.size() == idLength ? base : newUniqueId()) + ".bmp";
        if (!copyFile(path, folder + name)) return nullptr;
        return cachedFile(*cache, name);
    }
    TpictureData picture;
    if (!readPictureFile(path, picture)) return nullptr;
    if (asIcon && (picture.width > maxIconSide || picture.height > maxIconSide)) return nullptr;
    const std::string name = newUniqueId() + ".bmp";
    try {
        TFileStream out(folder + name, fmCreate);
        writeBmp32(out, picture.width, picture.height, picture.pixels.data());
    } catch (const std::exception&) {
        deleteFile(folder + name);
        return nullptr;
    }
    return cachedFile(*cache, name);
}

namespace {

// The texture cache's reset: the cached textures that nobody uses give their pixels back.
void releaseUnusedTextures(TtexFiles& lib) {
    for (int32_t i = 0; i < lib.count(); ++i) {
        Tdib32File* bitmap = lib.item(i);
        if (bitmap && bitmap->useCount == 0 && bitmap->isLoaded()) {
            bitmap->freePixels();
            bitmap->markUnloaded();
        }
    }
}

}  // namespace

std::optional<std::string> Tvx::pickTexture() {
    // While the dialog is open the textures its list shows keep their pixels, so that scrolling
    // does not read them again; once it has closed (also by a failure), the cache is reset.
    struct TresetAfterPicking {
        TtexFiles* lib;
        ~TresetAfterPicking() {
            if (!lib) return;
            lib->keepLoaded = false;
            releaseUnusedTextures(*lib);
        }
    };
    if (textureLib_) textureLib_->keepLoaded = true;
    const TresetAfterPicking reset{textureLib_.get()};
    return frame_.pickTexture();
}

}  // namespace trevix
