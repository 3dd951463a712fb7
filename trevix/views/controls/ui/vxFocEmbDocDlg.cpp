#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"

namespace trevix {

namespace {

// The font style menu: each item shows a check mark from the caret's font.
class TfontStylePop : public TvxPop {
public:
    explicit TfontStylePop(TfocEmbDocDlg& dlg) : dlg_(dlg) {}
    void rebuild() {
        const TColor back = argbToColor(themeWhite);
        if (!menu()) {
            addItemShortcut(nullptr, "Bold", "Ctrl+B", 0, back);
            addItemShortcut(nullptr, "Italic", "Ctrl+I", 1, back);
            addItemShortcut(nullptr, "Underline", "Ctrl+U", 2, back);
            addItemShortcut(nullptr, "Superscript", "Ctrl+H", 3, back);
            addItemShortcut(nullptr, "Subscript", "Ctrl+L", 4, back);
            addItem(nullptr, "Line-through", 5, back);
        }
        const std::unique_ptr<TvxFont> f = dlg_.editBox->alpha().currentFont();
        const bool marks[] = {f->isBold(), f->isItalic(), f->hasUnderline(), f->baselineShift > 0,
                              f->baselineShift < 0, f->hasLineThrough()};
        for (int32_t i = 0; i < menu()->count(); ++i) menu()->item(i)->checkMark = marks[i];
    }

protected:
    void doCommand(TvxMenuItem* item) override {
        TalphaBoxUser1& box = dlg_.editBox->alpha();
        switch (item->tag) {
        case 0: box.toggleBold(); break;
        case 1: box.toggleItalic(); break;
        case 2: box.toggleUnderline(); break;
        case 3: box.toggleSuperscript(); break;
        case 4: box.toggleSubscript(); break;
        case 5: box.toggleLineThrough(); break;
        default: break;
        }
        dlg_.editBox->setFocus();
    }

private:
    TfocEmbDocDlg& dlg_;
};

}  // namespace

TfocEmbDocDlg::TfocEmbDocDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Main Alpha Box"));
    resize(498, 323);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    topPanel = new TvxTopPanel(this);
    topPanel->setFixedHeight(39);
    layout->addWidget(topPanel);
    editBox = new TmasterAlphaBox(this);
    editBox->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(editBox, 1);
    TmasterAlphaBoxUser1& master = editBox->master();
    master.showFont = [this](const TvxFont& font) { showFont(font); };
    master.updatePastFuture = [this](const TalphaBoxSL& signal) {
        if (pastBtn) pastBtn->setEnabled(signal.pastEnabled);
        if (futureBtn) futureBtn->setEnabled(signal.futureEnabled);
    };
    setEvents();
}

TfocEmbDocDlg::~TfocEmbDocDlg() {
    // The box reports font changes to the dialog while it goes.
    editBox->master().showFont = nullptr;
    editBox->master().updatePastFuture = nullptr;
}

void TfocEmbDocDlg::setEvents() {
    TvxDlg::setEvents();
    // Escape closes the window as its close button does; the text is kept on the way.
    closeOnEscape = true;
}

void TfocEmbDocDlg::buildToolBar() {
    if (zoomInBtn) return;
    const auto button = [this](int glyph, const char* hint) {
        auto* b = new TvxSpacedBtn(topPanel);
        b->setGlyphFromResource(glyph, 1);
        const QString h = QString::fromUtf8(hint);
        b->setToolTip(h.section(QLatin1Char('|'), -1));
        b->setStatusTip(h.section(QLatin1Char('|'), 0, 0));
        b->resize(25, 25);
        return b;
    };
    zoomInBtn = button(25327, "Zoom");
    connect(zoomInBtn, &QAbstractButton::clicked, this, [this] { zoomIn(); });
    zoomOutBtn = button(25328, "Zoom");
    connect(zoomOutBtn, &QAbstractButton::clicked, this, [this] { zoomOut(); });
    saveBtn = button(25308, "Save now");
    connect(saveBtn, &QAbstractButton::clicked, this, [this] {
        saveText();
        if (doc && doc->save() && onSaved) onSaved();
        editBox->setFocus();
    });
    fontCombo = new QComboBox(topPanel);
    if (auto* sys = dynamic_cast<Tvx*>(&vxSys())) {
        TqtComboList list(*fontCombo);
        sys->fillFontList(list, TalphaBoxUser1::boxFontName());
    }
    fontCombo->setMinimumContentsLength(0);
    fontCombo->resize(QFontMetrics(fontCombo->font()).horizontalAdvance(QStringLiteral("Times New Roman xxxxxxx")) + 3 + 24,
                      fontCombo->sizeHint().height());
    connect(fontCombo, &QComboBox::activated, this, [this](int index) {
        editBox->alpha().applyFontName(fontCombo->itemText(index).toStdString());
        editBox->setFocus();
    });
    fontCombo->installEventFilter(this);
    largerBtn = button(25309, "Larger|Larger Font. Right-Click-Dialog");
    connect(largerBtn, &QAbstractButton::clicked, this, [this] {
        editBox->alpha().growFont();
        editBox->setFocus();
    });
    smallerBtn = button(25310, "Smaller|Smaller Font. Right-Click-Dialog");
    connect(smallerBtn, &QAbstractButton::clicked, this, [this] {
        editBox->alpha().shrinkFont();
        editBox->setFocus();
    });
    // A right press on either asks for the size.
    largerBtn->installEventFilter(this);
    smallerBtn->installEventFilter(this);
    styleBtn = button(25311, "Fontstyle");
    connect(styleBtn, &QAbstractButton::clicked, this, [this] {
        if (!stylePop_) stylePop_ = std::make_unique<TfontStylePop>(*this);
        static_cast<TfontStylePop&>(*stylePop_).rebuild();
        stylePop_->popUp(styleBtn, 0, styleBtn->height() - 1);
    });
    // A picked colour goes to the box through apply, and the box takes the keys again.
    const auto colorButton = [this](TvxColorBtn* btn, const QString& tip, void (TalphaBoxUser1::*apply)(Tcolor32)) {
        btn->setToolTip(tip);
        if (TvxColorBtnUser1* u = btn->user1())
            u->onColorChange = [this, u, apply](bool changed) {
                if (!changed) return;
                (editBox->alpha().*apply)(colorToArgb(u->color));
                editBox->setFocus();
            };
        return btn;
    };
    fontColorBtn = colorButton(new TvxFontColorBtn(topPanel), QStringLiteral("Fontcolor. Right-Click-History"),
                               &TalphaBoxUser1::applyFontColor);
    backColorBtn = colorButton(new TvxColorBtn(topPanel), QStringLiteral("Color. Right-Click-History"),
                               &TalphaBoxUser1::applyBackColor);
    pastBtn = button(25334, "Go into Past");
    connect(pastBtn, &QAbstractButton::clicked, this, [this] {
        editBox->alpha().signal->undo();
        editBox->setFocus();
    });
    futureBtn = button(25335, "Go into Future");
    connect(futureBtn, &QAbstractButton::clicked, this, [this] {
        editBox->alpha().signal->redo();
        editBox->setFocus();
    });
    firstShowBox = new TvxCheckBox(topPanel);
    firstShowBox->setToolTip(QStringLiteral("1st Show"));
    firstShowBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (!doc || !doc->viewCfg) return;
        if (on)
            doc->viewCfg->firstByte |= TvxViewCfg::mainTextFirst;
        else
            doc->viewCfg->firstByte &= uint8_t(~TvxViewCfg::mainTextFirst);
        doc->markChanged();
    };
    helpBtn = new TvxHelpBtn(topPanel);
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->addHelpText(129);

    // One row: every control as tall as the tallest, placed from the left with small gaps.
    QWidget* row[] = {zoomInBtn, zoomOutBtn, saveBtn,  fontCombo,  largerBtn,    smallerBtn, styleBtn,
                      fontColorBtn, backColorBtn, pastBtn, futureBtn, firstShowBox};
    int tallest = 0;
    for (QWidget* w : row) tallest = std::max(tallest, w->height());
    int left = 1;
    for (QWidget* w : row) {
        if (w == firstShowBox) left += 9;
        // The check box has room for its hint, which it shows as its caption while it has the
        // focus.
        const int width = w == firstShowBox
                              ? QFontMetrics(firstShowBox->font()).horizontalAdvance(firstShowBox->toolTip()) + tallest + 6
                              : w->width();
        w->setGeometry(left, 3, width, tallest);
        left = w->geometry().right() + 2;
    }
    helpBtn->resize(tallest, tallest);
    topPanel->setFixedHeight(tallest + 6);
    // The window is at least as wide as its tool bar with the help button, which then covers
    // none of the other controls.
    setMinimumWidth(firstShowBox->geometry().right() + 10 + helpBtn->width() + 10);
    for (QWidget* w : topPanel->findChildren<QWidget*>()) w->installEventFilter(this);
    editBox->installEventFilter(this);
}

void TfocEmbDocDlg::placeHelpButton() {
    if (!helpBtn || !firstShowBox) return;
    const int right = std::min(width(), firstShowBox->geometry().right() + 10 + helpBtn->width() + 10);
    helpBtn->move(std::max(0, right - 10 - helpBtn->width()), 3);
    helpBtn->setVisible(width() > 300 && helpBtn->isVisibleTo(topPanel));
}

void TfocEmbDocDlg::open(Tfocus* d) {
    if (!d) return;
    doc = d;
    buildToolBar();
    placeHelpButton();
    // The editors' tool-bar colour of the settings, the same the settings dialog paints open
    // editors with.
    QPalette p = topPanel->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(colorToArgb(uiBackground2) | 0xFF000000));
    topPanel->setPalette(p);
    topPanel->setAutoFillBackground(true);
    doc->noteToEditor(*editBox);
    editBox->format();
    editBox->alpha().setZoom(editBox->alpha().zoom(), true);
    const bool readOnly = doc->isReadOnly();
    for (QWidget* w : std::initializer_list<QWidget*>{saveBtn, fontCombo, largerBtn, smallerBtn, styleBtn, fontColorBtn,
                                                      backColorBtn})
        w->setEnabled(!readOnly);
    pastBtn->setEnabled(false);
    futureBtn->setEnabled(false);
    firstShowBox->setCheckedSilently(doc->viewCfg && (doc->viewCfg->firstByte & TvxViewCfg::mainTextFirst));
    editBox->master().fontChanged();
    closeResult = 0;
}

void TfocEmbDocDlg::saveText() {
    if (!doc || !editBox->document()->isModified()) return;
    doc->noteFromEditor(*editBox);
    doc->markChanged();
    editBox->document()->setModified(false);
}

void TfocEmbDocDlg::closeWith(int32_t result) {
    closeResult = result;
    close();
}

void TfocEmbDocDlg::showFont(const TvxFont& font) {
    if (!fontCombo) return;
    const QString name = QString::fromStdString(font.name);
    int index = fontCombo->findText(name);
    if (index < 0) {
        fontCombo->addItem(name);
        index = fontCombo->count() - 1;
    }
    const QSignalBlocker block(fontCombo);
    fontCombo->setCurrentIndex(index);
    fontCombo->setProperty("vxTag", font.sizePt());
    fontCombo->update();
    // Each new colour goes to the front of its button's recent colours.
    if (TvxColorBtnUser1* u = backColorBtn->user1(); u && u->color != argbToColor(font.background))
        u->setColor(argbToColor(font.background), {}, {});
    if (TvxColorBtnUser1* u = fontColorBtn->user1(); u && u->color != argbToColor(font.color))
        u->setColor(argbToColor(font.color), {}, {});
}

void TfocEmbDocDlg::zoomIn() {
    TalphaBoxUser1& box = editBox->alpha();
    box.setZoom(box.zoom() + 0.1, true);
    editBox->setFocus();
}

void TfocEmbDocDlg::zoomOut() {
    TalphaBoxUser1& box = editBox->alpha();
    if (box.zoom() > 0.2 + 1e-9) box.setZoom(box.zoom() - 0.1, true);
    editBox->setFocus();
}

bool TfocEmbDocDlg::functionKey(QKeyEvent* k, QObject* target) {
    const bool plain = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (k->key()) {
    case Qt::Key_F1:
        if (!plain || !helpBtn) return false;
        helpBtn->setVisible(!helpBtn->isVisible());
        return true;
    case Qt::Key_F10:
        if (!plain) return false;
        if (editBox->hasFocus() && firstShowBox)
            firstShowBox->setFocus(Qt::ShortcutFocusReason);
        else
            editBox->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_F4:
        // F4 in the font list is the list's own key (a key goes to the widget with the focus).
        if (!plain) return false;
        if (fontCombo) {
            auto* w = qobject_cast<QWidget*>(target);
            if (fontCombo->hasFocus() || (w && (w == fontCombo || fontCombo->isAncestorOf(w)))) return false;
        }
        closeWith(1);
        return true;
    case Qt::Key_R:
        if (k->modifiers() != Qt::ControlModifier) return false;
        closeWith(2);
        return true;
    default: return false;
    }
}

bool TfocEmbDocDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && functionKey(static_cast<QKeyEvent*>(event), watched)) return true;
    if ((watched == largerBtn || watched == smallerBtn) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        askFontSize();
        return true;
    }
    if (watched == fontCombo && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
            focusNextPrevChild(k->key() == Qt::Key_Right);
            return true;
        }
    }
    if (watched == firstShowBox && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        firstShowBox->setText(event->type() == QEvent::FocusIn ? QStringLiteral("1st Show") : QString());
    return TvxDlg::eventFilter(watched, event);
}

void TfocEmbDocDlg::askFontSize() {
    if (!fontSizeDialog() || !editBox || !largerBtn->isEnabled()) return;
    double points = editBox->alpha().currentFont()->sizePtF();
    if (fontSizeDialog()(points)) editBox->alpha().applyFontSize(std::round(points));
    editBox->setFocus();
}

std::function<bool(double&)>& TfocEmbDocDlg::fontSizeDialog() {
    static std::function<bool(double&)> ask;
    return ask;
}

void TfocEmbDocDlg::closeEvent(QCloseEvent* event) {
    if (onClosed) onClosed(*this);
    TvxDlg::closeEvent(event);
}

void TfocEmbDocDlg::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    placeHelpButton();
}

TfocEmbDocDlg* shownMainTextEditor(const QWidget* window) {
    if (!window) return nullptr;
    // The editor has no meta-object of its own, so findChild would take any dialog for it.
    for (QObject* child : window->children())
        if (auto* dlg = dynamic_cast<TfocEmbDocDlg*>(child); dlg && dlg->isVisible()) return dlg;
    return nullptr;
}

TfocEmbDocDlg* openMainTextEditor(QWidget* window, Tfocus* doc) {
    if (!window || !doc) return nullptr;
    // One editor per window, reused while it is open.
    TfocEmbDocDlg* dlg = shownMainTextEditor(window);
    if (!dlg) {
        dlg = new TfocEmbDocDlg(window);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->onClosed = [window](TfocEmbDocDlg& d) {
            if (d.doc) {
                d.saveText();
                d.doc->save();
            }
            if (d.closeResult != 2) window->activateWindow();
        };
    }
    dlg->open(doc);
    dlg->show();
    dlg->raise();
    if (dlg->isMinimized()) dlg->showNormal();
    dlg->editBox->setFocus();
    return dlg;
}

}  // namespace trevix
