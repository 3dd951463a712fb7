#include "trevix/dialogs/ui/vxAboutDlg.h"

#include <sys/sysinfo.h>

#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "trevix/canvas/vxicu.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxUcFileViewDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgGraphics.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

QString programFolder() {
    if (vx) return QString::fromStdString(vx->programDir());
    return QCoreApplication::applicationDirPath() + "/";
}

// The lines of "about.txt" of the program folder; empty lines when it is missing.
QString aboutLine(int index) {
    QFile file(programFolder() + "about.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    return index < lines.size() ? lines[index].trimmed() : QString();
}

}  // namespace

bool launchFile(const QString& name, QWidget* over) {
    QUrl url;
    if (name.contains("://") || name.startsWith("mailto:")) {
        url = QUrl(name);
    } else {
        QString path = name;
        if (name == "trevixFAQ.html" || name == "eula.txt") path = programFolder() + name;
        if (!QFile::exists(path)) {
            showInformation("File not found: " + path.toStdString());
            return false;
        }
        url = QUrl::fromLocalFile(path);
    }
    (void)over;
    if (QDesktopServices::openUrl(url)) return true;
    showError("Cannot open: " + name.toStdString());
    return false;
}

// ---- computer information -------------------------------------------------------------------

std::string printerInfoText(const std::string& name, int32_t dpi) {
    std::string line = "Optional printer: " + (name.empty() ? std::string("Nameless") : name);
    if (dpi > 0) line += ": " + std::to_string(dpi) + " dpi";
    return line;
}

QString osInfoText(uint64_t freeBytes, int32_t screenDpi, const std::string& printerLine, const std::string& icuVersion) {
    QString text = "Free RAM:  " + QString::number(freeBytes / 1048576) + " MB";
    text += "\r\nFont screen-resolution: " + QString::number(screenDpi) + " dpi";
    if (!printerLine.empty()) text += "\r\n" + QString::fromStdString(printerLine);
    text += "\r\nICU version: " +
            (icuVersion.empty() ? QString("None (Wanted: ICU4C dlls (for Win32 x86))") : QString::fromStdString(icuVersion));
    return text;
}

TOSinfoDlg::TOSinfoDlg(QWidget* parent) : TvxCloseDlg(parent, "OSinfoDlg", "Computer") {
    resize(357, 153);
    fRAMLabel = new QLabel(this);
    fRAMLabel->setObjectName("fRAMLabel");
    fRAMLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows_->addWidget(fRAMLabel, 1);
    addCloseRow(rows_);
    closeOnEscape = true;
    loaded();
    initDlg();
}

void TOSinfoDlg::showInfo() {
    struct sysinfo info {};
    uint64_t freeBytes = 0;
    if (sysinfo(&info) == 0) freeBytes = uint64_t(info.freeram) * info.mem_unit;
    int32_t dpi = 96;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        dpi = int32_t(std::lround(screen->logicalDotsPerInch()));
    std::string printer;
    if (vx && vx->printDevice && vx->printDevice->available()) {
        TprinterCaps caps;
        const int32_t pdpi = vx->printDevice->caps(caps) ? caps.logPixelsX : 0;
        printer = printerInfoText(vx->printDevice->name(), pdpi);
    }
    std::string icu;
    icuVersionText(icu);
    fRAMLabel->setText(osInfoText(freeBytes, dpi, printer, icu));
}

void TOSinfoDlg::showEvent(QShowEvent* event) {
    showInfo();
    TvxDlg::showEvent(event);
}

// ---- the About box ------------------------------------------------------------------------

QString TvxAboutDlg::noticeText() { return aboutLine(0); }
QString TvxAboutDlg::webHost() { return aboutLine(1); }
QString TvxAboutDlg::mailAddress() { return aboutLine(2); }

TvxAboutDlg::TvxAboutDlg(QWidget* parent) : TvxCloseDlg(parent, "AboutDlg", "About Trevix") {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    image = new QWidget(this);
    image->setObjectName("image");
    image->setFixedSize(320, 64);
    image->installEventFilter(this);
    rows_->addWidget(image, 0, Qt::AlignHCenter);
    versionLabel = new QLabel(this);
    versionLabel->setObjectName("versionLabel");
    rows_->addWidget(versionLabel);
    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName("noticeLabel");
    noticeLabel->setWordWrap(true);
    rows_->addWidget(noticeLabel);
    websiteLabel = new TvxLinkLabel(this);
    websiteLabel->setObjectName("websiteLabel");
    websiteLabel->setText(webHost());
    rows_->addWidget(websiteLabel);
    emailLabel = new TvxLinkLabel(this);
    emailLabel->setObjectName("emailLabel");
    emailLabel->setText(mailAddress());
    rows_->addWidget(emailLabel);
    FAQBtn = captionedButton(this, "FAQ");
    systemBtn = captionedButton(this, "Computer");
    addStretchedRow(rows_, {FAQBtn, systemBtn});
    licenseGroup = new QGroupBox("License", this);
    eulaBtn = captionedButton(licenseGroup, "License Agreement");
    setRowOf(licenseGroup, {eulaBtn, nullptr});
    rows_->addWidget(licenseGroup);
    addCloseRow(rows_);
    closeOnEscape = true;
    loaded();
    initDlg();
}

void TvxAboutDlg::initDlg() {
    TvxCloseDlg::initDlg();
    for (QLabel* label : {versionLabel, static_cast<QLabel*>(websiteLabel)}) {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() + 2);
        label->setFont(f);
    }
    websiteLabel->setStyleSheet("color: #0000FF;");
    emailLabel->setStyleSheet("color: #008080;");
    for (QLabel* label : {static_cast<QLabel*>(websiteLabel), static_cast<QLabel*>(emailLabel)}) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
}

void TvxAboutDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(FAQBtn, &QAbstractButton::clicked, this, [this] { launchFile("trevixFAQ.html", this); });
    connect(systemBtn, &QAbstractButton::clicked, this, [this] {
        TOSinfoDlg info(this);
        info.showModal();
    });
    connect(eulaBtn, &QAbstractButton::clicked, this, [this] {
        QFile file(programFolder() + "eula.txt");
        if (!file.open(QIODevice::ReadOnly)) {
            showInformation("File not found: " + (programFolder() + "eula.txt").toStdString());
            return;
        }
        TviewDlgParams params;
        initViewDlgParams(params);
        params.owner = this;
        params.caption = "License Agreement";
        params.kindFlags = 1;  // the licence's paragraphs are long lines: always wrapped
        if (TucFileViewDlg* viewer = TucFileViewDlg::showText(QString::fromUtf8(file.readAll()), params))
            viewer->addCloseButton();
    });
}

void TvxAboutDlg::showEvent(QShowEvent* event) {
    versionLabel->setText(QString::fromStdString("Version: " + Tvx::programVersionText()));
    noticeLabel->setText(noticeText());
    TvxDlg::showEvent(event);
}

bool TvxAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image && event->type() == QEvent::Paint) {
        QPainter painter(image);
        drawLogo(painter, image->rect());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == websiteLabel) {
            launchFile("http://" + websiteLabel->text(), this);
            return true;
        }
        if (watched == emailLabel) {
            launchFile("mailto:" + emailLabel->text(), this);
            return true;
        }
    }
    return TvxDlg::eventFilter(watched, event);
}

}  // namespace trevix
