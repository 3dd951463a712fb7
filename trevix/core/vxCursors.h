// The program's cursors: numbered as the toolkit's screen cursors are (0 the default arrow,
// -21 the hand), each object class loading its own under numbers of its own at start-up.
//
// The core holds no toolkit code: cursors are made by the application frame (from the toolkit's
// standard shapes or from picture files). The object classes register their cursor loaders here
// when their module starts; the system object's cursor step runs them in a fixed order.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TvxAppFrame;

inline constexpr int32_t crDefault = 0;
inline constexpr int32_t crHandPoint = -21;
inline constexpr int32_t crHourGlass = -11;  // the toolkit's busy cursor

// A class's cursor loader: loads the class's cursors through the frame.
using TcursorLoader = void (*)(TvxAppFrame& frame);

// The classes that load cursors, in the order the cursor step runs them; the mouse frame
// ("TMFrame") comes last.
inline constexpr const char* cursorClassOrder[] = {"T2obj",    "Tbitem",  "Twr",      "TosPanel",
                                                   "TosGroup", "TosGrid", "TgeCurve", "TMFrame"};

// Registers (or with nullptr removes) the loader of one of the classes above; false for a class
// that is not among them.
bool registerCursorLoader(const std::string& className, TcursorLoader loader);
TcursorLoader cursorLoaderOf(const std::string& className);

}  // namespace trevix
