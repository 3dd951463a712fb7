// The natural size of SVG data, read from the start tag of its svg element without parsing the
// document: the one rule by which imported SVG pictures and SVG leaves are sized.
#pragma once

namespace trevix {

class TStream;

// Width and height in pixels from the whole stream (from its start): the svg element's width
// and height when both are given as lengths that are not negative and not percentages, else its
// viewBox's size, else 300 x 150. Both 0 for a stream of 9 bytes or fewer. Plain and UTF-8 data
// is looked at in its first 2000 bytes first; UTF-16 data (with a byte-order mark) is converted.
void readSvgSize(TStream& stream, double& width, double& height);
// The same in millimetres at 96 pixels to the inch; both 0 unless both are positive.
void readSvgSizeMm(TStream& stream, double& width, double& height);

}  // namespace trevix
