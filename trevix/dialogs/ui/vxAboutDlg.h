// The About box and the computer information it opens.
#pragma once

#include <QString>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace trevix {

class TvxLinkLabel;

// What the computer dialog shows: free memory in bytes, the screen's dots per inch, the
// printer line (empty: no printer) and the loaded ICU version (empty: none).
QString osInfoText(uint64_t freeBytes, int32_t screenDpi, const std::string& printerLine, const std::string& icuVersion);
// "Optional printer: " + the name ("Nameless" when empty) + ": " + dpi " dpi" when dpi > 0.
std::string printerInfoText(const std::string& name, int32_t dpi);

class TOSinfoDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TOSinfoDlg(QWidget* parent = nullptr);
    void showInfo();

    QLabel* fRAMLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TvxAboutDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TvxAboutDlg(QWidget* parent = nullptr);
    void initDlg() override;
    void setEvents() override;

    QWidget* image = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    TvxLinkLabel* websiteLabel = nullptr;
    TvxLinkLabel* emailLabel = nullptr;
    TvxSpacedBtn* FAQBtn = nullptr;
    TvxSpacedBtn* systemBtn = nullptr;
    QGroupBox* licenseGroup = nullptr;
    TvxSpacedBtn* eulaBtn = nullptr;

    // The program's text lines of the box ("about.txt" of the program folder): notice, web host,
    // mail address.
    static QString noticeText();
    static QString webHost();
    static QString mailAddress();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Opens a file of the program folder, a URL or a mail address with the desktop; tells the user
// when that fails. False on failure.
bool launchFile(const QString& name, QWidget* over = nullptr);

}  // namespace trevix
