#include "trevix/dialogs/ui/vxPasteDlg.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace trevix {

TpasteDlg::TpasteDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("pasteDlg");
    setWindowTitle("Choose a Paste Format");
    resize(259, 177);
    RadioGroup = new QGroupBox(this);
    RadioGroup->setObjectName("RadioGroup");
    new QVBoxLayout(RadioGroup);
    buttons = new QButtonGroup(this);
    closeBtn = new TvxCloseDlgBtn(this);
    closeBtn->setObjectName("closeBtn");
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { done(1); });
    closeOnEscape = true;
    closeOnEnter = true;
    loaded();
}

void TpasteDlg::fill(const QStringList& formats, int32_t selected) {
    const int h = std::abs(QFontInfo(font()).pixelSize());
    const int groupHeight = int(std::lround(h * formats.size() * 2.4));
    RadioGroup->setGeometry(8, 8, width() - 16, groupHeight);
    closeBtn->fitToText();
    closeBtn->move(width() - 8 - closeBtn->width(), RadioGroup->geometry().bottom() + 15);
    setFixedHeight(closeBtn->geometry().bottom() + 15);
    for (QAbstractButton* b : buttons->buttons()) {
        buttons->removeButton(b);
        delete b;
    }
    for (int i = 0; i < formats.size(); ++i) {
        auto* radio = new QRadioButton(formats[i], RadioGroup);
        RadioGroup->layout()->addWidget(radio);
        buttons->addButton(radio, i);
        radio->setChecked(i == selected);
    }
}

int32_t TpasteDlg::checkedIndex() const { return buttons->checkedId(); }

int32_t TpasteDlg::choose(const QString& question, const QStringList& formats, int32_t selected, QWidget* parent) {
    TpasteDlg dlg(parent);
    dlg.RadioGroup->setTitle(question);
    dlg.fill(formats, selected);
    dlg.showModal();
    const int32_t checked = dlg.checkedIndex();
    return checked >= 0 ? checked : selected;
}

}  // namespace trevix
