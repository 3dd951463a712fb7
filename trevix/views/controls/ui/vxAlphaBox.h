// Alpha boxes: the rich-text boxes in which a doc's free text is written. The master box holds a
// doc's main text in the main-text editor, the note box the note text beside the window's note
// view. Their behaviour part adds the text commands, the popup menu, the paste rules and the font
// signal through which the font controls change the text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vxNoteEditor.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"

namespace trevix {

class TalphaBox;
class TalphaBoxUser1;

// The signal through which the font controls act on the box.
class TalphaBoxSL : public TSL {
public:
    TalphaBoxSL(TalphaBox& box);
    double zoom() override;
    double setZoom(double factor) override;
    bool undo() override;
    bool redo() override;
    void updateUndoItems(TObject* pastItem, TObject* futureItem) override;
    bool acceptsKind(int32_t kind) override;
    void send() override;
    // What the window's two time buttons show for the box.
    bool pastEnabled = false;
    bool futureEnabled = false;
    std::string pastHint;
    std::string futureHint;

private:
    TalphaBox& box_;
};

class TalphaBoxPop : public TvxPop {
public:
    enum : int32_t {
        cmdCut = 39, cmdCopy = 40, cmdPaste = 41, cmdDelete = 42, cmdSelectAll = 43,
        cmdSymbol = 558, cmdMaxWidth = 590, cmdWidth = 591
    };
    static constexpr TtextEditCommands editCommands{cmdCut, cmdCopy, cmdDelete, cmdPaste, cmdSelectAll};
    explicit TalphaBoxPop(TalphaBox& box) : box(box) {}
    TalphaBox& box;
    // Fills the menu anew for the box's present state.
    void rebuild();
    void runCommand(int32_t command, int32_t data = 0);

protected:
    void doCommand(TvxMenuItem* item) override { runCommand(item->tag, item->data); }
};

class TalphaBoxUser1 : public TvxRichViewEditUser1 {
public:
    explicit TalphaBoxUser1(TalphaBox& box);
    ~TalphaBoxUser1() override;
    void setUp() override;
    void resetStyles() override;
    // The caret's font has changed; the variants show it in their font controls.
    virtual void fontChanged() {}

    TalphaBox& box() const;
    std::unique_ptr<TalphaBoxSL> signal;
    std::unique_ptr<TalphaBoxPop> popup;

    std::unique_ptr<TvxFont> currentFont() const;
    double zoom() const;
    double setZoom(double z, bool reformat);
    void setMaxWidthCm(int32_t cm);

    // ---- font commands (each dispatches a signal made from the caret's font)
    void applyFontName(const std::string& name);
    void growFont();
    void shrinkFont();
    void applyFontSize(double pt);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleLineThrough();
    void toggleSuperscript();
    void toggleSubscript();
    void applyFontColor(Tcolor32 color);
    void applyBackColor(Tcolor32 color);

    // ---- the signal's effect
    bool acceptsKind(int32_t kind);
    void dispatch(TSL& signal);
    // A copy of the style changed as the signal asks.
    TRVTextStyle convertStyle(const TRVTextStyle& old, const TSL& signal) const;

    // ---- paste
    bool paste(const QMimeData* source);
    void pasteRtf(const std::string& rtf);

    bool keyDown(QKeyEvent* event);
    bool contextPopup(const QPoint& pos);

    // Information messages; tests replace it.
    static std::function<void(const std::string& text)>& informationHook();
    // The symbol chooser: pre-set from the selection, true with the chosen characters.
    static std::function<bool(QWidget* parent, const std::u16string& preset, std::u16string& chosen)>& symbolHook();

    // The alpha-box settings of the system object.
    static std::string boxFontName();
    static void setBoxFontName(const std::string& name);
    static void setBoxZoom(double z);
    static int32_t boxWidthCm();
    static void setBoxWidthCm(int32_t cm);

private:
    // The caret's font one size step larger or smaller, sent with the factor its size changed by.
    void stepFont(bool larger);
    void sendFont(std::unique_ptr<TvxFont> font, int32_t kind, int32_t subKind = TSL::noKind, double factor = 0);
    // The caret's font, changed, sent as a font signal of that kind.
    void sendChangedFont(const std::function<void(TvxFont&)>& change, int32_t kind, int32_t subKind = TSL::noKind);
};

class TalphaBox : public TvxRichViewEdit, public TnoteEditor {
public:
    explicit TalphaBox(QWidget* parent = nullptr);
    TalphaBoxUser1& alpha() const { return static_cast<TalphaBoxUser1&>(*user); }

    // ---- the doc's text (TnoteEditor)
    int32_t itemCount() const override;
    Titem item(int32_t i) const override;
    int32_t styleCount() const override;
    const TvxFont* styleFont(int32_t style) const override;
    void clear() override;
    void applyDefaults(const std::string& fontName, double sizePt) override;
    void resetStyles() override;
    void setStyleFont(int32_t style, const TvxFont& font) override;
    int32_t addStyle(const TvxFont& font) override;
    void addText(const std::u16string& text, int32_t style) override;
    void format() override { TvxRichViewEdit::format(); }
    void setReadOnly(bool readOnly) override { QTextEdit::setReadOnly(readOnly); }
    void clearModified() override { document()->setModified(false); }

protected:
    TalphaBox(QWidget* parent, int);

private:
    mutable std::vector<std::unique_ptr<TvxFont>> fonts_;
};

// ---- the main-text editor's box ------------------------------------------------------------------

class TmasterAlphaBoxUser1 : public TalphaBoxUser1 {
public:
    explicit TmasterAlphaBoxUser1(TalphaBox& box) : TalphaBoxUser1(box) {}
    void setUp() override;
    void fontChanged() override;
    // The dialog's font controls and time buttons.
    std::function<void(const TvxFont& font)> showFont;
    std::function<void(const TalphaBoxSL& signal)> updatePastFuture;
};

class TmasterAlphaBox : public TalphaBox {
public:
    explicit TmasterAlphaBox(QWidget* parent = nullptr);
    TmasterAlphaBoxUser1& master() const { return static_cast<TmasterAlphaBoxUser1&>(*user); }
};

// ---- the note box beside the note view -----------------------------------------------------------

// What the note box asks of its window.
class TnoteBoxHost {
public:
    virtual ~TnoteBoxHost() = default;
    virtual bool noteDocShown() const = 0;
    virtual bool noteDocReadOnly() const = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void activateWindow() = 0;
    virtual void updatePastFuture(const TalphaBoxSL& signal) = 0;
    virtual void setPanelFont(const TvxFont& font) = 0;
    virtual void noteBoxEntered(QWidget* box) = 0;  // clears the tool-bar keyboard, colours the splitter
    virtual bool isFocusTarget(const QWidget* box) const = 0;
    virtual void focusMaster() = 0;
    virtual void sendKeyToMaster(int16_t keyCode) = 0;
};

class TnoteAlphaBoxUser1 : public TalphaBoxUser1 {
public:
    explicit TnoteAlphaBoxUser1(TalphaBox& box) : TalphaBoxUser1(box) {}
    void setUp() override;
    void fontChanged() override;
    void entered();
    void left();
    bool keyUp(QKeyEvent* event);
    void reset() {}
    TnoteBoxHost* host = nullptr;
};

class TnoteAlphaBox : public TalphaBox {
public:
    explicit TnoteAlphaBox(QWidget* parent = nullptr);
    TnoteAlphaBoxUser1& note() const { return static_cast<TnoteAlphaBoxUser1&>(*user); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace trevix
