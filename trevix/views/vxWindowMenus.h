// The three menus of a doc window (main functions, docs, note layout), built as item models each
// time they open, with the command numbers their items send and the rules that enable them.
#pragma once

#include <cstdint>

#include "trevix/uikit/vxPopModel.h"

namespace trevix {

// Command numbers of the window's menus.
namespace windowCmd {
inline constexpr int32_t allDocs = 20;
inline constexpr int32_t topDoc = 21;
inline constexpr int32_t preDocs = 22;
inline constexpr int32_t printPreview = 26;
inline constexpr int32_t exportMenu = 27;
inline constexpr int32_t importMenu = 28;
inline constexpr int32_t closeProgram = 30;
inline constexpr int32_t windowLabel = 268;
inline constexpr int32_t termDoc = 304;
inline constexpr int32_t becomeTermDoc = 305;
inline constexpr int32_t exportHtml = 323;
inline constexpr int32_t exportPixels = 324;
inline constexpr int32_t settings = 343;
inline constexpr int32_t checkOut = 344;
inline constexpr int32_t checkIn = 345;
inline constexpr int32_t moveOut = 346;
inline constexpr int32_t moveIn = 347;
inline constexpr int32_t homeBaseMenu = 348;
inline constexpr int32_t partialBaseMenu = 349;
inline constexpr int32_t importDocs = 351;
inline constexpr int32_t exportDocs = 352;
inline constexpr int32_t docSettings = 404;
inline constexpr int32_t exportSvg = 408;
inline constexpr int32_t importImages = 462;
inline constexpr int32_t documentWindow = 527;
inline constexpr int32_t window1 = 542;  // 542 to 544
inline constexpr int32_t targetWindow1 = 545;  // 545 to 547
inline constexpr int32_t importSvgShapes = 585;
inline constexpr int32_t noteTextCmd = 586;
inline constexpr int32_t noteCanvasCmd = 587;
inline constexpr int32_t noteBothCmd = 588;
}  // namespace windowCmd

// What the menus depend on.
struct TwindowMenuState {
    uint8_t mode = 1;  // window mode 1 to 4
    int32_t slot = 1;  // -1 without a slot
    int32_t targetSlot = 1;
    bool helpWindow = false;
    bool hasDoc = false;  // the active view shows a doc
    bool standalone = false;  // the master view shows a stand-alone doc
    uint8_t libraryKind = 0;  // 1 a home base, 2 a partial base, else neither
    int32_t noteLayout = -1;
};

inline constexpr TColor menuWhite = 0xFFFFFFFF;

void buildMainMenu(TvxPopModel& menu, const TwindowMenuState& state);
void buildDocsMenu(TvxPopModel& menu, const TwindowMenuState& state);
void buildNoteMenu(TvxPopModel& menu, const TwindowMenuState& state);

// The links bar's menu: on an item, or on the empty bar (onItem false).
namespace linksCmd {
inline constexpr int32_t goToGateDoc = 556, goToDoc = 480, cut = 269, copy = 270, remove = 272, pasteBefore = 660,
                         pasteAfter = 661, displayLength = 659, all = 665, cutAll = 662, copyAll = 663,
                         deleteAll = 664, pasteLink = 475;
}  // namespace linksCmd

struct TlinksBarMenuState {
    bool onItem = false;
    bool gateLink = false;  // the selected item's link leads to a gate doc
    int32_t selected = 0;  // selected items
    bool writable = false;  // the doc is not read-only
    bool clipboardLinks = false;  // the program clipboard holds links
};

void buildLinksBarMenu(TvxPopModel& menu, const TlinksBarMenuState& state);

// The item with a command number anywhere in the menu; nullptr when none.
TvxMenuItem* findMenuItem(TvxMenuItem* root, int32_t command);

}  // namespace trevix
