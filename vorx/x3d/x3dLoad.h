// Loading a model file into a node graph by its MIME type, and opening a document in the system's
// default application.
#pragma once

#include <functional>
#include <string>

#include "vorx/x3d/x3dNodes.h"

namespace vorx {

// A new root owned by the caller: with allowStdIn, "-" reads classic X3D from the standard input;
// otherwise by the MIME type of the URL: X3D and VRML classic files ("model/vrml", "model/x3d+vrml",
// "application/x-inventor"), X3D XML files ("model/x3d+xml"), then the readers added below. Any
// other type raises "file %s: type %s unknown", or with nilOnUnrecognized gives nullptr.
TX3DNode* loadModel(const std::string& url, bool allowStdIn, bool nilOnUnrecognized = false);

// A reader of a model format that a library above the node system brings (the geometry library's
// GEO, 3DS, OBJ and STL readers): loadModel calls it for its MIME type, compared case-sensitively.
// A type given again keeps its first reader.
using TModelReader = TX3DNode* (*)(const std::string& url);
void addModelReader(const std::string& mimeType, TModelReader reader);

// Opens the URL in the default application: xdg-open found on PATH, started without a shell;
// true when it started. An empty URL, or one that xdg-open would take as an option, gives false.
bool openDocument(const std::string& url);
// Replaces what openDocument does (an empty function restores xdg-open); tests use it so that no
// program is started.
using TOpenDocumentFunction = std::function<bool(const std::string& url)>;
void setOpenDocumentFunction(TOpenDocumentFunction function);

}  // namespace vorx
