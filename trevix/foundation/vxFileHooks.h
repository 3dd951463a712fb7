// The file-failure hooks of the typed stream files. TvxFile's file constructors report every
// failure through them. The system object installs its own hooks when it sets up its log (they
// record the failure in the recent messages, then raise); until then, and after
// setFileFailureHooks({}), the failures raise at once: raiseFileError a TvxException with the
// message, raiseMissingFile a TvxEMissingFile with "missing file", reportFileError a TvxException
// with the text.
#pragma once

#include <functional>
#include <string>

namespace trevix {

struct TfileFailureHooks {
    std::function<void(const std::string& message, const std::string& fileName)> raiseFileError;
    std::function<void(const std::string& fileName)> raiseMissingFile;
    std::function<void(const std::string& text)> reportFileError;
};

// Installs the hooks; an empty member restores that failure's default.
void setFileFailureHooks(TfileFailureHooks hooks);

// A failure with a message and the file it concerns.
void raiseFileError(const std::string& message, const std::string& fileName);
// A file that does not exist.
void raiseMissingFile(const std::string& fileName);
// A failure described by one text.
void reportFileError(const std::string& text);

}  // namespace trevix
