// The linear-math editor around the UnicodeMath edit of the equation dialog: a command grid of
// expression templates or symbols that previews the entry under the pressed mouse and inserts
// the chosen one, the edit's context menu (special paste, font styles, source styles) and the
// panel that shows the code points around the caret.
#pragma once

#include <QObject>
#include <QColor>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/mathlib/vxLMathTables.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

class QAbstractButton;
class QComboBox;
class QPainter;
class QWidget;

namespace trevix {

class TvxDrawGrid;
class TvxMCmdGrid;

// Draws one grid cell: a symbol as its glyph, or an expression template as its formula picture
// (rendered once and kept for the program's run).
class TvxMathTxt {
public:
    void setChar(uint32_t codePoint);
    void setText(const std::string& templ);
    void draw(TvxDrawGrid& grid, QPainter& painter, const QRect& cell, bool selected);

    bool glyphMode = false;
    int32_t codePoint = 0;
    std::string text;
    QColor background = Qt::white;
    bool selected = false;
    char16_t dottedCircle = 0;

    // Whether a template has a picture in the shared cache (rendering it when missing).
    static bool cachedPicture(const std::string& templ);

private:
    void drawFrame(QPainter& painter, const QRect& cell, int32_t margin, bool selected);
};

class TvxMathTxtGuiHandler;

// The edit's context menu.
class TrvePop : public TucPlainEdPop {
public:
    enum : int32_t {
        cmdSpecialPaste = 912,
        cmdPasteMathML = 913,
        cmdPasteLatex = 914,
        cmdSourceStyle = 915,
        cmdShortPlain = 916,
        cmdShortItalics = 917,
        cmdFontStyle = 918,
        cmdUpright = 919,
        cmdItalic = 920,
        cmdLight = 921,
        cmdBold = 922
    };
    explicit TrvePop(TucPlainEdit& edit) : TucPlainEdPop(edit, 0) {}
    // The base's entries, then the editor's, enabled for the edit's state and selection.
    void rebuildAll();
    // Runs one of the editor's commands (others go to the base).
    void runCommand(int32_t command);

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    void specialPaste(uint8_t format);
    void fontStyle(uint8_t style);
    void sourceStyle(uint8_t format);
};

// Shows the code points of the character before the caret and the two after it in a panel.
class TvxMathTxtRveHandler : public QObject {
public:
    static TvxMathTxtRveHandler& instance();
    void attach(TucPlainEdit& edit, QWidget& panel);
    void caretMoved();
    void paintPanel(QPainter& painter);
    const std::array<uint32_t, 3>& codes() const { return codes_; }
    QWidget* panel() const { return panel_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TucPlainEdit> edit_;
    QPointer<QWidget> panel_;
    std::array<uint32_t, 3> codes_{0, 0, 0};
};

class TvxMathTxtGuiHandler : public QObject {
public:
    TvxMathTxtGuiHandler();
    ~TvxMathTxtGuiHandler() override;

    // The owner's controls; setup wires them.
    std::function<void(void* data, QPainter& painter)> onCellDrawn;
    void* cellDrawnData = nullptr;
    QAbstractButton* modeSwitch = nullptr;
    QComboBox* expressionBox = nullptr;
    QComboBox* symbolBox = nullptr;
    QAbstractButton* controlCharsButton = nullptr;
    TvxMCmdGrid* grid = nullptr;
    TucPlainEdit* edit = nullptr;
    QWidget* panel = nullptr;

    void setup();
    void setMode(uint8_t mode);
    uint8_t mode() const { return mode_; }
    uint8_t expressionCategory() const { return expressionCategory_; }
    uint8_t symbolCategory() const { return symbolCategory_; }
    // Refills the grid for the mode and category.
    void fillGrid();
    const TmathGridLayout& layout() const { return layout_; }
    // The expression or symbol of a cell (row-major), -1 for none.
    int32_t entryOfCell(int32_t cell) const;
    // Inserts the grid's selected cell into the edit.
    void insertSelected();
    // The preview: started by the left button held on the grid.
    bool previewActive() const { return previewActive_; }
    const std::array<std::string, 2>& previewLines() const { return preview_; }
    void endPreview();
    TrvePop* editPopup() const { return popup_.get(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawExpressionCell(QPainter& p, int column, int row, const QRect& rect);
    void drawSymbolCell(QPainter& p, int column, int row, const QRect& rect);
    void clearCell(QPainter& p, const QRect& rect);
    void startPreview(const QPoint& at);
    void previewMove(const QPoint& at, bool leftDown);
    void paintPreview(QPainter& p);
    bool expressionKey(int key);
    bool editContextPopup(const QPoint& pos, bool byKeyboard);

    uint8_t mode_ = 0;
    uint8_t expressionCategory_ = 0;
    uint8_t symbolCategory_ = 0;
    TmathGridLayout layout_;
    TvxMathTxt drawer_;
    int32_t entryUnderMouse_ = -2;
    std::unique_ptr<TrvePop> popup_;
    bool previewActive_ = false;
    std::array<std::string, 2> preview_;
};

// The code points drawn in a grid cell by a label instead of their glyph ("nbsp", "numsp", ...);
// empty for the others.
std::u16string mathCellLabel(uint32_t codePoint);

}  // namespace trevix
