// The object factory: the class ids of every kind that a container stores, and the reading of
// one object by its class id.
//
// Class ids count down from 0x7FFFFFF8 in order of introduction. Each kind's subsystem registers
// the constructor of its class at start-up (vxModelInit); an id whose kind is not registered
// reads like an id the table does not list: "Unknown Class-ID", and nothing is created.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace trevix {

class T2obj;
class TvxFile;

namespace classId {
inline constexpr int32_t item = 0x7FFFFFF8;  // Tbitem
inline constexpr int32_t connector = 0x7FFFFFF7;  // Twr
inline constexpr int32_t table = 0x7FFFFFF6;  // TosGrid
inline constexpr int32_t freeCurve = 0x7FFFFFF5;  // TgeFreeCurve
inline constexpr int32_t panel = 0x7FFFFFF4;  // TosPanel
inline constexpr int32_t group = 0x7FFFFFF3;  // TosGroup
inline constexpr int32_t fillGroup = 0x7FFFFFF2;  // TgeFillGroup
inline constexpr int32_t knot = 0x7FFFFFF1;  // Tknot
inline constexpr int32_t distR = 0x7FFFFFF0;  // TdistR
inline constexpr int32_t rect = 0x7FFFFFEF;  // TgeRect
inline constexpr int32_t ellipse = 0x7FFFFFEE;  // TgeEllipse
inline constexpr int32_t arc = 0x7FFFFFED;  // TgeArc
inline constexpr int32_t lineKnot = 0x7FFFFFEC;  // TLineKnot
inline constexpr int32_t lenRuler = 0x7FFFFFEB;  // TLenRuler
inline constexpr int32_t kest = 0x7FFFFFEA;  // Tkest
inline constexpr int32_t kestRef = 0x7FFFFFE9;  // TkestRef
inline constexpr int32_t chart = 0x7FFFFFE8;  // TvxChart
inline constexpr int32_t star = 0x7FFFFFE7;  // TgeStar
inline constexpr int32_t last = star;
inline constexpr int32_t first = item;
}  // namespace classId

// True for the eighteen ids of the table.
inline bool isStoredClassId(int32_t id) { return id <= classId::first && id >= classId::last; }

using TobjConstructor = std::function<std::unique_ptr<T2obj>()>;

// Registers the class of a stored kind; an id outside the table is refused (false). A second
// registration replaces the first, and an empty constructor withdraws it.
bool registerObjectClass(int32_t id, TobjConstructor constructor);
bool isObjectClassRegistered(int32_t id);
// A new object of the class, in no container; raises "Unknown Class-ID" for an id that the
// table does not list or whose class is not registered.
std::unique_ptr<T2obj> createObjectOfClass(int32_t id);

}  // namespace trevix
