// The item model of the program's context menus: a tree of items built in code each time a menu
// opens (caption, shortcut label, command number, back colour, enabled flag), the standard entries
// many menus share, the measuring rules of an item and the guard that keeps commands from
// running inside each other. The toolkit side shows the tree and paints its items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxColors.h"

namespace trevix {

// Theme colours of the menus, ARGB.
inline constexpr Tcolor32 themeWhite = 0xffffffff;
inline constexpr Tcolor32 themeLightYellow = 0xfff4f0ca;
inline constexpr Tcolor32 themeLightBlue = 0xffe0eafc;
inline constexpr Tcolor32 themeRoyalBlue = 0xff4169e1;
inline constexpr Tcolor32 themeLightGreen = 0xffd1e0bf;

// Well-known command numbers of the standard entries.
inline constexpr int32_t cmdSeparator = 1;
inline constexpr int32_t cmdGoToLinkedDoc = 13;
inline constexpr int32_t cmdVisualProps = 136;
inline constexpr int32_t cmdLinkSettings = 139;
inline constexpr int32_t cmdIds = 141;
inline constexpr int32_t cmdQ = 142;
inline constexpr int32_t cmdOtherProps = 320;
inline constexpr int32_t cmdGoToGateDoc = 392;
inline constexpr int32_t cmdRestrictions = 402;
inline constexpr int32_t cmdEditText = 445;
inline constexpr int32_t cmdConvertToTcLink = 468;
inline constexpr int32_t cmdOwnerTableProps = 481;
inline constexpr int32_t cmdOwnerCellProps = 482;
inline constexpr int32_t cmdSelectRow = 483;
inline constexpr int32_t cmdSelectColumn = 484;
inline constexpr int32_t cmdInsertRowsAbove = 485;
inline constexpr int32_t cmdInsertRowsBelow = 486;
inline constexpr int32_t cmdInsertColumnsLeft = 487;
inline constexpr int32_t cmdInsertColumnsRight = 488;
inline constexpr int32_t cmdSplitCellRows = 489;
inline constexpr int32_t cmdSplitCellColumns = 490;
inline constexpr int32_t cmdOwnerCellOps = 492;
inline constexpr int32_t cmdShowLinkedDocFolder = 526;

// Item colours come as plain colours or as theme colours (ARGB with an opaque alpha byte, as
// themeWhite): the item keeps the plain colour of either.
TColor menuItemColor(TColor color);

class TvxMenuItem {
public:
    std::string caption;
    std::string shortcutText;  // a label only: the views handle the keys
    int32_t tag = 0;  // the command number
    TColor backColor = 0xcfd8d6;
    bool enabled = true;
    bool selected = false;  // as last painted
    int32_t textTop = 0;
    TRect itemRect{};
    bool showBitmap = false;
    bool checkMark = false;
    bool menuBreak = false;  // starts a new column
    // A value the click sends with the command as the signal's second sub-kind (a segment, a size).
    int32_t data = 0;
    TvxMenuItem* parent = nullptr;
    std::vector<std::unique_ptr<TvxMenuItem>> items;

    bool isSeparator() const { return caption == "-"; }
    int32_t count() const { return int32_t(items.size()); }
    TvxMenuItem* item(int32_t i) const { return items[size_t(i)].get(); }
    void setMenuBreak(bool on) { menuBreak = on; }
};

// Where the next items go: under parent (nullptr: the top level), with or without shortcut labels.
struct TmenuPlace {
    TvxMenuItem* parent = nullptr;
    bool showShortcut = true;
};

// The caption without its accelerator marks ("&&" stays one "&").
std::string stripAccelerators(const std::string& caption);

// The measured size of an item from its text sizes in the menu font.
struct TmenuItemSize {
    int32_t width = 0;
    int32_t height = 0;
};
// captionWidth: the caption's text width without "&"; shortcutWidth: the label's (0 when empty).
TmenuItemSize measureMenuItem(const TvxMenuItem& item, int32_t imageWidth, double minWidthFactor,
                              int32_t fontHeight, int32_t captionWidth, int32_t shortcutWidth);

// The edit items of a text field's menu by the field's command numbers, and what enables them.
struct TtextEditCommands {
    int32_t cut, copy, del, paste, selectAll;
};
struct TtextEditState {
    bool readOnly, selection, canPaste, hasText;
};

class TvxPopModel {
public:
    TvxPopModel() = default;
    virtual ~TvxPopModel() = default;
    TvxPopModel(const TvxPopModel&) = delete;
    TvxPopModel& operator=(const TvxPopModel&) = delete;

    // The top level of the menu; nullptr until the first item is added.
    TvxMenuItem* menu() const { return menu_.get(); }

    TvxMenuItem* addMenuItem(TvxMenuItem* parent, const std::string& caption, const std::string& shortcutText,
                             int32_t commandId, TColor backColor, bool enabled);
    TvxMenuItem* addItem(TvxMenuItem* parent, const std::string& caption, int32_t commandId, TColor backColor);
    TvxMenuItem* addItemShortcut(TvxMenuItem* parent, const std::string& caption, const std::string& shortcutText,
                                 int32_t commandId, TColor backColor);
    TvxMenuItem* addItemEnabled(TvxMenuItem* parent, const std::string& caption, int32_t commandId,
                                TColor backColor, bool enabled);
    TvxMenuItem* addItemAt(const TmenuPlace& place, const std::string& caption, const std::string& shortcutText,
                           int32_t commandId, TColor backColor, bool enabled);
    TvxMenuItem* addSeparator(TvxMenuItem* parent, TColor backColor);
    static TmenuPlace menuPlace(TvxMenuItem* parent, bool showShortcut) { return {parent, showShortcut}; }

    // The standard entries.
    TvxMenuItem* addCutItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addCopyItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addDeleteItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addPasteItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addSelectAllItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addInsertSymbolItem(TvxMenuItem* parent, int32_t id);
    TvxMenuItem* addGoToLinkedDocItem(TvxMenuItem* parent);
    TvxMenuItem* addVisualPropsItem(TvxMenuItem* parent, bool enabled);
    TvxMenuItem* addVisualPropsItemAt(const TmenuPlace& place, bool enabled);
    TvxMenuItem* addOtherPropsItem(TvxMenuItem* parent);
    TvxMenuItem* addIdsItem(TvxMenuItem* parent, bool enabled);
    TvxMenuItem* addQItem(TvxMenuItem* parent, bool enabled);
    TvxMenuItem* addLinkSettingsItem(TvxMenuItem* parent, bool enabled);
    TvxMenuItem* addRestrictionsItem(TvxMenuItem* parent, bool enabled);
    // "Other Properties" at the top level with the IDs, restrictions and link-settings items in
    // it; the submenu.
    TvxMenuItem* addOtherPropsMenu(bool enabled);
    TvxMenuItem* addGoToGateDocItem(TvxMenuItem* parent);
    TvxMenuItem* addShowLinkedDocFolderItem(TvxMenuItem* parent);
    TvxMenuItem* addConvertToTcLinkItem(TvxMenuItem* parent, bool enabled);
    TvxMenuItem* addEditTextItem(TvxMenuItem* parent);
    // Cut, copy, delete, paste and select all at the top level.
    void addTextEditItems(const TtextEditCommands& commands);
    // Enables the edit items for the field's state; every other top-level item goes to own.
    void enableTextEditItems(const TtextEditCommands& commands, const TtextEditState& state,
                             const std::function<void(TvxMenuItem&)>& own);
    void addOwnerCellItems(bool enabled);
    void addTableCellOps(TvxMenuItem* parent, bool enabled);

    // A click on an item: runs doCommand unless a command of this popup is running.
    void clickItem(TvxMenuItem* item);
    // Around showing the menu: the next build after a showing starts a new menu.
    void beginShowing();
    void endShowing();
    bool isActive() const { return showing_ || inCommand_; }
    bool showing() const { return showing_; }
    bool inCommand() const { return inCommand_; }

    void setSignalPos(double x, double y) {
        signalX_ = x;
        signalY_ = y;
    }
    double signalX() const { return signalX_; }
    double signalY() const { return signalY_; }

    int32_t imageWidth = 0;
    double minWidthFactor = 1.0;

protected:
    virtual void doCommand(TvxMenuItem* item) { (void)item; }
    // Called whenever showing or inCommand changes.
    virtual void activityChanged() {}

private:
    std::unique_ptr<TvxMenuItem> menu_;
    bool showing_ = false;
    bool inCommand_ = false;
    bool menuUsed_ = false;
    double signalX_ = 0;
    double signalY_ = 0;
};

}  // namespace trevix
