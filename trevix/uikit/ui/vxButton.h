// The program's own push button, painted by itself: caption, a glyph strip of up to four state
// frames, toggles and radio groups, hover and pressed looks, a focus mark, a 3D border, and the
// modal result it gives its dialog. The tool-bar, dialog and standard dialog buttons fix its look.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <functional>

namespace trevix {

class TvxButton : public QAbstractButton {
    Q_OBJECT

public:
    enum Tstate { stUp = 0, stDisabled = 1, stPressed = 2, stDown = 3 };
    enum Tlayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

    explicit TvxButton(QWidget* parent = nullptr);
    ~TvxButton() override;

    bool down() const { return down_; }
    void setDown(bool value);
    int groupIndex() const { return groupIndex_; }
    void setGroupIndex(int value);
    bool allowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool value);
    void makeToggle();
    int modalResult() const { return modalResult_; }
    void setModalResult(int value) { modalResult_ = value; }
    bool drawBorder() const { return drawBorder_; }
    void setDrawBorder(bool value);
    bool alwaysDrawUp() const { return alwaysDrawUp_; }
    void setAlwaysDrawUp(bool value);
    bool drawFocus() const { return drawFocus_; }
    void setDrawFocus(bool value);
    bool leftJustify() const { return leftJustify_; }
    void setLeftJustify(bool value);
    Tlayout glyphLayout() const { return layout_; }
    void setGlyphLayout(Tlayout value);
    int spacing() const { return spacing_; }
    void setSpacing(int value);
    int margin() const { return margin_; }
    void setMargin(int value);  // below -1 is refused
    bool isDefault() const { return default_; }
    void setDefault(bool value);

    const QImage& glyph() const { return glyph_; }
    // The strip; its frame count follows from its width and height where they tell it.
    void setGlyph(const QImage& glyph);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int value);
    void clearGlyph();
    // The glyph strip of that id from the glyph module, the button grown to show a frame; nothing
    // while no module is known.
    void setGlyphFromResource(int id, int glyphCount);
    void newGlyph(int width, int height);

    // The own colour: no longer the parent's, border drawn.
    void setOwnColor(const QColor& color);
    void setHint(const QString& text);
    void fitToText();
    void fitMinWidth();
    void setMinWidth(int width);
    QSize preferredSize() const;

    int state() const { return state_; }
    bool mouseInside() const { return mouseInside_; }
    bool pressedByMouse() const { return pressedByMouse_; }

    QSize sizeHint() const override;
    // The room the caption and the glyph need, never below the preferred size.
    QSize captionSize() const;

protected:
    virtual QColor backColor() const;
    virtual void paintExtra(QPainter& painter) { (void)painter; }
    virtual bool cutCorners() const { return false; }
    // Sets the dialog's result and runs the click.
    virtual void doClick();
    QColor parentColor() const;

    QImage glyph_;
    int numGlyphs_ = 1;
    // Makes the glyph a picture of the button's size that draw paints.
    void setDrawnGlyph(QImage::Format format, const std::function<void(QImage&)>& draw);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void notifyGroup();
    void groupPressed(TvxButton* sender);
    void pressAt(bool byMouse);
    void releaseAt(bool inside);
    void endHover();

    bool keyReady_ = true;
    bool leftJustify_ = false;
    bool drawBorder_ = true;
    bool alwaysDrawUp_ = false;
    bool drawFocus_ = true;
    int modalResult_ = 0;
    int groupIndex_ = 0;
    bool down_ = false;
    bool mousePressed_ = false;
    bool allowAllUp_ = false;
    Tlayout layout_ = blGlyphTop;
    int spacing_ = 4;
    int margin_ = -1;
    bool mouseInside_ = false;
    bool default_ = false;
    int state_ = stUp;
    bool pressedByMouse_ = false;
};

// Flat tool-bar button: no border until hovered, square corners.
class TvxToolBarBtn : public TvxButton {
    Q_OBJECT

public:
    explicit TvxToolBarBtn(QWidget* parent = nullptr);
};

// Dialog button: border with cut corners, lighter than its parent when it has a caption.
class TvxSpacedBtn : public TvxButton {
    Q_OBJECT

public:
    explicit TvxSpacedBtn(QWidget* parent = nullptr);

protected:
    QColor backColor() const override;
    bool cutCorners() const override { return true; }
};

class TvxCloseDlgBtn : public TvxSpacedBtn {
    Q_OBJECT

public:
    explicit TvxCloseDlgBtn(QWidget* parent = nullptr);
};

class TvxOkDlgBtn : public TvxSpacedBtn {
    Q_OBJECT

public:
    explicit TvxOkDlgBtn(QWidget* parent = nullptr);
};

class TvxCancelDlgBtn : public TvxSpacedBtn {
    Q_OBJECT

public:
    explicit TvxCancelDlgBtn(QWidget* parent = nullptr);
};

class TvxDownArrowBtn : public TvxSpacedBtn {
    Q_OBJECT

public:
    explicit TvxDownArrowBtn(QWidget* parent = nullptr);

protected:
    void paintExtra(QPainter& painter) override;
};

}  // namespace trevix
