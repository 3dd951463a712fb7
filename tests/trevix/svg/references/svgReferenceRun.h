// SVG files drawn by the reader the way a doc draws an SVG picture (TvxSvgImg::load and render)
// and compared with a reference picture of each: a file matches when under 2 % of its pixels
// differ by more than 32 in a channel (premultiplied, so that what cannot be seen does not count).
// The files are shared out among child processes, since the reader's text service keeps one
// state per process and the reader reads the user's language once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trevix::testing {

struct TreferenceCase {
    std::string name;  // as listed in the report
    std::string svgPath;
    std::string pngPath;  // the reference picture
    // Whether the reference has the picture in its middle (librsvg's reference pictures) or at
    // its top-left corner (rsvg-convert's).
    bool centred = false;
    // The user's language the reference was drawn for (LANGUAGE); empty: the process's.
    std::string language;
};

struct TreferenceResult {
    std::string name;
    bool matched = false;
    double differing = 1.0;  // the share of pixels that differ
    std::string problem;  // why no comparison was made (unreadable reference, nothing drawn)
};

// Makes a missing reference picture in the child that compares the case (rsvg-convert for the
// clip art); false when it could not.
using TreferenceMaker = std::function<bool(const TreferenceCase&)>;

// Every case compared, in the order given, by up to workers child processes.
std::vector<TreferenceResult> compareWithReferences(const std::vector<TreferenceCase>& cases, int workers,
                                                    const TreferenceMaker& maker = nullptr);

// One case in this process; the drawn picture is written to keepDrawnAs when that is not empty.
TreferenceResult compareWithReference(const TreferenceCase& c, const std::string& keepDrawnAs = "");

// Fontconfig limited to the Roboto faces (not the condensed ones) of fonts-roboto-unhinted, for this process and the
// programs it starts (the reference pictures were drawn with them); call before any text is drawn.
void useRobotoOnly(const std::string& scratchFolder);

}  // namespace trevix::testing
