// The spacing of a sub-object to its neighbours in a tree, and the tree object's own settings for
// its sub-objects: their background colour, the minimum spacing above and below them, the indent,
// and the way to the tree's decoration and list-marker dialogs.
#pragma once

#include <functional>
#include <QWidget>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class T2obj;
class TosTree;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxSpacedBtn;

class TPNSubSpacingFrame : public QWidget {
    Q_OBJECT

public:
    explicit TPNSubSpacingFrame(QWidget* parent = nullptr);
    ~TPNSubSpacingFrame() override;

    void bind(T2obj* obj);

    // The list index that shows a spacing of steps (0.3 mm each), and the steps an index stands for.
    static int indexOfSteps(int steps);
    static int stepsOfIndex(int index);

    std::function<void()> onChange;

    TvxGroupBox* GrpBox = nullptr;
    TvxDropDown* preSpacingCBox = nullptr;
    TvxDropDown* nextSpacingCBox = nullptr;
    TvxSpacedBtn* multiChangeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void fill();
    void chosen(bool pre, int index);

    T2obj* obj_ = nullptr;
};

// Changes one spacing value to another for many sub-objects at once: the siblings, the
// descendants or every sub-object of the doc.
class TsubSpaceDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    enum Tregion { regionSiblings, regionDescendants, regionDoc };

    explicit TsubSpaceDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setup(T2obj& obj);
    void apply();

    TvxDropDown* fromCBox = nullptr;
    TvxDropDown* toCBox = nullptr;
    TvxDropDown* regionCBox = nullptr;
    TvxSpacedBtn* applyBtn = nullptr;

private:
    T2obj* obj_ = nullptr;
};

class TsubsFrame : public QWidget {
    Q_OBJECT

public:
    // The indents of "Small indent" to "Large indent" in doc units.
    static double indentOf(int index);

    explicit TsubsFrame(QWidget* parent = nullptr);
    ~TsubsFrame() override;

    void bind(TosTree* tree);

    std::function<void()> onChange;

    TvxSpacedBtn* frameBtn = nullptr;
    TvxSpacedBtn* streakBtn = nullptr;
    TvxSpacedBtn* rbnBtn = nullptr;
    TvxDropDown* fillCBox = nullptr;
    TvxColorBtn* fillColorBtn = nullptr;
    TvxDropDown* topCBox = nullptr;
    TvxDropDown* bottomCBox = nullptr;
    TvxDropDown* indentCBox = nullptr;
    TvxSpacedBtn* posmaBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void fill();
    // The tree's decoration dialog with the page of that caption in front.
    void openDecoration(const QString& page);
    void notify();

    TosTree* tree_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
