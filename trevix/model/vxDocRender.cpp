#include "trevix/model/vxDocRender.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxPaths.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocus.h"

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <memory>

namespace trevix {

namespace {

// PNG without alpha: the picture is opaque.
constexpr int32_t formatPng = 4;

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The whole doc file; raises the file stream's failure when it cannot be read, and the program's
// exception, unread, when it is larger than any doc.
void readDoc(Tfocus& doc, const std::string& path) {
    TFileStream file(path, fmOpenRead);
    checkDocFileSize(file.size());
    TMemoryStream bytes;
    bytes.copyFrom(file, 0);
    doc.readFromStream(bytes);
}

std::string& userFolder() {
    static std::string folder;
    return folder;
}

// The system services a render needs without a system object: the icon and texture libraries of
// the shared-elements folder that the doc's user folder works with, so that symbols and textured
// fills show their bitmaps.
class TrenderSys : public TvxSysBase {
public:
    explicit TrenderSys(const std::string& elementsDir) : elementsDir_(elementsDir) {
        icons_.loadFolder(iconLibDir());
        textures_.loadFolder(textureLibDir());
    }
    std::string iconLibDir() const override { return Tvx::iconLibDirIn(elementsDir_); }
    std::string textureLibDir() const override { return Tvx::textureLibDirIn(elementsDir_); }
    Tdib32Files* iconLibrary() { return &icons_; }
    Tdib32Data* acquireTexture(const std::string& name) override { return textures_.acquire(name); }
    void releaseTexture(Tdib32Data*& bitmap) override {
        if (auto* file = dynamic_cast<Tdib32File*>(bitmap)) Tdib32Files::releaseBitmap(file);
        bitmap = nullptr;
    }
    bool textureLibraryAlive() const override { return true; }
    bool isLibraryTexture(const Tdib32Data* bitmap) const override {
        return dynamic_cast<const TtexFile*>(bitmap) != nullptr;
    }

private:
    std::string elementsDir_;
    TiconFiles icons_;
    TtexFiles textures_;
};

TrenderSys*& renderSys() {
    static TrenderSys* sys = nullptr;
    return sys;
}

// Installs the render's services while no system object is there, for as long as it lives.
class TrenderSysScope {
public:
    explicit TrenderSysScope(const std::string& user) {
        if (vx || user.empty()) return;
        sys_ = std::make_unique<TrenderSys>(elementsDirOfUserDir(user));
        setVxSys(sys_.get());
        renderSys() = sys_.get();
    }
    ~TrenderSysScope() {
        if (!sys_) return;
        renderSys() = nullptr;
        setVxSys(nullptr);
    }
    TrenderSysScope(const TrenderSysScope&) = delete;
    TrenderSysScope& operator=(const TrenderSysScope&) = delete;

private:
    std::unique_ptr<TrenderSys> sys_;
};

}  // namespace

const std::string& renderUserFolder() { return userFolder(); }

Tdib32Files* renderIconLibrary() { return renderSys() ? renderSys()->iconLibrary() : nullptr; }

int renderDocFile(const std::string& docPath, const std::string& outPath, std::string& message) {
    const std::string ext = lowerExtension(outPath);
    if (ext != "png" && ext != "emf") {
        message = "The picture must be a .png or an .emf file: " + outPath;
        return renderUsage;
    }
    // The doc lies in a library folder of a user folder, whose image leaves its items show.
    const std::filesystem::path library = std::filesystem::absolute(docPath).parent_path();
    userFolder() = library.has_parent_path() ? library.parent_path().string() + "/" : std::string();
    struct TfolderGuard {
        ~TfolderGuard() { userFolder().clear(); }
    } folderGuard;
    // Declared before the doc, so that the doc gives its bitmaps back before the libraries go.
    const TrenderSysScope services(userFolder());
    auto doc = std::make_unique<Tfocus>();
    try {
        readDoc(*doc, docPath);
    } catch (const std::exception& e) {
        const std::string reason = *e.what() ? e.what() : "not a doc file";
        message = "Cannot read the doc " + docPath + ": " + reason;
        return renderDocFailed;
    }
    if (doc->isNewerThanProgram()) {
        message = "A newer Trevix Version is needed to load doc " + extractName(docPath);
        return renderDocFailed;
    }
    doc->updateExtent();
    const TcoRect rect = doc->usedRect();
    const auto pixelWidth = static_cast<int32_t>(std::lround((rect.right - rect.left) / TvxSysBase::unitsPerPx96));
    if (pixelWidth <= 0 || !(rect.top - rect.bottom > 0)) {
        message = "The doc " + docPath + " has nothing to show";
        return renderPictureFailed;
    }
    bool saved = false;
    try {
        TFileStream out(outPath, fmCreate);
        saved =
            ext == "emf" ? doc->saveEmfTo(rect, out, pixelWidth) : doc->savePictureTo(rect, out, pixelWidth, formatPng);
    } catch (const std::exception& e) {
        message = "Cannot write " + outPath + ": " + e.what();
        return renderPictureFailed;
    }
    if (saved) return renderDone;
    // No half-made picture is left behind.
    deleteFile(outPath);
    message = "The picture of " + docPath + " could not be made";
    return renderPictureFailed;
}

bool isRenderCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--render") == 0; }

int renderCommand(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: trevix --render DOC.fc OUT.png|OUT.emf\n");
        return renderUsage;
    }
    initModules();
    struct TmodulesGuard {
        ~TmodulesGuard() { doneModules(); }
    } guard;
    std::string message;
    const int code = renderDocFile(argv[2], argv[3], message);
    if (code != renderDone) std::fprintf(stderr, "trevix: %s\n", message.c_str());
    return code;
}

}  // namespace trevix
