// What an object does with the focus besides the arrow keys: taking it back from the doc's view
// state, the walk to the next object with a hint, the info label, passing a signal to its group,
// and the press on its link handle band (mode 521).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TSL;
class TvxCanvas;
class TvxViewCfg;

inline constexpr int16_t modeLinkHover = 521;

// The object takes the signal and the focus again; in a group of an editable doc the group takes
// them. A link run of the text that was marked is marked again when it is still there. Always
// true.
bool restoreViewState(T2obj& obj, TSL& signal, const TvxViewCfg& record);
// Walks from the object through its neighbours in the direction (0 left, 1 right, 2 up, 3 down)
// until a neighbour repeats or none is left; the first one whose hint is not empty, with that
// hint. Nil and an empty hint when there is none.
T2obj* findHintInDirection(T2obj& from, int32_t direction, std::u16string& hint);
// A coloured message in the info label of the view that shows the object.
void showInfoLabel(const T2obj& obj, Tcolor32 color, const std::u16string& text);
// The texts of a point as the object's doc shows positions: through the doc's own coordinate
// system when it has a usable one, else in centimetres with two digits.
void pointPositionTexts(const T2obj& obj, const TcoP& p, std::string& x, std::string& y);
// The pointer position in the status bar of the object's window (id 0): the first label, the
// x text, the second label, the y text and the third label.
void showPointerPosition(T2obj& obj, const std::string (&labels)[3], double x, double y);
// The object goes idle and its group handles the signal as kind 222.
void passToGroup(T2obj& obj);
// Pressed on the link handle band: the hover frame and mode 521.
void enterLinkHover(T2obj& obj);
// Mode 521: a held drag moves the object; a release on the band opens the linked doc, any release
// goes back to the idle display. Nothing while the doc takes no interaction.
void onLinkHoverSignal(T2obj& obj);
// Follows a link from the object while its doc is kept in the library's cache: showing the
// target may let the window release the doc the object lives in.
void followKeepingDoc(T2obj& obj, const std::function<void()>& step);

// ---- link runs of the quantity text
// A text's hit test leaves this code in the signal's second hit code when the pointer is over one
// of its link runs, whichever kind of object the text belongs to.
inline constexpr int32_t hitLinkRun = 430;
bool overLinkRun(const TSL& s);
// The pointer over a link run of the object's text: a move lights the run, a left press begins
// its hover (427), a right press opens its menu. False, doing nothing, when not over a run.
bool takeLinkRunPointer(T2obj& obj);
inline constexpr int16_t modeTextLinkHover = 427;
inline constexpr int16_t modeTextLinkMarked = 428;
inline constexpr int16_t modeTextLinkPopup = 429;
// Pressed on a link run: the run under the pointer is remembered, its link shown in the status
// bar, mode 427.
void beginTextLinkHover(T2obj& obj);
// The same for the run at a position of the text (line, index).
void beginTextLinkHoverAt(T2obj& obj, int32_t line, int32_t index);
// The remembered run is marked (mark 33), mode 428.
void markTextLink(T2obj& obj);
// A right click on a run: hovered, marked, then its menu.
void openTextLinkMenu(T2obj& obj);
// Mode 429 and the run's menu at the signal's device point.
void showTextLinkPopup(T2obj& obj);
// Modes 427 to 429.
void onModes427to429(T2obj& obj);
// A command of the run's menu (mode 429).
void textLinkPopupCommand(T2obj& obj);
// Follows the run's link; an empty one makes its doc in a "Create new doc" step (not in a
// read-only doc). Nothing while the doc keeps its objects from links or takes no interaction.
void followTextLink(T2obj& obj);
void copyTextLink(T2obj& obj);

// The link handle that the band is hit around: a small rounded box after the object's symbol and
// tick (handleBoxOf), drawn when the doc shows indicators and link handles. Kinds whose parts turn
// call it inside their parts' transform.
void drawHandleBand(T2obj& obj, TvxCanvas& canvas);

}  // namespace trevix
