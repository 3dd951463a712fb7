#include "trevix/uikit/ui/vxHelpBtn.h"

#include "trevix/uikit/ui/vxHelpDlg.h"

namespace trevix {

TvxHelpBtn::TvxHelpBtn(QWidget* parent) : TvxSpacedBtn(parent) {
    setText(QStringLiteral("?"));
    if (createUserHook()) createUserHook()(*this);
    connect(this, &QAbstractButton::clicked, this, [this] { showHelp(); });
}

TvxHelpBtn::~TvxHelpBtn() {
    user.reset();
    // A window that still names the button must not reach it afterwards.
    forgetHelpButton(this);
}

QColor TvxHelpBtn::backColor() const { return TvxButton::backColor(); }

std::function<void(TvxHelpBtn&)>& TvxHelpBtn::createUserHook() {
    static std::function<void(TvxHelpBtn&)> hook;
    return hook;
}

void TvxHelpBtn::showHelp() {
    if (user) user->showHelp();
}

void TvxHelpBtn::hideHelp() {
    if (user) user->hideHelp();
}

QString TvxHelpBtn::helpTitle() const { return user ? QString::fromStdString(user->helpTitle()) : QString(); }

void TvxHelpBtn::setHelpTitle(const QString& title) {
    if (user) user->setHelpTitle(title.toStdString());
}

void TvxHelpBtn::setOwnerFlag(uint8_t flag) {
    if (user) user->setOwnerFlag(flag);
}

void TvxHelpBtn::addHelpText(int32_t id) {
    if (user) user->add(id);
}

void TvxHelpBtn::addHelpTextUnderlined(int32_t id) {
    if (user) user->addUnderlined(id);
}

void TvxHelpBtn::setHelpText(int32_t id) {
    if (user) user->setText(id);
}

void TvxHelpBtn::addHelpBreak() {
    if (user) user->addBreak();
}

void TvxHelpBtn::clearHelpText() {
    if (user) user->clear();
}

void TvxHelpBtn::setHelp(const QString& title, int32_t id) {
    setHelpTitle(title);
    setHelpText(id);
}

}  // namespace trevix
