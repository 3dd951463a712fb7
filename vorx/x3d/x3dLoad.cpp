#include "vorx/x3d/x3dLoad.h"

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

}  // namespace

TX3DNode* loadModel(const std::string& url, bool allowStdIn, bool nilOnUnrecognized) {
    if (allowStdIn && url == "-") return loadX3DClassic(url, true, false);
    bool gzipped = false;
    const std::string mime = uriMimeType(url, gzipped);
    if (mime == "model/vrml" || mime == "model/x3d+vrml" || mime == "application/x-inventor")
        return loadX3DClassic(url, false, gzipped);
    if (mime == "model/x3d+xml") return loadX3DXml(url, gzipped);
    if (nilOnUnrecognized) return nullptr;
    throw Exception(format("file %s: type %s unknown", {uriDisplay(url), mime}));
}

bool openDocument(const std::string& url) {
    if (const TOpenDocumentFunction& f = openDocumentFunction()) return f(url);
    // A text starting with "-" would reach xdg-open as an option, not as a document.
    if (url.empty() || url[0] == '-') return false;
    return runProgramAndWait("xdg-open", {url}) == 0;
}

void setOpenDocumentFunction(TOpenDocumentFunction function) { openDocumentFunction() = std::move(function); }

}  // namespace vorx
