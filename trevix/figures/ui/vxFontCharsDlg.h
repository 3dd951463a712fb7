// The character map: one page of 256 code points of a font as 32 × 8 cells, the selected
// character enlarged below with its Unicode name; books, pages and blocks to move through; a
// glyph test per cell with fallback fonts for a missing character; slices of about a second when
// a colour font paints slowly. It picks a character for the symbol picker or copies one.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

class QLabel;

namespace trevix {

class TvxComboBox;
class TvxCustomControl;
class TfontCharsDlg;

// A popup of the character map, which answers its commands to the dialog.
class TfontCharsPop : public TvxPop {
public:
    explicit TfontCharsPop(TfontCharsDlg& dlg) : dlg_(dlg) {}

protected:
    TfontCharsDlg& dlg_;
};

// The fonts to change to.
class TfontChangePop : public TfontCharsPop {
public:
    using TfontCharsPop::TfontCharsPop;
    void build();

protected:
    void doCommand(TvxMenuItem* item) override;
};

// The Unicode blocks to go to.
class TucBlockChangePop : public TfontCharsPop {
public:
    using TfontCharsPop::TfontCharsPop;
    void build();

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TfontCharsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TfontCharsDlg(QWidget* parent = nullptr);
    ~TfontCharsDlg() override;

    void initDlg() override;
    void setEvents() override;
    void useAsPicker();
    void useAsTool();
    void selectFont(const std::string& name, bool checkChar, uint32_t codePoint);
    std::string getFontName() const;
    // The current code point packed as UTF-16 in 32 bits (a unit, or the high surrogate with the
    // low one above it).
    void getChar(uint32_t& packed) const;
    void getCharName(std::string& name) const;
    // False for a book other than 0 or 1.
    bool selectCodePoint(uint32_t cp);
    uint32_t codePoint() const { return uint32_t(book() * 65536 + page() * 256 + cell); }
    int book() const;
    int page() const;

    // The grid's geometry in cPanel.
    QRect cellRect(int c) const;
    int cellAt(double x, double y) const;  // -1 outside the grid
    // Whether a cell of the code point shows its glyph (else U+25A1).
    bool showsGlyph(uint32_t cp) const;

    QWidget* topPanel = nullptr;
    QLabel *fontLbl = nullptr, *fontStatusLbl = nullptr, *blockLbl = nullptr, *coordLbl = nullptr;
    TvxComboBox *fontCBox = nullptr, *blockCBox = nullptr, *bookCBox = nullptr, *pageCBox = nullptr;
    TvxButton *fontChangeBtn = nullptr, *blockChangeBtn = nullptr, *selCopyBtn = nullptr;
    TvxCustomControl* cPanel = nullptr;
    QWidget* bPanel = nullptr;
    TvxButton *selOkBtn = nullptr, *selCancelBtn = nullptr, *copyBtn = nullptr, *closeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    bool fallbackDisplay = false;
    std::unique_ptr<TfontChangePop> fontPop;
    std::unique_ptr<TucBlockChangePop> blockPop;
    bool gridFocused = false;
    QImage gridBitmap;
    bool detailSelected = false;
    bool foundByFallback = false;
    bool unicodeFont = true;
    bool colorFont = false;
    char16_t dottedCircle = 0;
    int32_t charHeight = -16;
    int32_t cellWidth = 20, cellHeight = 20;
    int32_t ascentUsed = 14, descentUsed = 4;
    int32_t lineHeight = 18, tmAscent = 14, tmDescent = 4;
    float bigFactor = 2.4f;
    int32_t cell = 0;
    int32_t resumeFrom = 0;
    int32_t drawnPage = -1;

    // The copy-with-names switch the copy buttons toggle with the right button.
    static bool copyWithNames;
    // The milliseconds a colour font may paint before the grid goes on in the next paint.
    int32_t sliceMs = 1000;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fontChanged();
    void computeMetrics();
    void paintGrid(QPainter& p);
    void drawCell(QPainter& p, uint32_t cp, const QRect& r);
    void paintSelection(QPainter& p);
    void selectCell(int c);
    void gridKey(int key);
    void goToPage(int bookNo, int pageNo, int newCell);
    void copyChar();
    QFont gridFont(double factor = 1.0) const;
    char16_t dottedCircleUnit();
    int gridLeft() const;
};

}  // namespace trevix
