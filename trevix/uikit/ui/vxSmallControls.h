// Thin kinds of the toolkit's label, combo box, panel, check box and labelled edit with the
// program's defaults, fitting to text or font, a flat combo box look, three painted panels, and
// events that pass the values the dialogs want.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <functional>

namespace trevix {

class TvxLabel : public QLabel {
    Q_OBJECT

public:
    explicit TvxLabel(QWidget* parent = nullptr);
    void fitToText();
};

class TvxLinkLabel : public TvxLabel {
    Q_OBJECT

public:
    explicit TvxLinkLabel(QWidget* parent = nullptr);
};

class TvxComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TvxComboBox(QWidget* parent = nullptr);
    bool flat() const { return flat_; }
    void setFlat(bool on);
    int dropDownWidth() const { return dropDownWidth_; }
    void setDropDownWidth(int width);
    int chosenIndex() const { return chosenIndex_; }
    void setHeightFromFont();

    std::function<void(TvxComboBox*, int)> onIndexChosen;
    std::function<void(TvxComboBox*, double, double)> onPopupAt;

    void showPopup() override;
    void hidePopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool flat_ = false;
    bool dropped_ = false;
    int dropDownWidth_ = -1;
    int chosenIndex_ = -1;
};

class TvxDropDown : public TvxComboBox {
    Q_OBJECT

public:
    explicit TvxDropDown(QWidget* parent = nullptr);
};

class TvxPanel : public QFrame {
    Q_OBJECT

public:
    explicit TvxPanel(QWidget* parent = nullptr);
    Qt::Alignment alignment = Qt::AlignHCenter;

protected:
    void drawCaption(QPainter& painter);
};

// Striped.
class TvxBPanel : public TvxPanel {
    Q_OBJECT

public:
    using TvxPanel::TvxPanel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat border of bevelWidth in bevelColor.
class TvxColorPanel : public TvxPanel {
    Q_OBJECT

public:
    using TvxPanel::TvxPanel;
    int bevelWidth = 0;
    QColor bevelColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Top and bottom edges.
class TvxTopPanel : public TvxPanel {
    Q_OBJECT

public:
    using TvxPanel::TvxPanel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TvxCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TvxCheckBox(QWidget* parent = nullptr);
    std::function<void(TvxCheckBox*, bool)> onCheckedChange;
    // Sets the state without running the click handlers.
    void setCheckedSilently(bool checked);
    void fitToText();
    void setHeightFromFont();
};

// An edit with its label beside it.
class TvxEdit : public QLineEdit {
    Q_OBJECT

public:
    enum class TlabelPosition { above, below, left, right };
    explicit TvxEdit(QWidget* parent = nullptr);
    ~TvxEdit() override;
    bool labelFollowsParent = true;
    QLabel* editLabel() const { return label_; }
    QString labelCaption() const { return label_ ? label_->text() : QString(); }
    void setLabelCaption(const QString& caption);
    void setTextClean(const QString& text);
    void fitHeightToFont();
    // Shows the label only with a text, enabled by the edit's or its parent's state.
    void updateLabel();
    // Where the label stands, labelSpacing pixels from the edit. Above or below it keeps its
    // own width instead of following the edit's.
    void setLabelPosition(TlabelPosition position);
    TlabelPosition labelPosition() const { return labelPosition_; }
    int labelSpacing = 3;

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeLabel();
    QPointer<QLabel> label_;
    TlabelPosition labelPosition_ = TlabelPosition::above;
};

void focusIfCan(QWidget* control);
QWidget* findPrevTabControl(QWidget* parent, QWidget* control);
QWidget* findNextTabControl(QWidget* parent, QWidget* control);

}  // namespace trevix
