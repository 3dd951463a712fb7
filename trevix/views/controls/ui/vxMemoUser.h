// The memo's behaviour: a context menu with the edit commands, text wrapping, symbol insertion,
// saving to a file and viewing the text in the desktop's text editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxPop.h"
#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {

class TvxMemoPop : public TvxPop {
public:
    enum : int32_t { cmdCut = 1, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll, cmdWrap, cmdSymbol, cmdSave, cmdView };
    static constexpr TtextEditCommands editCommands{cmdCut, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll};
    TvxMemoPop(TvxMemo& memo, uint8_t kind) : memo(memo), kind(kind) {}
    TvxMemo& memo;
    uint8_t kind;
    // Fills the menu for the memo's present state.
    void rebuild();

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TvxMemoUser1 : public TvxMemoUser {
public:
    explicit TvxMemoUser1(TvxMemo& control) : TvxMemoUser(control) {}

    std::unique_ptr<TvxMemoPop> popup;
    std::string viewFolder;  // empty: the system's temporary folder
    uint8_t offerWrap = 0;

    // Makes the popup on the first call; later calls do nothing.
    void enablePopup(uint8_t kind);
    void setWrap(bool on);
    bool wrap() const;

    // Asks for a ".txt" name and writes the text into it unchanged; nothing on cancel.
    void saveToFile();
    // Writes the text into the first of view2.txt ... view9.txt of the folder that can be
    // written and opens it in the desktop's text editor; the written name, or "" when none.
    std::string viewOutside();

    // The save dialog ("" when cancelled); tests replace it.
    static std::function<std::string()>& askSaveName();
    // Opens a written file in the text editor; tests replace it.
    static std::function<void(const std::string& path)>& openInEditor();
};

// Attaches TvxMemoUser1 to every memo made from now on.
void installMemoHook();

}  // namespace trevix
