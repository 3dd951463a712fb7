// The item's preferred head layout: thirteen buttons, one pressed, and the help of the layout.
#pragma once

#include <array>
#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

class QAbstractButton;
class QImage;
class QButtonGroup;

namespace trevix {

class Tbitem;
class TvxLabel;

class TbitLayoutDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    static constexpr int buttonCount = 13;

    explicit TbitLayoutDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(Tbitem& item);

    // The buttons by their names: PH1, PH2, then the layouts 1 to 11.
    QAbstractButton* button(const char* name) const;
    // The button that stands for the item's layout (and placeholder variant).
    QAbstractButton* currentButton() const;

    std::array<QAbstractButton*, buttonCount> buttons{};
    QButtonGroup* group = nullptr;
    TvxLabel* helpText = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void clicked(int index);
    void refreshHelp();
    Tbitem* item_ = nullptr;
};

// Opens the layout dialog over parent (the item dialog), or over the active window.
void showItemLayoutDlg(Tbitem& item, TvxDlg* parent);

// The small picture of a layout on its button: where the image and the text stand in the head
// (variant: the placeholder's, for layout 0).
QImage bitLayoutPicture(uint8_t layout, uint8_t variant);

}  // namespace trevix
