// The geometry kernel: free routines on world points, rectangles, lines, ellipses, arcs, stars,
// Bezier curves, path offsets and line ends. Include the part you need, or this header for all
// of them.
#pragma once

#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomLineEnds.h"
#include "trevix/geometry/vxGeomOffset.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomStar.h"
#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"
