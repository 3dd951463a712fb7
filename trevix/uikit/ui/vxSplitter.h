// Drag bars between two controls of one parent. Controls take a side of their parent (top, bottom,
// left, right) or its rest (client) as forms lay them out; TbaseSplitter resizes one of the two by
// dragging, with a preview line, limits and Escape to cancel; TvxSplitter keeps the size as a
// ratio of the parent; TvxNoteSplitter can collapse either side.
#pragma once

#include <QPointer>
#include <QWidget>

namespace trevix {

enum class Talign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

void setAlign(QWidget& control, Talign align);
Talign alignOf(const QWidget& control);
// Lays the aligned children of parent out: tops, bottoms, lefts and rights from the edges in
// child order, the client ones in what remains.
void realignChildren(QWidget& parent);
// A point of source's client area in target's client coordinates.
QPoint mapPointBetween(const QWidget& target, const QWidget& source, const QPoint& point);

// A panel that lays its aligned children out again whenever it is resized.
class TalignPanel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TbaseSplitter : public QWidget {
    Q_OBJECT

public:
    explicit TbaseSplitter(QWidget* parent = nullptr);
    ~TbaseSplitter() override;

    QWidget* controlFirst() const { return first_; }
    QWidget* controlSecond() const { return second_; }
    void setControlFirst(QWidget* control);
    void setControlSecond(QWidget* control);
    void setAlignKind(Talign align);
    int topLeftLimit = 20;
    int bottomRightLimit = 20;
    bool dragging() const { return dragging_; }
    // 0 none; 1, 2 the first's or second's height; 3, 4 the first's or second's width.
    int dragKindNow() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCursor();
    void stopDrag(bool apply);
    QPointer<QWidget> first_;
    QPointer<QWidget> second_;
    int dragKind_ = 0;
    bool dragging_ = false;
    QPoint grab_;
    QPoint last_;  // the preview's offset from the grab point
    QRect limits_;
    QWidget* line_ = nullptr;
};

class TvxSplitter : public TbaseSplitter {
    Q_OBJECT

public:
    using TbaseSplitter::TbaseSplitter;
    static constexpr int barSize = 8;
    static constexpr int collapsedBarSize = 1;

    float getRatio(bool limit) const;
    virtual void setRatio(float ratio);
    virtual int widthForRatio(double ratio) const;
    virtual int heightForRatio(double ratio) const;

protected:
    QWidget* sizedControl() const;
};

// The layout of the library pickers: the preview panel at the top, the button panel at the bottom,
// and between them the folder tree left of the list, parted by the splitter.
void alignLibraryPicker(QWidget& top, QWidget& bottom, QWidget& middle, QWidget& tree, TvxSplitter& splitter,
                        QWidget& list);

// The middle of a library picker, made in the dialog and laid out as alignLibraryPicker does: a
// panel with the folder tree of the width left of the list, parted by a splitter.
template <class Tree, class List>
TalignPanel* makeLibraryPicker(QWidget& dlg, QWidget& top, QWidget& bottom, int treeWidth, Tree*& tree,
                               TvxSplitter*& splitter, List*& list) {
    auto* middle = new TalignPanel(&dlg);
    tree = new Tree(middle);
    tree->resize(treeWidth, 10);
    splitter = new TvxSplitter(middle);
    splitter->resize(TvxSplitter::barSize, 10);
    list = new List(middle);
    alignLibraryPicker(top, bottom, *middle, *tree, *splitter, *list);
    return middle;
}

class TvxNoteSplitter : public TvxSplitter {
    Q_OBJECT

public:
    using TvxSplitter::TvxSplitter;
    // The ratio the settings keep: 0.0 or 1.0 when collapsed, else between 0.05 and 0.95.
    float getSaveRatio() const;
    static void stateOfRatio(double ratio, int& barSize, int& state);
    void setRatio(float ratio) override;
    int widthForRatio(double ratio) const override;
    int heightForRatio(double ratio) const override;
    int state() const { return state_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int state_ = 1;  // 0 first side collapsed, 1 normal, 2 second side collapsed
};

}  // namespace trevix
