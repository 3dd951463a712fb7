// The file constructors of TvxFile: they open through TfileStreamX and report failures through
// the file-failure hooks.
#include <string>
#include <utility>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFileHooks.h"
#include "trevix/foundation/vxFiles.h"

namespace trevix {

namespace {

TfileFailureHooks fileHooks;

std::unique_ptr<TfileStreamX> openStream(TvxFileOpen how, const std::string& fileName, int32_t retries, int& error) {
    error = 0;
    try {
        switch (how) {
            case TvxFileOpen::createNewFile: return TfileStreamX::create(fileName, -1);
            case TvxFileOpen::createFile: return TfileStreamX::create(fileName, retries);
            case TvxFileOpen::openRead: return TfileStreamX::openRead(fileName, retries);
            case TvxFileOpen::openWrite: return TfileStreamX::openWrite(fileName, retries);
            case TvxFileOpen::openReadWrite: return TfileStreamX::openReadWrite(fileName, retries);
        }
    } catch (const EFCreateError& e) {
        error = e.errorCode;
    } catch (const EFOpenError& e) {
        error = e.errorCode;
    } catch (const EStreamError&) {}
    return nullptr;
}

const char* const outOfResources = " could not be created. Out of resources.";

}  // namespace

void setFileFailureHooks(TfileFailureHooks hooks) { fileHooks = std::move(hooks); }

void raiseFileError(const std::string& message, const std::string& fileName) {
    if (!fileHooks.raiseFileError) throw TvxException(message);
    fileHooks.raiseFileError(message, fileName);
}

void raiseMissingFile(const std::string& fileName) {
    if (!fileHooks.raiseMissingFile) throw TvxEMissingFile("missing file");
    fileHooks.raiseMissingFile(fileName);
}

void reportFileError(const std::string& text) {
    if (!fileHooks.reportFileError) throw TvxException(text);
    fileHooks.reportFileError(text);
}

TvxFile::TvxFile(TvxFileOpen how, const std::string& fileName, int32_t retries) {
    if (how == TvxFileOpen::createNewFile && fileExists(fileName)) {
        raiseFileError("duplicate denied", fileName);
        return;
    }
    int error = 0;
    std::unique_ptr<TfileStreamX> fs = openStream(how, fileName, retries, error);
    if (fs) {
        stream_ = fs.release();
        return;
    }
    switch (how) {
        case TvxFileOpen::createNewFile: reportFileError(fileName + outOfResources); break;
        case TvxFileOpen::createFile:
            if (fileExists(fileName))
                reportFileError(fileName + " cannot be replaced. It's probably used by another application." +
                                std::to_string(error));
            else
                reportFileError(fileName + outOfResources);
            break;
        case TvxFileOpen::openRead:
        case TvxFileOpen::openWrite:
        case TvxFileOpen::openReadWrite:
            if (fileExists(fileName))
                raiseFileError("file available, but access denied", fileName);
            else
                raiseMissingFile(fileName);
            break;
    }
}

}  // namespace trevix
