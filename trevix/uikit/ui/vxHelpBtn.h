// The "?" button that opens a dialog's help. The button is only the control: what it shows and how
// comes from its behaviour part, which the program attaches through createUserHook. Without a
// part the button does nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxControlPart.h"

namespace trevix {

class TvxHelpBtn;

// The behaviour base: every operation does nothing and the title is "".
class TvxHelpBtnUser : public TcontrolPart<TvxHelpBtn> {
public:
    using TcontrolPart::TcontrolPart;

    virtual void showHelp() {}
    virtual void hideHelp() {}
    virtual std::string helpTitle() const { return {}; }
    virtual void setHelpTitle(const std::string&) {}
    virtual void setOwnerFlag(uint8_t) {}
    virtual void add(int32_t) {}
    virtual void addUnderlined(int32_t) {}
    virtual void setText(int32_t) {}
    virtual void addBreak() {}
    virtual void clear() {}
};

class TvxHelpBtn : public TvxSpacedBtn {
    Q_OBJECT

public:
    explicit TvxHelpBtn(QWidget* parent = nullptr);
    ~TvxHelpBtn() override;

    std::unique_ptr<TvxHelpBtnUser> user;
    // Attaches the behaviour part to each new button; set once by the program.
    static std::function<void(TvxHelpBtn&)>& createUserHook();

    // Each of these goes to the behaviour part.
    void showHelp();
    void hideHelp();
    QString helpTitle() const;
    void setHelpTitle(const QString& title);
    void setOwnerFlag(uint8_t flag);
    // The help paragraph by UI text ids; a break is the id 1000.
    void addHelpText(int32_t id);
    void addHelpTextUnderlined(int32_t id);
    void setHelpText(int32_t id);
    void addHelpBreak();
    void clearHelpText();
    // The title and a paragraph of the one text id.
    void setHelp(const QString& title, int32_t id);

    // Builds the paragraph again before the help window shows it anew.
    std::function<void(TvxHelpBtn&)> onRefresh;

protected:
    // Not lightened like other dialog buttons: the parent's colour, or the own colour once set.
    QColor backColor() const override;
};

}  // namespace trevix
