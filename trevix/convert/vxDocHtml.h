// A doc written as an HTML page by the system object's HTML writer, with a page of its note.
#pragma once

#include <string>

namespace trevix {

class Tfocus;

// The page at path: the doc's label as title, its keywords, a "[note]" link to the note page
// (the page's base name + "n.html", written beside it), a placeholder's "[external file]" link
// and tags, then the objects in reading order. A doc that has a note and no objects gets only
// the note page, at path itself.
void exportDocHtml(Tfocus& doc, const std::string& path);

}  // namespace trevix
