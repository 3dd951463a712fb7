// Loading a model file into a node graph by its MIME type, and opening a document in the system's
// default application.
#pragma once

#include <functional>
#include <string>

#include "vorx/x3d/x3dNodes.h"

namespace vorx {

// A new root owned by the caller: with allowStdIn, "-" reads classic X3D from the standard input;
// otherwise by the MIME type of the URL: X3D and VRML classic files ("model/vrml", "model/x3d+vrml",
// "application/x-inventor") and X3D XML files ("model/x3d+xml"). Any other type raises "file %s:
// type %s unknown", or with nilOnUnrecognized gives nullptr.
TX3DNode* loadModel(const std::string& url, bool allowStdIn, bool nilOnUnrecognized = false);

// Opens the URL in the default application: xdg-open found on PATH, started without a shell;
// true when it started. An empty URL, or one that xdg-open would take as an option, gives false.
bool openDocument(const std::string& url);
// Replaces what openDocument does (an empty function restores xdg-open); tests use it so that no
// program is started.
using TOpenDocumentFunction = std::function<bool(const std::string& url)>;
void setOpenDocumentFunction(TOpenDocumentFunction function);

}  // namespace vorx
