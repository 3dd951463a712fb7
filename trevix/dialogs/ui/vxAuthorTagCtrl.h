// The reference editor that the doc settings, link and resource dialogs place in a scroll box: a
// kind selector, "Copy" and help buttons, and one control per field of the chosen kind, laid out
// from the tag table. Edits go to a working list per kind; store copies the chosen one into the
// target when the dialog accepts.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/dialogs/vxTags.h"

namespace trevix {

class TvxHelpBtn;

class TauthorTagCtrl {
public:
    // Nothing is built yet; the dialog sets the flags and calls build.
    TauthorTagCtrl(QScrollArea* scrollBox, TvxTags* target);
    ~TauthorTagCtrl();
    TauthorTagCtrl(const TauthorTagCtrl&) = delete;
    TauthorTagCtrl& operator=(const TauthorTagCtrl&) = delete;

    // Lays the editor out again for the kind chosen in the selector; nothing while inactive or
    // while the scroll box is hidden.
    void build();
    // Copies the working list of the chosen kind, without its empty tags, into the target; not
    // when read-only or unmodified.
    void store();

    QScrollArea* scrollBox() const { return scrollBox_; }
    TvxTags* target() const { return target_; }
    TvxTags* current() const { return current_; }
    QComboBox* kindSelector() const { return kindSelector_; }
    QPushButton* copyButton() const { return copyButton_; }
    TvxHelpBtn* helpButton() const { return helpButton_; }
    // The visible control of a tag's field (its edit, list, spin edit or check box), or nullptr.
    QWidget* fieldControl(int32_t key, uint8_t index) const;
    // The "+" or "-" button that ends the last row of a person role, or nullptr.
    QPushButton* personButton(int32_t firstKey) const;

    bool modified = false;
    bool externalKinds = false;
    bool readOnly = false;
    bool active = true;

private:
    enum Pool : uint8_t { lineEdit, wrapEdit, choiceList, checkBox, spinEdit, label, button, poolCount };
    struct Tcursor {
        int left = 0;
        int x = 0;
        int y = 0;
        int rowBottom = 0;
        bool any = false;
    };

    void fillSelector();
    TvxTags& workingList(int32_t kind);
    QWidget* take(Pool pool);
    TvxTag& placedTag(int32_t key, uint8_t index, uint8_t type);
    void place(QWidget* control, int width, int height, bool newRow);
    void placeLabel(QWidget* control, const TauthorTagInfo& info, bool above = false);
    void placeField(const TtagField& field);
    void placeText(int32_t key, uint8_t index, bool newRow, int width, int rows, bool withLabel, bool labelAbove);
    void placeNumber(int32_t key, uint8_t index, uint8_t type, int lo, int hi, bool newRow, int width, bool withLabel);
    void placeChoice(int32_t key);
    void placePersons(int32_t firstKey);
    bool fieldShown(const TtagField& field) const;
    void rebuildLater();
    // "+" on the first row or a row with a name, else "-".
    static bool rowWantsAdd(const TvxTags& list, int32_t firstKey, uint8_t index);

    QPointer<QScrollArea> scrollBox_;
    TvxTags* target_;
    QPointer<QComboBox> kindSelector_;
    QPointer<QPushButton> copyButton_;
    QPointer<TvxHelpBtn> helpButton_;
    std::vector<std::unique_ptr<TvxTags>> workLists_;
    TvxTags* current_ = nullptr;

    std::array<std::vector<QPointer<QWidget>>, poolCount> pool_;
    std::array<size_t, poolCount> used_{};
    // Holds the connections of the controls placed by the last build; replaced on every build.
    QPointer<QObject> scope_;
    int rowHeight_ = 20;
    int placedCount_ = 0;
    Tcursor cursor_;
    bool building_ = false;
};

}  // namespace trevix
