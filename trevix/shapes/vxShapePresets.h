// The insert operations of a doc's container: each makes the kind through its constructor, adds
// it to the container and gives it its default geometry.
#pragma once

#include <cstdint>

namespace trevix {

class TCSystem;
class TgeRect;
class TgeStar;
class TgeEllipse;
class TgeArc;

TgeRect* newRect(TCSystem& cs);
TgeStar* newStar(TCSystem& cs);
// Form 3, a box of 2500 a side.
TgeEllipse* newEllipse(TCSystem& cs);
// Form 4.
TgeEllipse* newCircle(TCSystem& cs);
// Forms 5 to 10: elliptic and circular arc, segment and sector.
TgeArc* newArc(TCSystem& cs, uint8_t form);
inline TgeArc* newEllipticArc(TCSystem& cs) { return newArc(cs, 5); }
inline TgeArc* newCircularArc(TCSystem& cs) { return newArc(cs, 6); }
inline TgeArc* newEllipticSegment(TCSystem& cs) { return newArc(cs, 7); }
inline TgeArc* newCircularSegment(TCSystem& cs) { return newArc(cs, 8); }
inline TgeArc* newEllipticSector(TCSystem& cs) { return newArc(cs, 9); }
inline TgeArc* newCircularSector(TCSystem& cs) { return newArc(cs, 10); }

}  // namespace trevix

namespace trevix {

class TgeCurve;

// The fragment-insert commands of a shape's menu: 383 "Rectangle", 382 "Circle", 356 "Ellipse",
// 394 "Arc" (a circular segment) and 901 "Star" put a new shape of that kind next to the shape
// as a fragment of its fill region; false for other commands.
bool insertShapeFragmentCmd(TgeCurve& shape, int32_t command);

}  // namespace trevix
