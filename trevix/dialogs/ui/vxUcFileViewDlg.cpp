#include "trevix/dialogs/ui/vxUcFileViewDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {

int32_t fileViewNeededHeight(const QStringList& lines, int32_t fontHeight, int32_t formWidth, bool wordWrap) {
    const int32_t h = std::max(1, std::abs(fontHeight));
    const int32_t perLine = std::clamp(2 * formWidth / h, 60, 200);
    int64_t count = lines.size();
    if (wordWrap)
        for (const QString& line : lines)
            if (line.size() > perLine) count += line.size() / perLine;
    return int32_t((count + 8) * (h + 2));
}

TucFileViewDlg::Tremembered& TucFileViewDlg::remembered() {
    static Tremembered r;
    return r;
}

TucFileViewDlg::TucFileViewDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(558, 359);
    memo = new TvxMemo(this);
    memo->setObjectName("Memo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    loaded();
    // After loaded(), which starts every dialog with the keys off.
    closeOnEscape = true;
}

void TucFileViewDlg::addCloseButton() {
    if (closeBtn) return;
    closeBtn = new TvxCloseDlgBtn(this);
    closeBtn->setObjectName("closeBtn");
    // The viewer is not modal: the button closes it like the window's own close box, so that it
    // remembers its height and frees itself.
    closeBtn->setModalResult(0);
    connect(closeBtn, &QAbstractButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 6, 8, 8);
    row->addStretch(1);
    row->addWidget(closeBtn);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // The text keeps the height the viewer gave it; the window grows by the button's row.
    if (!(windowState() & Qt::WindowMaximized)) {
        resize(width(), height() + row->sizeHint().height());
        openedHeightUnits = getHeightInFontUnits(*this);
    }
}

int32_t TucFileViewDlg::fontHeight() const {
    return std::max(1, QFontInfo(memo->font()).pixelSize());
}

void TucFileViewDlg::setup(const TviewDlgParams& cfg) {
    Tremembered& r = remembered();
    setWindowTitle(cfg.caption);
    rememberPlace = cfg.rememberPlacement;
    rememberWrap = cfg.kindFlags & 2;
    setSizeInFontUnits(*this, r.width, r.height);
    openedHeightUnits = getHeightInFontUnits(*this);
    if (r.firstHalfWidth < 0) {
        const TformPlacement p = getFormPlacement(*this);
        r.firstHalfWidth = (p.right - p.left) / 2;
    }
    if (rememberPlace)
        restorePlacement();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QFont f = memo->font();
    float scale = cfg.textScale;
    // A negative scale asks for the user's text zoom, the one the rich-text editors use.
    if (scale < 0) scale = vx ? float(vx->editorZoom) : 1.0f;
    const int px = fontHeight();
    if (scale > 1)
        f.setPixelSize(int(std::lround(px * scale)));
    else
        f.setPixelSize(px + 1);
    memo->setFont(f);

    bool wrap = cfg.kindFlags & 1;
    if ((cfg.kindFlags & 2) && r.wordWrap != 3) wrap = r.wordWrap != 0;
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    memo->setReadOnly(!cfg.editable);
}

void TucFileViewDlg::restorePlacement() {
    Tremembered& r = remembered();
    TformPlacement p = r.placement;
    if (p.right - p.left <= 0) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        return;
    }
    if (p.right - p.left < r.firstHalfWidth) p.right = p.left + r.firstHalfWidth;
    const TformPlacement now = getFormPlacement(*this);
    if (p.bottom - p.top < now.bottom - now.top) p.bottom = p.top + (now.bottom - now.top);
    setFormPlacement(*this, p);
}

void TucFileViewDlg::fill(const QString& text) {
    QString normal = text;
    normal.replace("\r\n", "\n").replace('\r', '\n');
    if (normal.endsWith('\n')) normal.chop(1);
    memo->setPlainText(normal);
}

void TucFileViewDlg::fitHeight() {
    const QStringList lines = memo->toPlainText().split('\n');
    const bool wrap = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
    const int32_t needed = fileViewNeededHeight(lines, fontHeight(), width(), wrap);
    if (needed < height()) resize(width(), needed);
    openedHeightUnits = getHeightInFontUnits(*this);
}

void TucFileViewDlg::closeEvent(QCloseEvent* event) {
    Tremembered& r = remembered();
    const bool maximised = windowState() & Qt::WindowMaximized;
    const float units = getHeightInFontUnits(*this);
    if (!maximised && std::fabs(units - openedHeightUnits) > 1 && units >= r.minHeight) r.height = units;
    if (rememberPlace && !maximised) r.placement = getFormPlacement(*this);
    if (rememberWrap) r.wordWrap = memo->lineWrapMode() != QPlainTextEdit::NoWrap ? 1 : 0;
    TvxDlg::closeEvent(event);
}

TucFileViewDlg* TucFileViewDlg::showText(const QString& text, const TviewDlgParams& cfg) {
    return text.isEmpty() ? nullptr : showAnyText(text, cfg);
}

TucFileViewDlg* TucFileViewDlg::showAnyText(const QString& text, const TviewDlgParams& cfg) {
    QWidget* owner = cfg.owner ? cfg.owner : QApplication::activeWindow();
    auto* dlg = new TucFileViewDlg(owner);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setup(cfg);
    dlg->fill(text);
    dlg->fitHeight();
    showOver(*dlg, owner);
    return dlg;
}

}  // namespace trevix
