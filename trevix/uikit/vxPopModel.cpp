#include "trevix/uikit/vxPopModel.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace trevix {

namespace {

const TColor popWhite = argbToColor(themeWhite);

// Clears a flag when the scope ends, whatever way it ends, and reports both changes.
class TflagScope {
public:
    TflagScope(bool& flag, std::function<void()> changed) : flag_(flag), changed_(std::move(changed)) {
        flag_ = true;
        changed_();
    }
    ~TflagScope() {
        flag_ = false;
        changed_();
    }
    TflagScope(const TflagScope&) = delete;
    TflagScope& operator=(const TflagScope&) = delete;

private:
    bool& flag_;
    std::function<void()> changed_;
};

}  // namespace

std::string stripAccelerators(const std::string& caption) {
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

TmenuItemSize measureMenuItem(const TvxMenuItem& item, int32_t imageWidth, double minWidthFactor,
                              int32_t fontHeight, int32_t captionWidth, int32_t shortcutWidth) {
    const int32_t h = std::abs(fontHeight);
    int32_t w = imageWidth > 0 ? imageWidth + 5 : 0;
    int32_t capW = 5;
    if (!item.isSeparator()) {
        capW = captionWidth;
        if (item.checkMark) capW += h + 4;
    }
    w += 5 + capW;
    if (!item.shortcutText.empty()) w += 5 + shortcutWidth + 5;
    w += 2;
    int32_t height = h + 8;
    if (item.isSeparator()) height /= 2;
    if (w < height * minWidthFactor) w = int32_t(std::nearbyint(height * minWidthFactor));
    return {w, height};
}

TColor menuItemColor(TColor color) {
    // An opaque alpha byte marks a theme colour (ARGB); no plain or system colour has it.
    return (color & 0xFF000000u) == 0xFF000000u ? argbToColor(color) : color;
}

TvxMenuItem* TvxPopModel::addMenuItem(TvxMenuItem* parent, const std::string& caption,
                                      const std::string& shortcutText, int32_t commandId, TColor backColor,
                                      bool enabled) {
    if (menuUsed_) {
        menu_.reset();
        menuUsed_ = false;
        parent = nullptr;  // the parent was an item of the menu just freed
    }
    if (!menu_) menu_ = std::make_unique<TvxMenuItem>();
    auto item = std::make_unique<TvxMenuItem>();
    item->caption = caption;
    item->shortcutText = shortcutText;
    item->backColor = menuItemColor(backColor);
    item->tag = commandId;
    item->enabled = enabled;
    TvxMenuItem* owner = parent ? parent : menu_.get();
    item->parent = owner;
    owner->items.push_back(std::move(item));
    return owner->items.back().get();
}

TvxMenuItem* TvxPopModel::addItem(TvxMenuItem* parent, const std::string& caption, int32_t commandId,
                                  TColor backColor) {
    return addMenuItem(parent, caption, {}, commandId, backColor, true);
}

TvxMenuItem* TvxPopModel::addItemShortcut(TvxMenuItem* parent, const std::string& caption,
                                          const std::string& shortcutText, int32_t commandId, TColor backColor) {
    return addMenuItem(parent, caption, shortcutText, commandId, backColor, true);
}

TvxMenuItem* TvxPopModel::addItemEnabled(TvxMenuItem* parent, const std::string& caption, int32_t commandId,
                                         TColor backColor, bool enabled) {
    return addMenuItem(parent, caption, {}, commandId, backColor, enabled);
}

TvxMenuItem* TvxPopModel::addItemAt(const TmenuPlace& place, const std::string& caption,
                                    const std::string& shortcutText, int32_t commandId, TColor backColor,
                                    bool enabled) {
    return addMenuItem(place.parent, caption, place.showShortcut ? shortcutText : std::string(), commandId,
                       backColor, enabled);
}

TvxMenuItem* TvxPopModel::addSeparator(TvxMenuItem* parent, TColor backColor) {
    return addMenuItem(parent, "-", {}, cmdSeparator, backColor, true);
}

void TvxPopModel::addTextEditItems(const TtextEditCommands& commands) {
    addCutItem(nullptr, commands.cut);
    addCopyItem(nullptr, commands.copy);
    addDeleteItem(nullptr, commands.del);
    addPasteItem(nullptr, commands.paste);
    addSelectAllItem(nullptr, commands.selectAll);
}

void TvxPopModel::enableTextEditItems(const TtextEditCommands& commands, const TtextEditState& state,
                                      const std::function<void(TvxMenuItem&)>& own) {
    for (int32_t i = 0; i < menu()->count(); ++i) {
        TvxMenuItem& item = *menu()->item(i);
        const int32_t tag = item.tag;
        if (tag == commands.cut || tag == commands.del)
            item.enabled = !state.readOnly && state.selection;
        else if (tag == commands.copy)
            item.enabled = state.selection;
        else if (tag == commands.paste)
            item.enabled = !state.readOnly && state.canPaste;
        else if (tag == commands.selectAll)
            item.enabled = state.hasText;
        else
            own(item);
    }
}

TvxMenuItem* TvxPopModel::addCutItem(TvxMenuItem* parent, int32_t id) {
    return addItemShortcut(parent, "Cut", "Ctrl+X", id, popWhite);
}
TvxMenuItem* TvxPopModel::addCopyItem(TvxMenuItem* parent, int32_t id) {
    return addItemShortcut(parent, "Copy", "Ctrl+C", id, popWhite);
}
TvxMenuItem* TvxPopModel::addDeleteItem(TvxMenuItem* parent, int32_t id) {
    return addItem(parent, "Delete", id, popWhite);
}
TvxMenuItem* TvxPopModel::addPasteItem(TvxMenuItem* parent, int32_t id) {
    return addItemShortcut(parent, "Paste", "Ctrl+V", id, popWhite);
}
TvxMenuItem* TvxPopModel::addSelectAllItem(TvxMenuItem* parent, int32_t id) {
    return addItemShortcut(parent, "Select All", "Ctrl+A", id, popWhite);
}
TvxMenuItem* TvxPopModel::addInsertSymbolItem(TvxMenuItem* parent, int32_t id) {
    return addItem(parent, "Insert Symbol", id, popWhite);
}
TvxMenuItem* TvxPopModel::addGoToLinkedDocItem(TvxMenuItem* parent) {
    return addItemShortcut(parent, "Go to Linked Doc", "F2", cmdGoToLinkedDoc, popWhite);
}
TvxMenuItem* TvxPopModel::addVisualPropsItem(TvxMenuItem* parent, bool enabled) {
    return addVisualPropsItemAt(menuPlace(parent, true), enabled);
}
TvxMenuItem* TvxPopModel::addVisualPropsItemAt(const TmenuPlace& place, bool enabled) {
    return addItemAt(place, "Visual Properties", "1", cmdVisualProps, argbToColor(themeLightYellow), enabled);
}
TvxMenuItem* TvxPopModel::addOtherPropsItem(TvxMenuItem* parent) {
    return addItem(parent, "Other Properties", cmdOtherProps, popWhite);
}
TvxMenuItem* TvxPopModel::addIdsItem(TvxMenuItem* parent, bool enabled) {
    return addMenuItem(parent, "IDs", "i", cmdIds, popWhite, enabled);
}
TvxMenuItem* TvxPopModel::addQItem(TvxMenuItem* parent, bool enabled) {
    return addMenuItem(parent, "Q", "Q", cmdQ, popWhite, enabled);
}
TvxMenuItem* TvxPopModel::addLinkSettingsItem(TvxMenuItem* parent, bool enabled) {
    return addMenuItem(parent, "Link-Settings", "Ctrl+F2", cmdLinkSettings, popWhite, enabled);
}
TvxMenuItem* TvxPopModel::addRestrictionsItem(TvxMenuItem* parent, bool enabled) {
    return addItemEnabled(parent, "Restrictions", cmdRestrictions, popWhite, enabled);
}
TvxMenuItem* TvxPopModel::addOtherPropsMenu(bool enabled) {
    TvxMenuItem* other = addOtherPropsItem(nullptr);
    addIdsItem(other, enabled);
    addRestrictionsItem(other, enabled);
    addLinkSettingsItem(other, enabled);
    return other;
}
TvxMenuItem* TvxPopModel::addGoToGateDocItem(TvxMenuItem* parent) {
    return addItem(parent, "Go to Gate-Doc", cmdGoToGateDoc, popWhite);
}
TvxMenuItem* TvxPopModel::addShowLinkedDocFolderItem(TvxMenuItem* parent) {
    return addItem(parent, "Show Folder containing Linked Doc", cmdShowLinkedDocFolder, popWhite);
}
TvxMenuItem* TvxPopModel::addConvertToTcLinkItem(TvxMenuItem* parent, bool enabled) {
    return addItemEnabled(parent, "Convert Link to TC Link", cmdConvertToTcLink, popWhite, enabled);
}
TvxMenuItem* TvxPopModel::addEditTextItem(TvxMenuItem* parent) {
    return addItem(parent, "Edit Text", cmdEditText, popWhite);
}

void TvxPopModel::addOwnerCellItems(bool enabled) {
    addSeparator(nullptr, popWhite);
    addItemEnabled(nullptr, "OwnerCell / Properties", cmdOwnerCellProps, popWhite, enabled);
    TvxMenuItem* ops = addItem(nullptr, "OwnerCell / Operations", cmdOwnerCellOps, popWhite);
    addTableCellOps(ops, enabled);
    addItemEnabled(nullptr, "OwnerTable / Properties", cmdOwnerTableProps, popWhite, enabled);
}

void TvxPopModel::addTableCellOps(TvxMenuItem* parent, bool enabled) {
    addItem(parent, "Select Row", cmdSelectRow, popWhite);
    addItem(parent, "Select Column", cmdSelectColumn, popWhite);
    addSeparator(parent, popWhite);
    addItemEnabled(parent, "Insert Rows above", cmdInsertRowsAbove, popWhite, enabled);
    addItemEnabled(parent, "Insert Rows below", cmdInsertRowsBelow, popWhite, enabled);
    addItemEnabled(parent, "Insert Columns left", cmdInsertColumnsLeft, popWhite, enabled);
    addItemEnabled(parent, "Insert Columns right", cmdInsertColumnsRight, popWhite, enabled);
    addSeparator(parent, popWhite);
    addItemEnabled(parent, "Split Cell into two Rows", cmdSplitCellRows, popWhite, enabled);
    addItemEnabled(parent, "Split Cell into two Columns", cmdSplitCellColumns, popWhite, enabled);
}

void TvxPopModel::clickItem(TvxMenuItem* item) {
    if (inCommand_ || !item) return;
    TflagScope running(inCommand_, [this] { activityChanged(); });
    doCommand(item);
}

void TvxPopModel::beginShowing() {
    showing_ = true;
    inCommand_ = false;
    activityChanged();
}

void TvxPopModel::endShowing() {
    showing_ = false;
    menuUsed_ = true;
    activityChanged();
}

}  // namespace trevix
