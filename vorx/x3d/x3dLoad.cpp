#include "vorx/x3d/x3dLoad.h"

#include <thread>
#include <utility>
#include <vector>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorProcess.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"

namespace vorx {

namespace {

TOpenDocumentFunction& openDocumentFunction() {
    static TOpenDocumentFunction function;
    return function;
}

std::vector<std::pair<std::string, TModelReader>>& modelReaders() {
    static std::vector<std::pair<std::string, TModelReader>> readers;
    return readers;
}

}  // namespace

TX3DNode* loadModel(const std::string& url, bool allowStdIn, bool nilOnUnrecognized) {
    if (allowStdIn && url == "-") return loadX3DClassic(url, true, false);
    bool gzipped = false;
    const std::string mime = uriMimeType(url, gzipped);
    if (mime == "model/vrml" || mime == "model/x3d+vrml" || mime == "application/x-inventor")
        return loadX3DClassic(url, false, gzipped);
    if (mime == "model/x3d+xml") return loadX3DXml(url, gzipped);
    for (const auto& [type, reader] : modelReaders())
        if (type == mime) return reader(url);
    if (nilOnUnrecognized) return nullptr;
    throw Exception(format("file %s: type %s unknown", {uriDisplay(url), mime}));
}

void addModelReader(const std::string& mimeType, TModelReader reader) {
    for (const auto& row : modelReaders())
        if (row.first == mimeType) return;
    modelReaders().emplace_back(mimeType, reader);
}

bool openDocument(const std::string& url) {
    if (const TOpenDocumentFunction& f = openDocumentFunction()) return f(url);
    // A text starting with "-" would reach xdg-open as an option, not as a document.
    if (url.empty() || url[0] == '-') return false;

    // xdg-open is found on PATH and started without a shell; the document counts as opened once it
    // runs. The handler it starts may live long, so the child is reaped on a thread of its own.
    const pid_t pid = startProgram("xdg-open", {url}, true);
    if (pid < 0) return false;
    std::thread([pid] { waitForProgram(pid); }).detach();
    return true;
}

void setOpenDocumentFunction(TOpenDocumentFunction function) { openDocumentFunction() = std::move(function); }

}  // namespace vorx
