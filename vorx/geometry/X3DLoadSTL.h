// The STL reader: an ASCII or binary STL file as one TriangleSet with a normal per facet.
#pragma once

#include <string>

#include "vorx/base/qorStreams.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

// A new root owned by the caller, holding one Shape with a default Material and a TriangleSet
// (normalPerVertex false) whose Coordinate and Normal nodes get three entries per facet. Structural
// faults of an ASCII file end the reading with a warning (category "STL") and keep the facets read
// before; a number that does not convert, and a binary file shorter than its count says, raise.
TX3DFileRootNode* loadSTL(const std::string& url);

// True when the stream's size is exactly that of a binary file with the triangle count stored after
// its 80-byte header. Many programs begin that header with "solid", so a file that starts like an
// ASCII one is read as binary when its size says so. The stream's position is kept.
bool isBinarySTLSized(TStream& stream);

// The facets of a binary file from just after its first 5 bytes, of an ASCII file from just after
// its "solid".
void readBinarySTL(TStream& stream, TVector3SingleList& points, TVector3SingleList& vectors);
void readASCIISTL(TStream& stream, TVector3SingleList& points, TVector3SingleList& vectors);

}  // namespace vorx
