// "Link Settings": the kind, target and (for a special doc) keywords of one link. Everything is
// written into the link when the dialog closes, except the kind change at filling and the effects
// of the type box, "Delete link", "New" and "Show", which act on the link at once.
#pragma once

#include <string>

#include "trevix/foundation/vxUnicode.h"
#include "trevix/uikit/ui/vxDlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace trevix {

class TnFocLink;
class TwaList;
class TauthorTagCtrl;
class TvxTags;
class TvxHelpBtn;

// 36 hexadecimal digits.
bool isValidDocId(const std::string& id);

class TnFocLinkDlg : public TvxDlg {
public:
    explicit TnFocLinkDlg(QWidget* parent = nullptr);
    ~TnFocLinkDlg() override;

    void setLink(TnFocLink* link);
    // Not empty when "Find gates" closed the dialog: the special doc whose gates to survey.
    const std::u16string& gateSurveyText() const { return gateSurveyText_; }
    // The text of the id group's caption: "<kind> (available)", "(new)", "(not available)" or
    // "(invalid)".
    QString targetStateCaption() const;

    QTabWidget* pageBook = nullptr;
    QComboBox* linkTypeCBox = nullptr;
    QPushButton* changeBtn = nullptr;
    QPushButton* delLinkBtn = nullptr;
    QPushButton* gateSurveyBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    QGroupBox* typeGrpBox = nullptr;
    QGroupBox* widGrpBox = nullptr;
    QLineEdit* nFocWidEdit = nullptr;
    QPushButton* crNewEmptyBtn = nullptr;
    QPushButton* copyWidBtn = nullptr;
    QCheckBox* showGateChkBox = nullptr;
    // One place in the id group: the help of the kind shown, the other hidden.
    TvxHelpBtn* defaultHelpBtn = nullptr;
    TvxHelpBtn* gateHelpBtn = nullptr;
    QGroupBox* specialGrpBox = nullptr;
    QLineEdit* specialDocEdit = nullptr;
    QPushButton* findSpecialDocBtn = nullptr;
    TvxHelpBtn* specialHelpBtn = nullptr;
    QPushButton* kwTopBtn = nullptr;
    QPlainTextEdit* kwEdit = nullptr;
    TvxHelpBtn* kwHelpBtn = nullptr;
    QPushButton* authorTopBtn = nullptr;
    QWidget* denyPanel = nullptr;
    QLabel* denyLabel1 = nullptr;
    QLabel* denyLabel2 = nullptr;
    // Why no link may be made here: 0 allowed (always for a text run's link), else the host
    // object's reason (3 mixed text styles, 4 an embedded link in the text).
    int32_t linkDenial() const;
    QScrollArea* authorBox = nullptr;
    // The reference editor of the Content Reference tab; nullptr before the tab is filled.
    TauthorTagCtrl* authorCtrl() const { return authorCtrl_.get(); }
    QPushButton* closeBtn = nullptr;

    // Every way of closing applies the settings to the link once.
    void done(int result) override;

private:
    void fillLinkTab();
    void fillKeywordsTab();
    void showTargetState(bool byChange);
    // The special doc's help; a gate's adds what the gate does with it.
    void setSpecialHelp(bool gate);
    void kindChosen(int index);
    void deleteLink();
    void storeKeywords();
    void fillReferenceTab();
    void storeTags();
    void applyLink();
    void specialChanged();
    uint8_t comboKind() const;
    std::u16string specialText() const;
    std::u16string kindName() const;

    TnFocLink* link_ = nullptr;
    std::unique_ptr<TauthorTagCtrl> authorCtrl_;
    std::unique_ptr<TvxTags> ownTags_;  // the link's own reference, edited here
    std::unique_ptr<TvxTags> docTags_;  // a copy of the linked doc's reference
    int authorClicks_ = 0;
    std::string initialId_;
    TUnicodeCharArray rememberedSpecial_;
    bool specialRemembered_ = false;
    std::unique_ptr<TwaList> ownKeywords_;
    int kwClicks_ = 0;
    std::u16string gateSurveyText_;
    bool filling_ = false;
    bool applied_ = false;
};

// Installs the dialog as the links' settings dialog.
void installLinkSettingsDialog();

}  // namespace trevix
