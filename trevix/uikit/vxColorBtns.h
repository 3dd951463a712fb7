// The value side of the colour and arrow-type buttons: the pick of a colour button (asked
// first, reported after, the colour source kept empty, the colour remembered as recent), the
// recent-colour lists, and the line-end menu's choices and its guard against reopening.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trevix/foundation/vxColors.h"

namespace trevix {

// ---- recent colours ----------------------------------------------------------------------------

// Puts (label, color) first unless it is first already; any other entry of that colour goes and
// the list keeps at most maxRecent entries. Nothing when maxRecent is 0 or less.
void addRecentColor(TwinColorList& list, int32_t maxRecent, TColor color, const std::string& label);
// The entries a recent-colour menu lists, in list order: "no colour" only when it is allowed.
std::vector<int32_t> recentMenuEntries(const TwinColorList& list, bool noColorAllowed);
// The list all colour buttons share, made on first use and kept until the program ends.
TwinColorList& sharedRecentColors();

// ---- the colour button's value -----------------------------------------------------------------

class TcolorBtnState {
public:
    static constexpr int32_t cmdSelectColor = 653;
    static constexpr int32_t cmdUseAutoColor = 654;
    static constexpr int32_t cmdRecentColor = 5;

    // Asked before any pick; setting allow to false refuses it.
    std::function<void(bool& allow)> canPick;
    // After a pick: whether the colour differs from before.
    std::function<void(bool changed)> onColorChange;

    TColor color = clNone;
    std::string colorLabel;
    std::string colorSource;  // handed to and returned by the colour dialog
    bool sourceWasEmpty = false;
    bool noColorAllowed = false;
    bool autoMenu = false;
    bool autoColor = false;
    int32_t frameWidth = 5;
    int32_t maxRecent = 9;
    uint8_t recentList = 1;  // 1: the shared list, 0: the button's own

    // The recent list in use.
    TwinColorList& recentColors();
    // Stores the texts; true when the colour changed (and was stored).
    bool setColor(TColor c, const std::string& label, const std::string& source);
    void addRecent(TColor c, const std::string& label) { addRecentColor(recentColors(), maxRecent, c, label); }
    void addCurrentToRecent() { addRecent(color, colorLabel); }

    // The frame round every pick: false when canPick refuses it (then nothing changes).
    bool beginPick();
    void endPick();
    // Runs a whole pick: begin, the pick itself, end.
    void pick(const std::function<void()>& body);

    // The colour dialog's answer: OK gives its colour, name and source.
    void dialogClosed(bool ok, TColor c, const std::string& label, const std::string& source);
    // An entry of the recent menu was chosen.
    void recentChosen(TColor c);
    void toggleAutoColor();

private:
    TwinColorList ownRecent_;
};

// ---- arrow-type buttons ------------------------------------------------------------------------

struct TarrowChoice {
    uint8_t kind;
    bool hollow;
};
// The line-end menu's 15 entries in three columns of five, column after column.
extern const TarrowChoice arrowMenuChoices[15];
// The glyph size of a line end at a font height (negative: character height).
int32_t arrowGlyphSize(int32_t fontHeight);

// Keeps the click that closes the open menu over the button from opening it again: opening arms
// it, mouse moves over the button disarm it step by step.
class TarrowClickGuard {
public:
    // Whether a click opens the menu; a mouse click while armed only disarms.
    bool clickOpens(bool byMouse);
    void opened() { count_ = 2; }
    void mouseMoved() { --count_; }

private:
    int32_t count_ = 0;
};

}  // namespace trevix
