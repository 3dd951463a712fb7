// Exporting the objects of a doc as an SVG picture, an HTML page and into the converters'
// intermediate doc. Each object writes itself (T2obj's export operations); these functions start
// a pass, write the frame of the page around the objects that stand free and end the pass.
#pragma once

#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TcDoc;
class TvxFile;

// Clears the objects' exported flags: a new export pass begins.
void beginExportPass(const std::vector<T2obj*>& objects);

// The SVG document of the page: a picture of the page rectangle (doc units) at the SVG writer's
// scale, with the page colour behind the objects. Without an SVG writer nothing is written.
void writeSvgPage(TvxFile& f, const std::vector<T2obj*>& objects, const TcoRect& page, Tcolor32 pageColor);

// Every object that stands free writes itself and then the notes, into the intermediate doc.
void writeObjectsCDoc(TcDoc& cdoc, const std::vector<T2obj*>& objects);

// A URL as the value of a double-quoted attribute.
std::string attributeUrl(const std::string& url);

}  // namespace trevix
