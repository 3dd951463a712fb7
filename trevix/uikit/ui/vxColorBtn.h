// The small buttons that show a value and let the user pick another: the colour button (the
// colour dialog on a click, the recent colours on a right click, or a two-entry automatic-colour
// menu), its font-colour variant, and the arrow-type button with its menu of line ends. Each
// button's behaviour part holds the value and the menus and reports picks to the owner.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/vxColorBtns.h"

namespace trevix {

class TvxColorBtn;
class TvxColorDlg;

// The automatic-colour menu: "Select Color" and "Use Auto Color".
class TautoColorPop : public TvxPop {
public:
    bool autoColor = false;
    std::function<void(int32_t command)> onPick;
    void fill();

protected:
    void doCommand(TvxMenuItem* item) override {
        if (onPick) onPick(item->tag);
    }
};

// The recent-colour menu, one swatch row per colour; all colour buttons share one.
class TcolorPop : public TvxPop {
public:
    std::function<void(TColor color)> onPick;
    void drawItemBack(QPainter& painter, TvxMenuItem& item) override;
    static TcolorPop& shared();

protected:
    void doCommand(TvxMenuItem* item) override {
        if (onPick) onPick(TColor(item->data));
    }
};

class TvxColorBtnUser {
public:
    virtual ~TvxColorBtnUser() = default;
    virtual void drawContent(QImage& glyph) { (void)glyph; }
    virtual QColor backColor(const QColor& usual) const { return (void)usual, QColor(0, 128, 0); }
    virtual int minWidth(int width) const { return width; }
};

class TvxColorBtnUser1 : public TvxColorBtnUser, public TcolorBtnState {
public:
    explicit TvxColorBtnUser1(TvxColorBtn& button) : button(button) {}
    ~TvxColorBtnUser1() override;
    TvxColorBtn& button;
    std::unique_ptr<TautoColorPop> autoPop;

    void click();
    void mouseDown(Qt::MouseButton which);
    void pickWithDialog();
    void showRecentColors();
    void setColor(TColor c, const std::string& label, const std::string& source);

    void drawContent(QImage& glyph) override;
    QColor backColor(const QColor& usual) const override;
    int minWidth(int width) const override;

    // The open colour dialog while a pick runs; nullptr otherwise.
    TvxColorDlg* openDialog() const { return dialog_; }

protected:
    virtual QString dialogCaption() const { return QString(); }

private:
    TvxColorDlg* dialog_ = nullptr;
};

class TvxFontColorBtnUser1 : public TvxColorBtnUser1 {
public:
    using TvxColorBtnUser1::TvxColorBtnUser1;
    void drawContent(QImage& glyph) override;
    QColor backColor(const QColor& usual) const override { return usual; }
    int minWidth(int width) const override;

protected:
    QString dialogCaption() const override { return QStringLiteral("Font Colors"); }
};

class TvxColorBtn : public TvxToolBarBtn {
public:
    explicit TvxColorBtn(QWidget* parent = nullptr);
    ~TvxColorBtn() override;
    std::unique_ptr<TvxColorBtnUser> user;
    TvxColorBtnUser1* user1() const { return dynamic_cast<TvxColorBtnUser1*>(user.get()); }
    // Widens the button to the part's minimal width.
    void fitWidth();
    // A click runs the part's pick; off where the owner gives the click its own meaning.
    bool picksOnClick = true;

protected:
    QColor backColor() const override;
    void paintExtra(QPainter& painter) override;
    void doClick() override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TvxFontColorBtn : public TvxColorBtn {
public:
    explicit TvxFontColorBtn(QWidget* parent = nullptr);
};

// ---- arrow-type buttons ------------------------------------------------------------------------

// Draws a line with its end of that kind into the rectangle (tip on the right when atLineEnd).
void drawLineEnd(QPainter& painter, const QRect& rect, uint8_t kind, bool hollow, bool atLineEnd);

class TvxArrowTypePop : public TvxPop {
public:
    TvxArrowTypePop();
    bool atLineEnd = true;
    int32_t glyphSize = 0;
    std::function<void(uint8_t kind, bool hollow)> onPick;
    void fill();
    void drawItemBack(QPainter& painter, TvxMenuItem& item) override;

protected:
    void doCommand(TvxMenuItem* item) override;
};

class TvxArrowTypeBtn;

class TvxArrowTypeBtnUser {
public:
    virtual ~TvxArrowTypeBtnUser() = default;
    virtual void drawContent(QImage& glyph) { (void)glyph; }
};

class TvxArrowTypeBtnUser1 : public TvxArrowTypeBtnUser {
public:
    explicit TvxArrowTypeBtnUser1(TvxArrowTypeBtn& button) : button(button) {}
    TvxArrowTypeBtn& button;
    uint8_t arrowKind = 0;
    bool hollow = false;
    bool atLineEnd = true;
    std::unique_ptr<TvxArrowTypePop> popup;
    TarrowClickGuard clickGuard;
    std::function<void(uint8_t kind, bool hollow)> onArrowChange;

    void click(bool byMouse);
    void setArrow(uint8_t kind, bool hollowHead);
    void drawContent(QImage& glyph) override;
};

class TvxArrowTypeBtn : public TvxToolBarBtn {
public:
    explicit TvxArrowTypeBtn(QWidget* parent = nullptr);
    ~TvxArrowTypeBtn() override;
    std::unique_ptr<TvxArrowTypeBtnUser> user;
    TvxArrowTypeBtnUser1* user1() const { return dynamic_cast<TvxArrowTypeBtnUser1*>(user.get()); }

protected:
    void paintExtra(QPainter& painter) override;
    void doClick() override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace trevix
