#include "trevix/dialogs/textui/vxFontSizeDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

std::string fontSizeText(double points) {
    if (!std::isfinite(points)) return "10";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", points);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

double fontSizeFromText(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return 10;
    while (*end == ' ') ++end;
    if (*end != '\0' || !std::isfinite(v)) return 10;
    return std::clamp(v, 2.0, 1000.0);
}

TfontSizeDlg::TfontSizeDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "fontSizeDlg", "Font Size");
    CBox = new QComboBox(this);
    CBox->setEditable(true);
    CBox->setMaxVisibleItems(14);
    for (int size = 8; size <= 20; ++size) CBox->addItem(QString::number(size));
    rows->addWidget(CBox);
    okBtn = new TvxOkDlgBtn(this);
    cancelBtn = new TvxCancelDlgBtn(this);
    okBtn->setDefault(true);
    rows->addLayout(rowOf({okBtn, cancelBtn}));
    loaded();
}

void TfontSizeDlg::setSize(double points) { CBox->setEditText(QString::fromStdString(fontSizeText(points))); }

double TfontSizeDlg::getSize() const { return fontSizeFromText(CBox->currentText().toStdString()); }

bool runFontSizeDialog(double& points, bool wholePoints) {
    TfontSizeDlg dialog;
    dialog.setSize(points);
    if (dialog.showModal() != 1) return false;
    points = dialog.getSize();
    if (wholePoints) points = std::round(points);
    return true;
}

}  // namespace trevix
