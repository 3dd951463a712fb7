// TvxObjsExporter: the common base of the export writers. It holds the objects to export, the
// page title and keywords, the font classes and references of one export, the output file with
// its companion folder for pictures and the naming of the pictures written in one export.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TFileStream;
class TStream;
class TvxFont;
class TvxFile;
class TcDoc;
class Tobjs;
class TobjSym;
class TvxAuthorRef;
class TvxTags;

// A colour of links and the colour it takes under the pointer (0: none).
struct TlinkColor {
    Tcolor32 color = 0;
    Tcolor32 hoverColor = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
};

class TvxObjsExporter : public TObject, public TexportFiles {
public:
    TvxObjsExporter();
    ~TvxObjsExporter() override;
    TvxObjsExporter(const TvxObjsExporter&) = delete;
    TvxObjsExporter& operator=(const TvxObjsExporter&) = delete;

    // ---- virtual operations
    // The font CSS and the references list of an HTML page; nothing in the base.
    virtual void writeFontClasses(TvxFile& f) { (void)f; }
    virtual void writeReferences(TvxFile& f) { (void)f; }
    // The flags become the system object's export flags.
    virtual void resetFlags();
    // What the writer adds to the output's base name before "_files".
    virtual std::string filesFolderSuffix() const { return {}; }
    // Writes a picture file into the companion folder once per export; fileName is its name
    // there, empty when it could not be written.
    virtual void exportPictureFile(const std::string& sourceFileName, int32_t format, std::string& fileName);
    // The same for a block of ARGB pixels: equal blocks of equal size share one file.
    virtual void exportPixels(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format,
                              std::string& fileName);

    // The folder of the output file, with its delimiter.
    std::string outputFolder() const override;
    // The output file's name without folder and extension, the suffix, then "_files".
    std::string filesFolderName() const;
    std::string filesFolderPath() const override;
    bool createFilesFolder() const override;
    void removeFilesFolder() const;
    // The start of an export to fileName: the file made anew, then the files folder beside it;
    // nullptr, with no folder made, when the file cannot be made.
    std::unique_ptr<TFileStream> createOutputFile(const std::string& fileName);

    // Adds the key baseName.ext and answers N.ext, N the key's index.
    void uniqueFileName(const std::string& baseName, const std::string& ext, std::string& fileName) override;
    // N.ext of the key baseName.ext (letter case ignored), empty when there is none.
    void lookupFileName(const std::string& baseName, const std::string& ext, std::string& fileName) const override;
    // Forgets the pictures of the last export.
    void clearImageKeys();

    // The file extension of a raster format code, empty for an unknown code.
    static std::string formatExt(int32_t format);

    // ---- font classes
    // "T" followed by the index.
    static std::string fontClassName(int32_t index);
    // The class of a copy of the font with its size times fontScale; an equal font registered
    // before gives its class.
    std::string registerFontClass(const TvxFont& font);
    // A black link turns blue under the pointer, a blue one black, a white one yellow.
    void initLinkColors();

    // ---- the objects of one export
    // The index of an equal reference registered before, else of a new one holding copies.
    int32_t registerReference(const std::u16string& text, const TvxTags* tags);
    // Appends the objects of the list in reading order: top to bottom, at equal height left to
    // right; entries that are no objects keep their places relative to each other.
    void addObjectsSorted(const Tobjs& list);
    // A new pass: every object may write itself once again.
    void clearExportMarks();
    // The objects write themselves into the intermediate doc in the passes the flags ask for.
    void writeToCDoc(TcDoc& cdoc);

    std::u16string title;
    std::vector<std::u16string> keywords;
    // 0: the page body gets bodyColor as its background.
    uint8_t noBodyColor = 0;
    Tcolor32 bodyColor = 0;
    // The objects to export: set by the caller for one export, not owned.
    Tobjs* objects = nullptr;
    std::vector<std::unique_ptr<TvxAuthorRef>> references;
    // What objects put behind link texts: "[...]" in the system's default font.
    std::unique_ptr<TobjSym> linkSymbol;

    std::vector<std::unique_ptr<TvxFont>> fontClasses;
    std::array<TlinkColor, 3> linkColors{};
    std::string destinationPath;

    uint32_t flags = 0x4003;
    std::string outputFileName;
    TStringList imageKeys;
    // Every output length is a doc length times this.
    double fontScale = 1.0;

private:
    // Which keys stand for pixel blocks; those compare byte for byte, their bytes being no text.
    std::vector<bool> pixelKey_;
    int32_t findKey(const std::string& key, bool pixelKey) const;
    int32_t addKey(const std::string& key, bool pixelKey);
    void writePicture(const std::string& key, bool pixelKey, const std::string& ext, std::string& fileName,
                      const std::function<bool(TStream&)>& write);
};

}  // namespace trevix
