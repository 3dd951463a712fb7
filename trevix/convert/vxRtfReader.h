// The RTF reader of the converters: paragraphs, line breaks, formatted text, hyperlinks,
// pictures, embedded objects and tables into a converter doc. What it does not know itself it
// offers to its hooks; unknown optional destinations are skipped.
#pragma once

#include <string>

namespace trevix {

class TcDoc;
class TrtfReaderHooks;

// Where the reader reports what it leaves out of a file (groups nested too deep, tables too
// large); by default a line on the standard error. Null restores the default.
using RtfLogSink = void (*)(const std::string& line);
void setRtfLogSink(RtfLogSink sink);

// Appends the RTF to the doc; false, with the doc unchanged, when the bytes are no RTF.
// Never throws: damaged RTF gives what was read up to the damage.
bool readRtfInto(const std::string& rtf, TcDoc& doc, TrtfReaderHooks* hooks);

// The doc's RTF reading with equations: math groups and OLE equation objects become equation
// controls unless the doc ignores them.
bool readRtfWithEquations(const std::string& rtf, TcDoc& doc);

}  // namespace trevix
