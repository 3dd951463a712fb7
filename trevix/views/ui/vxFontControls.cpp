#include "trevix/views/ui/vxFontControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStylePainter>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/vxToolbarSteps.h"

namespace trevix {

std::function<bool(double&, bool)> TfontControls::fontSizeDialog;
TfontControls::TsymbolDialog TfontControls::symbolDialog;
std::function<void(QWidget&, TvxFont&)> TfontControls::fontLineDialog;
TfontControls::TsymbolButtonsMaker TfontControls::symbolButtonsMaker;
std::string TfontControls::textColorFolder;
std::string TfontControls::backColorFolder;

namespace {

const QString prefFontText = QStringLiteral("Pref. Font");

QString preferredFontName() {
    return vx && vx->preferredFont ? QString::fromStdString(vx->preferredFont->name) : QString();
}

TvxToolBarBtn* fontToolButton(QWidget* parent, const char* caption, const char* hint) {
    auto* b = new TvxToolBarBtn(parent);
    b->setText(QString::fromUtf8(caption));
    b->setHint(QString::fromUtf8(hint));
    b->resize(24, 22);
    b->fitToText();
    b->resize(std::max(24, b->width()), 22);
    return b;
}

TColor buttonColorOf(Tcolor32 argb) { return argbToColor(argb); }

// The first "*.txt" file of the folder's sub-folder; empty when there is none.
std::string firstUserButtonFile(const std::string& folder, const char* subFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (folder.empty()) return {};
    const fs::path dir = fs::path(folder) / subFolder;
    if (!fs::is_directory(dir, ec)) return {};
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    if (files.empty()) return {};
    return std::min_element(files.begin(), files.end())->string();
}

}  // namespace

// ---- the font-name box ---------------------------------------------------------------------------

TfontNameBox::TfontNameBox(QWidget* parent, TfontControls& controls) : QComboBox(parent), controls_(controls) {
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(QStringLiteral("Times New Roman xxxxx")) + 3;
    resize(w, std::max(22, fm.height() + 3));
    setMaxVisibleItems(14);
    view()->setMinimumWidth(int(w * 1.4));
    setHint(*this, QStringLiteral("Font"));
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        controls_.chooseFontName(itemData(index).toString());
    });
}

void TfontNameBox::setHint(QWidget& w, const QString& hint) { w.setToolTip(hint); }

void TfontNameBox::fillNames() {
    if (count() > 0) return;
    // The families as fontconfig names them, each once: the toolkit's own list repeats a family
    // per foundry and tags the copies ("C059 [UKWN]").
    if (!installedFonts) fillInstalledFonts(installedFonts);
    QStringList names;
    for (int32_t i = 0; i < installedFonts->count(); ++i) names.append(QString::fromStdString((*installedFonts)[i].name));
    const QString preferred = preferredFontName();
    if (!preferred.isEmpty() && !names.contains(preferred)) names.append(preferred);
    names.sort(Qt::CaseInsensitive);
    for (const QString& n : names) addItem(n, n);
    for (int i = 0; i < count(); ++i) setItemText(i, displayText(i, true));
}

QString TfontNameBox::displayText(int index, bool inList) const {
    const QString name = itemData(index).toString();
    if (name.isEmpty() || name != preferredFontName()) return name;
    return inList ? name + QStringLiteral(" (") + prefFontText + QStringLiteral(")") : prefFontText;
}

void TfontNameBox::selectName(const QString& name) {
    int i = findData(name);
    if (i < 0) {
        addItem(name, name);
        i = count() - 1;
        setItemText(i, displayText(i, true));
    }
    setCurrentIndex(i);
    update();
}

void TfontNameBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.setPen(palette().color(QPalette::Text));
    if (currentIndex() >= 0)
        p.drawText(field.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, displayText(currentIndex(), false));
    // The panel font's size at the right edge.
    const QString size = QStringLiteral(" (%1)").arg(controls_.panelFont().sizePt());
    const int w = fontMetrics().horizontalAdvance(size) + 3;
    const QRect r(field.right() - w, field.top(), w, field.height());
    p.fillRect(r, palette().color(QPalette::Base));
    p.drawText(r.adjusted(0, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, size);
}

void TfontNameBox::keyPressEvent(QKeyEvent* event) {
    controls_.markKeyboard();
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        QWidget* next = event->key() == Qt::Key_Left ? findPrevTabControl(parentWidget(), this)
                                                     : findNextTabControl(parentWidget(), this);
        if (next) next->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- the font style bar --------------------------------------------------------------------------

TfontStylePanel::TfontStylePanel(QWidget* toolbar, TfontControls& controls)
    : QWidget(toolbar->parentWidget()), owner_(controls) {
    setAutoFillBackground(true);
    setPalette(toolbar->palette());
    setToolTip(QStringLiteral("Close Stylebar:  Esc or mouse-wheel on text."));
    setGeometry(toolbar->geometry());
    struct Tspec {
        int glyph;
        const char* hint;
    };
    static const Tspec specs[count] = {{25329, "Bold"},      {25330, "Italic"},    {25331, "Superscript"},
                                       {25332, "Subscript"}, {25333, "Underline"}, {0, "Underline Color"},
                                       {25348, "Line-through"}};
    int x = 5;
    for (int c = 0; c < count; ++c) {
        TvxButton* b;
        if (c == underlineColor) {
            auto* colorBtn = new TvxColorBtn(this);
            colorBtn->picksOnClick = false;
            colorBtn->resize(controls_[underline]->size());
            b = colorBtn;
        } else {
            auto* t = new TvxToolBarBtn(this);
            t->setGlyphFromResource(specs[c].glyph, 1);
            if (t->glyph().isNull()) t->setText(QString::fromUtf8(specs[c].hint).left(2));
            if (t->width() < 24 || t->height() < 22) t->resize(std::max(24, t->width()), 22);
            t->makeToggle();
            b = t;
        }
        b->setHint(QString::fromUtf8(specs[c].hint));
        b->setObjectName(QString::fromUtf8(specs[c].hint));
        b->move(x, 3);
        x += b->width();
        b->installEventFilter(this);
        controls_[c] = b;
        QObject::connect(b, &QAbstractButton::clicked, this, [this, c] { owner_.styleAction(Tcontrol(c)); });
    }
    if (TvxColorBtnUser1* part = underlineColorBtn()->user1())
        part->onColorChange = [this, part](bool) { owner_.underlineColorChosen(part->color); };
}

TvxColorBtn* TfontStylePanel::underlineColorBtn() const { return static_cast<TvxColorBtn*>(controls_[underlineColor]); }

void TfontStylePanel::close() {
    if (isHidden()) return;
    hide();
    if (owner_.styleBar_ == this) owner_.styleBar_ = nullptr;
    if (owner_.host_.releaseStyleBar) owner_.host_.releaseStyleBar(this);
}

bool TfontStylePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Losing the focus to another control of the window closes the bar; menus and dialogs
        // opened from it do not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* now = QApplication::focusWidget();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && now && now != this &&
            !isAncestorOf(now) && now->window() == window())
            close();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        owner_.back();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfontStylePanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        owner_.back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- TfontControls -------------------------------------------------------------------------------

TfontControls::TfontControls(QWidget& toolbar, TvxFont& panelFont, TfontControlsHost host)
    : toolbar_(toolbar), font_(panelFont), host_(std::move(host)) {
    fontNameBox = new TfontNameBox(&toolbar, *this);
    fontNameBox->fillNames();
    largerBtn = fontToolButton(&toolbar, "A+", "Larger. Right-Click-Dialog");
    smallerBtn = fontToolButton(&toolbar, "A-", "Smaller. Right-Click-Dialog");
    styleBtn = fontToolButton(&toolbar, "B/U", "Font Style");
    fontColorBtn = new TvxFontColorBtn(&toolbar);
    fontColorBtn->setHint(QStringLiteral("Fontcolor. Right-Click-History"));
    fontColorBtn->resize(24, 22);
    fontColorBtn->fitWidth();
    backColorBtn = new TvxColorBtn(&toolbar);
    backColorBtn->setHint(QStringLiteral("Background Color. Right-Click-History"));
    backColorBtn->resize(24, 22);
    textureBtn = fontToolButton(&toolbar, "Tx", "Texture");
    symbolBtn = fontToolButton(&toolbar, "Sy", "Symbol");

    TvxColorBtnUser1& fc = *fontColorBtn->user1();
    fc.color = buttonColorOf(0xFF000000);
    fc.canPick = [this](bool& allow) { allow = fontColorMayPick(); };
    fc.onColorChange = [this](bool) { fontColorPicked(); };
    TvxColorBtnUser1& bc = *backColorBtn->user1();
    bc.color = clNone;
    bc.noColorAllowed = true;
    bc.canPick = [this](bool& allow) { allow = backColorMayPick(); };
    bc.onColorChange = [this](bool) { backColorPicked(); };

    const auto onClick = [](QAbstractButton* b, auto&& f) { QObject::connect(b, &QAbstractButton::clicked, b, f); };
    onClick(largerBtn, [this] { stepSize(true, largerBtn->pressedByMouse()); });
    onClick(smallerBtn, [this] { stepSize(false, smallerBtn->pressedByMouse()); });
    onClick(styleBtn, [this] { openStyleBar(); });
    onClick(textureBtn, [this] { chooseTexture(); });
    onClick(symbolBtn, [this] { chooseSymbol(); });
    for (TvxToolBarBtn* b : {largerBtn, smallerBtn}) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, b, [this](const QPoint&) { openSizeDialog(); });
    }
}

TfontControls::~TfontControls() {
    delete styleBar_;
    for (QWidget* w : std::initializer_list<QWidget*>{fontNameBox, largerBtn, smallerBtn, styleBtn, fontColorBtn,
                                                      backColorBtn, textureBtn, symbolBtn})
        delete w;
    for (TvxColorBtn* b : userColorBtns) delete b;
    for (QWidget* b : userSymbolBtns) delete b;
}

void TfontControls::markKeyboard() {
    if (host_.setKeyboardNavigation) host_.setKeyboardNavigation();
}

TSL* TfontControls::accepting(int32_t kind) {
    TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr;
    if (s && s->acceptsKind(kind)) return s;
    back();
    return nullptr;
}

// ---- showing a font ------------------------------------------------------------------------------

void TfontControls::setPanelFont(const TvxFont& font, uint8_t state) {
    fontState = state;
    if (font.equals(&font_) && bc().colorSource.empty()) return;
    setFontName(font.name, state);
    setTextColor(font.color, std::string(), state);
    copyFontStyle(font, state);
    setBaseline(font.baselineShift, state);
    setBackColor(font.background, std::string(), state, std::string());
    font_.setSize(font.getSize());
    fontNameBox->update();
}

void TfontControls::setFontName(const std::string& name, uint8_t state) {
    fontState = state;
    font_.setName(name);
    fontNameBox->selectName(QString::fromStdString(name));
}

void TfontControls::setTextColor(Tcolor32 color, const std::string& name, uint8_t state) {
    fontState = state;
    font_.color = color;
    TvxColorBtnUser1& fc = *fontColorBtn->user1();
    fc.setColor(buttonColorOf(color), name, fc.colorSource);
    fc.addCurrentToRecent();
}

void TfontControls::setBackColor(Tcolor32 color, const std::string& name, uint8_t state, const std::string& folder) {
    fontState = state;
    font_.background = color;
    TvxColorBtnUser1& b = bc();
    b.setColor(buttonColorOf(color), name, folder);
    b.addCurrentToRecent();
}

void TfontControls::setBaseline(int16_t shift, uint8_t state) {
    fontState = state;
    font_.baselineShift = shift;
}

void TfontControls::setFontSizePt(double points, uint8_t state) {
    fontState = state;
    font_.setSizePt(points);
    fontNameBox->update();
}

void TfontControls::copyFontStyle(const TvxFont& font, uint8_t state) {
    fontState = state;
    font_.copyDecoration(font);
}

void TfontControls::setStyleBit(int bit, uint8_t state) {
    fontState = state;
    font_.style |= uint8_t(1u << bit);
}

void TfontControls::clearStyleBit(int bit, uint8_t state) {
    fontState = state;
    font_.style &= uint8_t(~(1u << bit));
    if (bit == 2) font_.underlineKind = 0, font_.underlineColor = 0;
    if (bit == 3) font_.lineThroughKind = 0;
    if (bit == 4) font_.overlineKind = 0;
}

void TfontControls::setUnderline(uint8_t kind, Tcolor32 color, uint8_t state) {
    fontState = state;
    font_.setUnderline(kind, color);
    if (styleBar_) styleBar_->underlineColorBtn()->user1()->setColor(buttonColorOf(color), std::string(), std::string());
}

void TfontControls::setLineThrough(uint8_t data, uint8_t state) {
    fontState = state;
    font_.setLineThrough(data);
}

void TfontControls::toggleSuperscript(uint8_t state) {
    fontState = state;
    font_.toggleSuperscript();
}

void TfontControls::toggleSubscript(uint8_t state) {
    fontState = state;
    font_.toggleSubscript();
}

bool TfontControls::growFont(uint8_t state) { return stepFont(true, state); }

bool TfontControls::shrinkFont(uint8_t state) { return stepFont(false, state); }

bool TfontControls::stepFont(bool larger, uint8_t state) {
    fontState = state;
    double factor = 0, points = 0;
    const bool changed = stepFontSizePt(font_, larger, factor, points);
    fontNameBox->update();
    return changed;
}

bool TfontControls::fontKey(char16_t c, uint8_t state) {
    if (c == u'+') return growFont(state);
    if (c == u'-') return shrinkFont(state);
    return false;
}

bool TfontControls::fontKeyToSignal(char16_t c, TSL& signal) {
    if (c != u'+' && c != u'-') return false;
    double factor = 0, points = 0;
    if (!stepFontSizePt(font_, c == u'+', factor, points)) return false;
    fontNameBox->update();
    signal.setFontSize(points, factor);
    return true;
}

// ---- the controls' actions -----------------------------------------------------------------------

void TfontControls::chooseFontName(const QString& name) {
    setFontName(name.toStdString(), 0);
    if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendFontName(name.toStdString());
    if (!host_.keyboardNavigation || !host_.keyboardNavigation()) back();
}

void TfontControls::stepSize(bool larger, bool byMouse) {
    TSL* s = accepting(TSL::kindSize);
    if (!s) return;
    double factor = 0, points = 0;
    if (stepFontSizePt(font_, larger, factor, points)) {
        fontState = 0;
        fontNameBox->update();
        s->sendFontSize(points, factor);
    }
    if (byMouse) back();
}

void TfontControls::openSizeDialog() {
    if (!fontSizeDialog) return;
    double points = font_.sizePtF();
    if (!fontSizeDialog(points, false)) return;
    font_.setSizePt(points);
    fontNameBox->update();
    if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendFontSize(points, -1);
}

bool TfontControls::fontColorMayPick() {
    TSL* s = accepting(TSL::kindColor);
    if (!s) return false;
    TvxColorBtnUser1& fc = *fontColorBtn->user1();
    if (fc.colorSource.empty()) fc.colorSource = textColorFolder;
    if (host_.clearStatus) host_.clearStatus();
    return true;
}

void TfontControls::fontColorPicked() {
    TvxColorBtnUser1& fc = *fontColorBtn->user1();
    if (!fc.colorSource.empty()) textColorFolder = fc.colorSource;
    font_.color = colorToArgb(fc.color);
    fontState = 0;
    if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendColor(font_.color);
    back();
}

bool TfontControls::backColorMayPick() {
    TSL* s = accepting(TSL::kindBackground);
    if (!s) return false;
    TvxColorBtnUser1& b = bc();
    if (b.colorSource.empty()) b.colorSource = backColorFolder;
    if (host_.clearStatus) host_.clearStatus();
    return true;
}

void TfontControls::backColorPicked() {
    TvxColorBtnUser1& b = bc();
    if (!b.colorSource.empty()) backColorFolder = b.colorSource;
    font_.background = colorToArgb(b.color);
    fontState = 0;
    if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendBackground(font_.background, b.colorLabel);
    back();
}

void TfontControls::chooseTexture() {
    if (host_.clearStatus) host_.clearStatus();
    // "No texture" sends an empty name, which takes the texture away.
    if (const std::optional<std::string> name = vx ? vx->pickTexture() : std::nullopt)
        if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendText(*name);
    back();
}

void TfontControls::chooseSymbol() {
    if (host_.clearStatus) host_.clearStatus();
    TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr;
    if (s && symbolDialog.makeWorkingSymbol && symbolDialog.run) {
        std::unique_ptr<TObject> working = symbolDialog.makeWorkingSymbol();
        // The target writes its current symbol into the working one, so the dialog starts with it.
        s->sendObjectKind9(working.get());
        if (TObject* chosen = symbolDialog.run(*working)) s->sendObjectKind8(chosen);
    }
    back();
}

void TfontControls::addUserColorButtons(const std::string& colorsFolder) {
    const std::string file = firstUserButtonFile(colorsFolder, "userColorButtons");
    if (file.empty()) return;
    TvxColorList colors;
    loadColorFile(colors, file);
    for (int32_t i = 0; i < colors.count(); ++i) {
        auto* b = new TvxColorBtn(&toolbar_);
        b->setProperty("tag", userColorTag);
        b->picksOnClick = false;
        b->resize(22, 22);
        b->setHint(QStringLiteral("User-Color"));
        TvxColorBtnUser1& part = *b->user1();
        part.maxRecent = 0;
        part.color = argbToColor(colorAt(colors, i));
        QObject::connect(b, &QAbstractButton::clicked, b, [this, b] {
            font_.background = colorToArgb(b->user1()->color);
            fontState = 0;
            if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendBackground(font_.background, {});
            if (b->pressedByMouse()) back();
        });
        userColorBtns.push_back(b);
    }
}

void TfontControls::addUserSymbolButtons(const std::string& symbolsFolder) {
    const std::string file = firstUserButtonFile(symbolsFolder, "userSymbolButtons");
    if (file.empty() || !symbolButtonsMaker) return;
    const auto send = [this](TObject* symbol, bool byMouse) {
        if (TSL* s = host_.focusSignal ? host_.focusSignal() : nullptr) s->sendObjectKind8(symbol);
        if (byMouse) back();
    };
    for (QWidget* b : symbolButtonsMaker(toolbar_, file, send)) {
        b->setProperty("tag", userSymbolTag);
        b->setToolTip(QStringLiteral("User-Symbol"));
        userSymbolBtns.push_back(b);
    }
}

TvxColorBtnUser1& TfontControls::bc() { return *backColorBtn->user1(); }

// ---- the style bar -------------------------------------------------------------------------------

void TfontControls::openStyleBar() {
    if (styleBar_ && styleBar_->isVisible()) return;
    styleBar_ = new TfontStylePanel(&toolbar_, *this);
    showStyleState();
    styleBar_->show();
    styleBar_->raise();
    styleBar_->control(TfontStylePanel::bold)->setFocus(Qt::OtherFocusReason);
}

void TfontControls::closeStyleBar() {
    if (styleBar_) styleBar_->close();
}

void TfontControls::showStyleState() {
    if (!styleBar_) return;
    TfontStylePanel& bar = *styleBar_;
    bar.control(TfontStylePanel::bold)->setDown(font_.isBold());
    bar.control(TfontStylePanel::italic)->setDown(font_.isItalic());
    bar.control(TfontStylePanel::underline)->setDown(font_.hasUnderline());
    bar.control(TfontStylePanel::lineThrough)->setDown(font_.hasLineThrough());
    bar.control(TfontStylePanel::superscript)->setDown(font_.baselineShift > 0);
    bar.control(TfontStylePanel::subscript)->setDown(font_.baselineShift < 0);
    const bool ownColor = font_.hasUnderline() && font_.underlineKind == ukColored;
    bar.underlineColorBtn()->user1()->setColor(buttonColorOf(ownColor ? font_.underlineColor : font_.color),
                                               std::string(), std::string());
}

void TfontControls::styleAction(TfontStylePanel::Tcontrol c) {
    if (!styleBar_) return;
    TfontStylePanel& bar = *styleBar_;
    const bool down = bar.control(c)->down();
    TSL* s = nullptr;
    switch (c) {
        case TfontStylePanel::bold:
        case TfontStylePanel::italic:
            if (!(s = accepting(c == TfontStylePanel::bold ? 1 : 2))) break;
            down ? setStyleBit(c == TfontStylePanel::bold ? 0 : 1, 0) : clearStyleBit(c == TfontStylePanel::bold ? 0 : 1, 0);
            c == TfontStylePanel::bold ? s->sendBold(font_.style) : s->sendItalic(font_.style);
            break;
        case TfontStylePanel::underline:
            if (!(s = accepting(3))) break;
            down ? setUnderline(0, font_.color, 0) : clearStyleBit(2, 0);
            s->sendUnderline(font_.style, font_.underlineKind, font_.underlineColor);
            break;
        case TfontStylePanel::lineThrough:
            if (!(s = accepting(425))) break;
            down ? setLineThrough(0, 0) : clearStyleBit(3, 0);
            s->sendLineThrough(font_.style, font_.lineThroughKind);
            break;
        case TfontStylePanel::superscript:
        case TfontStylePanel::subscript: {
            if (!(s = accepting(4))) break;
            const bool super = c == TfontStylePanel::superscript;
            TvxButton* other = bar.control(super ? TfontStylePanel::subscript : TfontStylePanel::superscript);
            if (down) other->setDown(false);
            const bool fontHas = super ? font_.baselineShift > 0 : font_.baselineShift < 0;
            if (fontHas != down) super ? toggleSuperscript(0) : toggleSubscript(0);
            s->sendBaselineShift(font_.baselineShift);
            break;
        }
        case TfontStylePanel::underlineColor:
            if (!(s = accepting(592))) break;
            if (fontLineDialog) fontLineDialog(*toolbar_.window(), font_);
            if (styleBar_) {
                const Tcolor32 shown = font_.underlineKind == ukColored ? font_.underlineColor : font_.color;
                styleBar_->underlineColorBtn()->user1()->setColor(buttonColorOf(shown), std::string(), std::string());
            }
            s->sendUnderline(font_.style, font_.underlineKind, font_.underlineColor);
            break;
        default: break;
    }
    // A refused change leaves the buttons showing the font as it is.
    if (!s) showStyleState();
}

void TfontControls::underlineColorChosen(TColor c) {
    TSL* s = accepting(592);
    if (!s) return;
    const Tcolor32 argb = colorToArgb(c);
    setUnderline(argb != font_.color ? ukColored : 0, argb, 0);
    s->sendUnderline(font_.style, font_.underlineKind, font_.underlineColor);
}

// ---- the zoom control ----------------------------------------------------------------------------

TzoomPanel::TzoomPanel(QWidget& parent, std::function<double()> focusZoom, std::function<double(double)> setFocusZoom,
                       std::function<double()> defaultZoom)
    : combo_(new QComboBox(&parent)),
      focusZoom_(std::move(focusZoom)),
      setFocusZoom_(std::move(setFocusZoom)),
      defaultZoom_(std::move(defaultZoom)) {
    combo_->setEditable(true);
    combo_->resize(3 * 22, 22);
    combo_->hide();
    QObject::connect(combo_->lineEdit(), &QLineEdit::returnPressed, combo_, [this] { apply(); });
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int) { apply(); });
}

TzoomPanel::~TzoomPanel() { delete combo_; }

void TzoomPanel::refresh() {
    if (focusZoom_) combo_->setEditText(QString::fromStdString(zoomPercentText(focusZoom_())));
}

bool TzoomPanel::step(bool zoomIn) {
    refresh();
    double percent = 0, next = 0;
    if (!parseZoomPercent(combo_->currentText().toStdString(), percent)) return false;
    if (!zoomStepPercent(percent, zoomIn, defaultZoom_ ? defaultZoom_() : 1.0, next)) return false;
    combo_->setEditText(QString::fromStdString(floatToStrGeneral(next)));
    apply();
    return true;
}

void TzoomPanel::apply() {
    double percent = 0;
    if (!parseZoomPercent(combo_->currentText().toStdString(), percent)) {
        refresh();
        if (!parseZoomPercent(combo_->currentText().toStdString(), percent)) return;
    }
    if (!setFocusZoom_) return;
    const double zoom = percent / 100;
    const double taken = setFocusZoom_(zoom);
    if (taken != zoom) combo_->setEditText(QString::fromStdString(zoomPercentText(taken)));
}

}  // namespace trevix
