// The font and decoration controls of the doc window's tool bar and its zoom control. The
// window's panel font is what the controls show: objects in focus set it, and the controls change
// it and send each change to the focus target as a signal, only after the target has said that it
// takes a change of that kind. The font style bar covers the tool bar while it is open.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxColors.h"

namespace trevix {

class TSL;
class TObject;
class TvxButton;
class TvxColorBtn;
class TvxColorBtnUser1;
class TvxFont;
class TvxFontColorBtn;
class TvxToolBarBtn;
class TfontControls;

// What the controls need from their window.
struct TfontControlsHost {
    std::function<TSL*()> focusSignal;
    std::function<void()> focusBack;  // the focus back to the doc
    std::function<void()> clearStatus;
    std::function<bool()> keyboardNavigation;  // the tool bar is used from the keyboard
    std::function<void()> setKeyboardNavigation;
    // Forgets the style bar once the current event is done.
    std::function<void(QWidget* bar)> releaseStyleBar;
};

// The font-name box: the preferred font shows as "Pref. Font", and the edit part shows the panel
// font's size in points at its right.
class TfontNameBox : public QComboBox {
public:
    TfontNameBox(QWidget* parent, TfontControls& controls);
    // Selects the entry of that name, adding it first when the box lacks it.
    void selectName(const QString& name);
    // The installed font names and the preferred one, once, while the box is empty.
    void fillNames();
    QString displayText(int index, bool inList) const;
    static void setHint(QWidget& w, const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfontControls& controls_;
};

// The bar of style toggles that covers the tool bar while it is open.
class TfontStylePanel : public QWidget {
public:
    TfontStylePanel(QWidget* toolbar, TfontControls& controls);
    enum Tcontrol { bold, italic, superscript, subscript, underline, underlineColor, lineThrough, count };
    TvxButton* control(Tcontrol c) const { return controls_[c]; }
    TvxColorBtn* underlineColorBtn() const;
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfontControls& owner_;
    TvxButton* controls_[count] = {};
};

class TfontControls {
public:
    TfontControls(QWidget& toolbar, TvxFont& panelFont, TfontControlsHost host);
    ~TfontControls();

    // ---- the controls, left to right on the tool bar
    TfontNameBox* fontNameBox = nullptr;
    TvxToolBarBtn* largerBtn = nullptr;
    TvxToolBarBtn* smallerBtn = nullptr;
    TvxToolBarBtn* styleBtn = nullptr;
    TvxFontColorBtn* fontColorBtn = nullptr;
    TvxColorBtn* backColorBtn = nullptr;
    TvxToolBarBtn* textureBtn = nullptr;
    TvxToolBarBtn* symbolBtn = nullptr;
    std::vector<TvxColorBtn*> userColorBtns;
    std::vector<QWidget*> userSymbolBtns;
    static constexpr int userColorTag = 341;
    static constexpr int userSymbolTag = 353;

    TvxFont& panelFont() { return font_; }
    uint8_t fontState = 0;
    TfontStylePanel* styleBar() const { return styleBar_; }

    // ---- showing a font (objects and text boxes call these)
    void setPanelFont(const TvxFont& font, uint8_t state);
    void setFontName(const std::string& name, uint8_t state);
    void setTextColor(Tcolor32 color, const std::string& name, uint8_t state);
    void setBackColor(Tcolor32 color, const std::string& name, uint8_t state, const std::string& folder);
    void setBaseline(int16_t shift, uint8_t state);
    void setFontSizePt(double points, uint8_t state);
    void copyFontStyle(const TvxFont& font, uint8_t state);
    void setStyleBit(int bit, uint8_t state);
    void clearStyleBit(int bit, uint8_t state);
    void setUnderline(uint8_t kind, Tcolor32 color, uint8_t state);
    void setLineThrough(uint8_t data, uint8_t state);
    void toggleSuperscript(uint8_t state);
    void toggleSubscript(uint8_t state);
    bool growFont(uint8_t state);
    bool shrinkFont(uint8_t state);
    bool fontKey(char16_t c, uint8_t state);
    // The size step of "+" or "-" put into the signal as a size change, not sent.
    bool fontKeyToSignal(char16_t c, TSL& signal);

    // ---- the controls' actions
    void chooseFontName(const QString& name);
    void stepSize(bool larger, bool byMouse);
    void openSizeDialog();
    bool fontColorMayPick();
    void fontColorPicked();
    bool backColorMayPick();
    void backColorPicked();
    void chooseTexture();
    void chooseSymbol();
    void openStyleBar();
    void closeStyleBar();
    void styleAction(TfontStylePanel::Tcontrol c);
    void underlineColorChosen(TColor c);
    void addUserColorButtons(const std::string& colorsFolder);
    void addUserSymbolButtons(const std::string& symbolsFolder);
    // A key in a control of the group: the tool bar is used from the keyboard.
    void markKeyboard();

    // ---- parts that other parts of the program give (none: the control does nothing)
    // The font size dialog: the size in points to start from, whole points or not; false on Cancel.
    static std::function<bool(double& points, bool wholePoints)> fontSizeDialog;
    // The symbol dialog: starts with the working symbol the target wrote, gives the chosen one.
    struct TsymbolDialog {
        std::function<std::unique_ptr<TObject>()> makeWorkingSymbol;
        std::function<TObject*(TObject& working)> run;  // nullptr on Cancel
    };
    static TsymbolDialog symbolDialog;
    // The symbol buttons of a symbol-list file: one button per symbol, each calling send with its
    // symbol when clicked.
    using TsymbolButtonsMaker = std::function<std::vector<QWidget*>(
        QWidget& toolbar, const std::string& listFile, std::function<void(TObject* symbol, bool byMouse)> send)>;
    static TsymbolButtonsMaker symbolButtonsMaker;
    // The font line dialog of the underline colour: changes the font's underline kind and colour.
    static std::function<void(QWidget& window, TvxFont& font)> fontLineDialog;
    // The library folders the colour buttons open in.
    static std::string textColorFolder;
    static std::string backColorFolder;

private:
    // The focus signal when its target takes the kind; else the focus goes back to the doc.
    TSL* accepting(int32_t kind);
    // The panel's font one size step larger or smaller, as growFont and shrinkFont.
    bool stepFont(bool larger, uint8_t state);
    void back() {
        if (host_.focusBack) host_.focusBack();
    }
    void showStyleState();
    TvxColorBtnUser1& bc();
    friend class TfontStylePanel;

    QWidget& toolbar_;
    TvxFont& font_;
    TfontControlsHost host_;
    QPointer<TfontStylePanel> styleBar_;
};

// The zoom control: steps the focus view's zoom by 1.1 from the zoom its hidden text holds.
class TzoomPanel {
public:
    TzoomPanel(QWidget& parent, std::function<double()> focusZoom, std::function<double(double)> setFocusZoom,
               std::function<double()> defaultZoom);
    ~TzoomPanel();
    // Reads the focus view's zoom into the text.
    void refresh();
    // One step in or out; false when the zoom would leave 6 to 10000 percent.
    bool step(bool zoomIn);
    // Applies the percent of the text.
    void apply();
    QComboBox* combo() const { return combo_; }

private:
    QComboBox* combo_;
    std::function<double()> focusZoom_;
    std::function<double(double)> setFocusZoom_;
    std::function<double()> defaultZoom_;
};

}  // namespace trevix
