// The help button's behaviour: a title and a paragraph of UI text ids, shown in the program's help
// window, where the paragraph renders into a read-only rich-text view with its web addresses as
// links.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/core/vxUiTxtL.h"
#include "trevix/uikit/ui/vxHelpBtn.h"

namespace trevix {

class TvxHelpBtnUser1 : public TvxHelpBtnUser {
public:
    explicit TvxHelpBtnUser1(TvxHelpBtn& control);
    ~TvxHelpBtnUser1() override;

    // The help window for the button's form; the button is named as the window's owner only
    // while ownerFlag is set.
    void showHelp() override;
    void hideHelp() override;
    std::string helpTitle() const override { return helpTitle_; }
    void setHelpTitle(const std::string& title) override { helpTitle_ = title; }
    void setOwnerFlag(uint8_t flag) override { ownerFlag = flag; }
    void add(int32_t id) override { helpParagraph->add(id); }
    void addUnderlined(int32_t id) override { helpParagraph->addUnderlined(id); }
    void setText(int32_t id) override { helpParagraph->setText(id); }
    void addBreak() override { helpParagraph->addBreak(); }
    void clear() override { helpParagraph->clear(); }

    std::unique_ptr<TuiTextParagraph> helpParagraph = std::make_unique<TuiTextParagraph>();
    uint8_t ownerFlag = 1;

private:
    std::string helpTitle_;
};

// The button's behaviour part, or nullptr when it has none of this class.
TvxHelpBtnUser1* helpBtnUser(TvxHelpBtn& button);

// Gives every help button made from now on its behaviour part, and the help window its
// rich-text view.
void installHelpBtnHook();

}  // namespace trevix
