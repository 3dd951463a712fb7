// "Pre-Docs": the docs that link to a target doc, with a walk backwards along them (a pre-doc
// becomes the next, more remote target); the rank or place of one pre-doc; and the limit of
// pre-docs a doc keeps.
#pragma once

#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;

namespace trevix {

class Tfocus;
class TpreFocsLv;
class TupLink;

// One target of the chain: the doc whose pre-docs the list shows.
struct TpreFocTarget {
    std::string id;
    // The doc given at creation (the one in the view); others are taken from the library by id
    // when needed.
    Tfocus* givenDoc = nullptr;
    std::u16string caption;
    // The pre-doc selected last while this target was current.
    std::string lastSelectedId;

    Tfocus* doc() const;
    // d: this target's distance from the doc in the view; dSel: that of the current target.
    void setCaption(int32_t d, int32_t dSel);
    // "in View", "remote d" or "discarded (d)".
    static std::string status(int32_t d, int32_t dSel);
};

class TpreFocsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TpreFocsDlg(QWidget* parent = nullptr);
    ~TpreFocsDlg() override;

    void init(Tfocus* doc);
    void pushTarget(const std::string& id, Tfocus* doc);
    void selectTarget(int32_t index, bool fromCombo = false);
    void refreshList();

    // The commands of the buttons, keys and popup.
    void goToPreDoc();
    void copyItem();
    void selectAsRemoteTarget();
    void returnToCloserTarget();
    void changeWeight();
    void openSettings();
    // The popup, rebuilt at each opening; nullptr without a selected pre-doc.
    QMenu* buildPopup();

    TupLink* selectedPreDoc() const;
    bool hasCloserTarget() const { return currentIndex_ + 1 < int32_t(targets.size()); }
    int32_t currentIndex() const { return currentIndex_; }

    TpreFocsLv* LV = nullptr;
    TvxSpacedBtn* settingsBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxSpacedBtn* showPreFocBtn = nullptr;
    TvxSpacedBtn* copyBitBtn = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;
    QLabel* taLbl = nullptr;
    QComboBox* taCBox = nullptr;
    TvxSpacedBtn* RPlusBtn = nullptr;
    TvxSpacedBtn* RMinusBtn = nullptr;
    QTimer startTimer;

    // From the most remote target (index 0) to the doc in the view (last index).
    std::vector<std::unique_ptr<TpreFocTarget>> targets;
    Tfocus* targetDoc = nullptr;
    // The result: the pre-doc to go to.
    TupLink* chosenPreDoc = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void selectionChanged();
    // The command of a key on key-up; false for other keys.
    bool keyCommand(int key, Qt::KeyboardModifiers modifiers, bool run);
    std::unique_ptr<QMenu> popup_;
    int32_t currentIndex_ = -1;
};

class TpreFocRankDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TpreFocRankDlg(QWidget* parent = nullptr);
    ~TpreFocRankDlg() override;

    void init(Tfocus& doc, TupLink& preDoc);
    void chooseRank(int32_t itemIndex);
    void updateWeightEdit();
    // The pre-doc's place among the automatic ones, 1 the first.
    int32_t position() const;
    void placeAt(int32_t p);
    // Writes the edited rank and weight into the pre-doc; the doc sorts its list again.
    void apply();

    QComboBox* rankCBox = nullptr;
    QSpinBox* wEd = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxSpacedBtn* closeDlgBtn = nullptr;

    Tfocus* doc = nullptr;
    TupLink* preDoc = nullptr;
    // The doc's pre-docs in list order; the links are the doc's.
    std::vector<TupLink*> sorted;
    int32_t index = -1;
    int32_t firstAutoIndex = -1;
    uint8_t editedRank = 0;
    uint64_t editedWeight = 0;

    void done(int result) override;
};

// The weight that moves the automatic pre-doc at index in the list (ranked ones first, then by
// falling weight) to place p among the automatic ones; false when its weight stays.
bool preDocPlaceWeight(const std::vector<TupLink*>& sorted, int32_t index, int32_t firstAutoIndex, int32_t p,
                       uint64_t& weight);

class TupLinksCfgDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TupLinksCfgDlg(QWidget* parent = nullptr);
    void init(Tfocus& doc);
    void chooseItem(int32_t itemIndex);

    QLabel* maxCountLabel = nullptr;
    QComboBox* maxCountCBox = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    Tfocus* doc = nullptr;
};

}  // namespace trevix
