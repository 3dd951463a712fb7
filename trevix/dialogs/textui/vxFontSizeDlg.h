// "Font Size": an editable list of sizes in points for the font controls' right click on larger
// and smaller.
#pragma once

#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;

namespace trevix {

class TvxOkDlgBtn;
class TvxCancelDlgBtn;

// The size as the list shows it: at most two fraction digits, trailing zeros dropped.
std::string fontSizeText(double points);
// The typed text as a size: 10 when it is no number, else within 2 to 1000 points.
double fontSizeFromText(const std::string& text);

class TfontSizeDlg : public TvxDlg {
public:
    explicit TfontSizeDlg(QWidget* parent = nullptr);
    void setSize(double points);
    double getSize() const;

    QComboBox* CBox = nullptr;
    TvxOkDlgBtn* okBtn = nullptr;
    TvxCancelDlgBtn* cancelBtn = nullptr;
};

// Asks for a size starting from points; false on Cancel. Whole points round the answer.
bool runFontSizeDialog(double& points, bool wholePoints);

}  // namespace trevix
