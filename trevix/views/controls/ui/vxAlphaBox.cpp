#include "trevix/views/controls/ui/vxAlphaBox.h"

#include "trevix/figures/vxObjSym.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/views/controls/ui/vxRtfRuns.h"

namespace trevix {

// ---- settings of the system object ---------------------------------------------------------------

namespace {

Tvx* alphaBoxSystem() { return dynamic_cast<Tvx*>(&vxSys()); }

}  // namespace

std::string TalphaBoxUser1::boxFontName() {
    if (Tvx* sys = alphaBoxSystem()) return sys->editorFontName;
    return TvxFont().name;
}

void TalphaBoxUser1::setBoxFontName(const std::string& name) {
    if (Tvx* sys = alphaBoxSystem()) sys->editorFontName = name;
}

void TalphaBoxUser1::setBoxZoom(double z) {
    if (Tvx* sys = alphaBoxSystem()) sys->editorZoom = z;
}

namespace {

// The alpha boxes' maximum text width in centimetres (0: the box's width). The system object
// does not store it yet, so it lasts while the program runs.
int32_t& alphaBoxWidthSetting() {
    static int32_t cm = 0;
    return cm;
}

}  // namespace

int32_t TalphaBoxUser1::boxWidthCm() { return alphaBoxWidthSetting(); }

void TalphaBoxUser1::setBoxWidthCm(int32_t cm) { alphaBoxWidthSetting() = cm; }

std::function<void(const std::string&)>& TalphaBoxUser1::informationHook() {
    static std::function<void(const std::string&)> hook = [](const std::string& text) { showInformation(text); };
    return hook;
}

std::function<bool(QWidget*, const std::u16string&, std::u16string&)>& TalphaBoxUser1::symbolHook() {
    static std::function<bool(QWidget*, const std::u16string&, std::u16string&)> hook;
    return hook;
}

// ---- the signal ----------------------------------------------------------------------------------

TalphaBoxSL::TalphaBoxSL(TalphaBox& box) : TSL(nullptr), box_(box) {}

double TalphaBoxSL::zoom() { return box_.alpha().zoom(); }

double TalphaBoxSL::setZoom(double factor) { return box_.alpha().setZoom(factor, true); }

bool TalphaBoxSL::undo() {
    box_.undo();
    return true;
}

bool TalphaBoxSL::redo() {
    box_.redo();
    return true;
}

void TalphaBoxSL::updateUndoItems(TObject* pastItem, TObject* futureItem) {
    (void)pastItem;
    (void)futureItem;
    pastEnabled = box_.document()->isUndoAvailable();
    pastHint = "Go into Past (Ctrl+Z)";
    futureEnabled = box_.document()->isRedoAvailable();
    futureHint = "Go into Future (Ctrl+Y)";
}

bool TalphaBoxSL::acceptsKind(int32_t k) { return box_.alpha().acceptsKind(k); }

void TalphaBoxSL::send() { box_.alpha().dispatch(*this); }

// ---- the popup -----------------------------------------------------------------------------------

void TalphaBoxPop::rebuild() {
    const TColor back = argbToColor(themeWhite);
    if (!menu()) {
        addTextEditItems(editCommands);
        TvxMenuItem* width = addItem(nullptr, "Max. Width", cmdMaxWidth, back);
        for (int32_t cm : {12, 15, 17, 19, 24}) addItem(width, std::to_string(cm) + " cm", cmdWidth, back)->data = cm;
        addSeparator(nullptr, back);
        addInsertSymbolItem(nullptr, cmdSymbol);
    }
    const bool readOnly = box.isReadOnly();
    enableTextEditItems(editCommands,
                        {readOnly, box.textCursor().hasSelection(), box.canPasteNow(), !box.alpha().isEmpty()},
                        [&](TvxMenuItem& item) {
                            if (item.tag == cmdMaxWidth) {
                                item.enabled = !readOnly;
                                for (int32_t k = 0; k < item.count(); ++k)
                                    item.item(k)->checkMark = item.item(k)->data == TalphaBoxUser1::boxWidthCm();
                            }
                            if (item.tag == cmdSymbol) item.enabled = !readOnly;
                        });
}

void TalphaBoxPop::runCommand(int32_t command, int32_t data) {
    TalphaBoxUser1& part = box.alpha();
    switch (command) {
    case cmdCut: box.cut(); break;
    case cmdCopy: box.copy(); break;
    case cmdPaste: box.paste(); break;
    case cmdDelete: box.textCursor().removeSelectedText(); break;
    case cmdSelectAll:
        box.selectAll();
        box.viewport()->update();
        break;
    case cmdWidth:
        TalphaBoxUser1::setBoxWidthCm(data);
        part.setMaxWidthCm(data);
        box.format();
        break;
    case cmdSymbol: {
        if (box.isReadOnly() || !TalphaBoxUser1::symbolHook()) break;
        std::u16string chosen;
        if (TalphaBoxUser1::symbolHook()(box.window(), part.selectedText().substr(0, 2), chosen)) {
            TSL& signal = *part.signal;
            signal.reset();
            signal.kind = 8;
            const QString text = QString::fromStdU16String(chosen);
            signal.text = text.toStdString();
            part.dispatch(signal);
        }
        break;
    }
    default: break;
    }
}

// ---- the behaviour part --------------------------------------------------------------------------

TalphaBoxUser1::TalphaBoxUser1(TalphaBox& box) : TvxRichViewEditUser1(box) {
    signal = std::make_unique<TalphaBoxSL>(box);
    popup = std::make_unique<TalphaBoxPop>(box);
    box.onKeyDown = [this](QKeyEvent* e) { return keyDown(e); };
    box.onContextPopup = [this](const QPoint& pos, bool) { return contextPopup(pos); };
    box.onPaste = [this](const QMimeData* source) { return paste(source); };
    QObject::connect(&box, &QTextEdit::cursorPositionChanged, &box, [this] { fontChanged(); });
    resetStyles();
}

TalphaBoxUser1::~TalphaBoxUser1() {
    control().onKeyDown = nullptr;
    control().onContextPopup = nullptr;
    control().onPaste = nullptr;
    QObject::disconnect(&control(), &QTextEdit::cursorPositionChanged, &control(), nullptr);
    QObject::disconnect(control().document(), &QTextDocument::contentsChanged, &control(), nullptr);
}

TalphaBox& TalphaBoxUser1::box() const { return static_cast<TalphaBox&>(control()); }

void TalphaBoxUser1::setUp() {
    TvxRichViewEditUser1::setUp();
    control().Options = 0x31EC25;
}

void TalphaBoxUser1::resetStyles() {
    TvxRichViewEditUser1::resetStyles();
    TRVTextStyle& s = styles().TextStyles[0];
    s.Size = 10;
    s.FontName = boxFontName();
    s.Standard = true;
}

std::unique_ptr<TvxFont> TalphaBoxUser1::currentFont() const {
    return TvxFont::createFromFontInfo(styles().TextStyles[size_t(control().currentTextStyle())]);
}

double TalphaBoxUser1::zoom() const {
    const int32_t stored = styles().TextPixelsPerInch;
    if (stored <= 0) return 1.0;
    return std::round(double(stored) / control().screenPixelsPerInch() * 10) / 10;
}

double TalphaBoxUser1::setZoom(double z, bool reformat) {
    if (std::fabs(z - zoom()) >= 0.001) {
        const int32_t screen = control().screenPixelsPerInch();
        const auto ppi = int32_t(std::lround(screen * z));
        styles().TextPixelsPerInch = ppi == screen ? 0 : ppi;
        if (reformat) control().format();
    }
    const double result = zoom();
    setBoxZoom(result);
    return result;
}

void TalphaBoxUser1::setMaxWidthCm(int32_t cm) {
    control().MaxTextWidth = std::max(200, int32_t(std::lround(control().screenPixelsPerInch() / 2.54 * cm)));
}

void TalphaBoxUser1::sendFont(std::unique_ptr<TvxFont> font, int32_t k, int32_t subKind, double factor) {
    TSL& s = *signal;
    s.reset();
    s.kind = k;
    s.subKind = subKind;
    s.sizeFactor = factor;
    s.color = font->color;
    s.font = std::move(font);
    if (s.acceptsKind(k)) s.send();
}

void TalphaBoxUser1::applyFontName(const std::string& name) {
    std::unique_ptr<TvxFont> f = currentFont();
    f->setName(name);
    signal->text = name;
    sendFont(std::move(f), 0);
}

void TalphaBoxUser1::growFont() { stepFont(true); }

void TalphaBoxUser1::shrinkFont() { stepFont(false); }

void TalphaBoxUser1::stepFont(bool larger) {
    std::unique_ptr<TvxFont> f = currentFont();
    const double old = f->sizePtF();
    if (old <= 0 || !(larger ? f->growPt() : f->shrinkPt())) return;
    const double factor = f->sizePtF() / old;
    sendFont(std::move(f), 7, TSL::noKind, factor);
}

void TalphaBoxUser1::applyFontSize(double pt) {
    sendChangedFont([=](TvxFont& f) { f.setSizePt(pt); }, 7);
}

void TalphaBoxUser1::toggleBold() {
    sendChangedFont([](TvxFont& f) { f.toggleBold(); }, 31, 1);
}

void TalphaBoxUser1::toggleItalic() {
    sendChangedFont([](TvxFont& f) { f.toggleItalic(); }, 31, 2);
}

void TalphaBoxUser1::toggleUnderline() {
    sendChangedFont([](TvxFont& f) { f.style ^= TvxFont::styleUnderline; }, 31, 3);
}

void TalphaBoxUser1::toggleLineThrough() {
    sendChangedFont([](TvxFont& f) { f.style ^= TvxFont::styleLineThrough; }, 31, 425);
}

void TalphaBoxUser1::toggleSuperscript() {
    sendChangedFont([](TvxFont& f) { f.baselineShift = f.baselineShift > 0 ? 0 : TvxFont::superscriptShift; }, 4);
}

void TalphaBoxUser1::toggleSubscript() {
    sendChangedFont([](TvxFont& f) { f.baselineShift = f.baselineShift < 0 ? 0 : TvxFont::subscriptShift; }, 4);
}

void TalphaBoxUser1::applyFontColor(Tcolor32 color) {
    sendChangedFont([=](TvxFont& f) { f.color = color; }, 6);
}

void TalphaBoxUser1::sendChangedFont(const std::function<void(TvxFont&)>& change, int32_t kind, int32_t subKind) {
    std::unique_ptr<TvxFont> f = currentFont();
    change(*f);
    sendFont(std::move(f), kind, subKind);
}

void TalphaBoxUser1::applyBackColor(Tcolor32 color) {
    std::unique_ptr<TvxFont> g = currentFont();
    g->background = color;
    TSL& s = *signal;
    s.reset();
    s.kind = 5;
    s.color = color;
    s.font = std::move(g);
    if (s.acceptsKind(5)) s.send();
}

bool TalphaBoxUser1::acceptsKind(int32_t k) {
    if (k == 592) {
        informationHook()("Underline Color is a Canvas feature only, not yet a Textnote feature.");
        return false;
    }
    return true;
}

TRVTextStyle TalphaBoxUser1::convertStyle(const TRVTextStyle& old, const TSL& s) const {
    TRVTextStyle r = old;
    const TvxFont* f = s.font.get();
    switch (s.kind) {
    case 0:
        if (f) r.FontName = f->name;
        break;
    case 4:
        r.VShift = 0;
        if (f)
            r.SubSuperScriptType = f->baselineShift > 0   ? TFontInfo::rvsssSuperScript
                                   : f->baselineShift < 0 ? TFontInfo::rvsssSubscript
                                                          : TFontInfo::rvsssNormal;
        break;
    case 5: r.BackColor = argbToColor(s.color | 0xFF000000u); break;
    case 6:
        if (f) r.Color = argbToColor(f->color | 0xFF000000u);
        break;
    case 7: {
        double size = old.Size;
        if (s.sizeFactor > 0)
            size = old.Size * s.sizeFactor;
        else if (f && f->sizePtF() > 0)
            size = old.SubSuperScriptType != TFontInfo::rvsssNormal ? f->sizePtF() / TvxFont::subSuperScale
                                                                     : f->sizePtF();
        r.Size = std::max(1, int32_t(std::lround(size)));
        break;
    }
    case 31:
        if (f) {
            const auto copyBit = [&](uint8_t bit, bool on) { r.Style = on ? r.Style | bit : r.Style & ~bit; };
            if (s.subKind == 1) copyBit(fsBold, f->isBold());
            if (s.subKind == 2) copyBit(fsItalic, f->isItalic());
            if (s.subKind == 3) copyBit(fsUnderline, f->hasUnderline());
            if (s.subKind == 425) copyBit(fsStrikeOut, f->hasLineThrough());
        }
        break;
    case 38: makeHyperlinkStyle(r); break;
    default: break;
    }
    return r;
}

void TalphaBoxUser1::dispatch(TSL& s) {
    TalphaBox& b = box();
    const bool readOnly = b.isReadOnly();
    switch (s.kind) {
    case 0: {
        if (readOnly) return;
        // The font name belongs to the whole box, never to a selection.
        if (b.textCursor().hasSelection()) informationHook()("Fontname is an Trevix setting.");
        const std::string name = s.font ? s.font->name : s.text;
        for (TRVTextStyle& st : styles().TextStyles) st.FontName = name;
        b.format();
        setBoxFontName(name);
        break;
    }
    case 8: {
        if (readOnly) break;
        // A symbol object (the tool bar's symbol dialog and user symbol buttons) gives its
        // characters; a picture symbol gives none. The box's own symbol entry sends the text.
        if (auto* sym = dynamic_cast<const TobjSym*>(s.object)) {
            if (sym->kind == TobjSym::kindChars && !sym->isEmpty()) insertText(sym->codes);
        } else if (!s.text.empty()) {
            insertText(QString::fromStdString(s.text).toStdU16String());
        }
        break;
    }
    case 9: {
        std::string fontName;
        std::u16string charName;
        uint32_t code = 0;
        symbolFromSelection(fontName, charName, code);
        s.text = fontName;
        s.char1 = int16_t(code & 0xFFFF);
        s.char2 = int16_t(code >> 16);
        // The symbol dialog starts with the selected character.
        if (auto* sym = dynamic_cast<TobjSym*>(s.object))
            sym->setFontChar(QString::fromStdU16String(charName).toStdString(), fontName, code);
        break;
    }
    default: {
        if (readOnly) return;
        QTextCursor c = b.textCursor();
        if (!c.hasSelection()) {
            // Without a selection the change applies to what is typed next.
            const int32_t n = styles().findOrAddTextStyle(convertStyle(styles().TextStyles[size_t(b.currentTextStyle())], s));
            QTextCharFormat f = b.currentCharFormat();
            f.setProperty(TvxRichViewEdit::textStyleProperty, n);
            b.setCurrentCharFormat(f);
            b.format();
            break;
        }
        const int from = c.selectionStart();
        const int to = c.selectionEnd();
        QTextCursor w(b.document());
        w.beginEditBlock();
        for (QTextBlock block = b.document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            std::vector<std::pair<int, int>> pieces;
            std::vector<int32_t> numbers;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const int a = std::max(from, frag.position());
                const int e = std::min(to, frag.position() + frag.length());
                if (a >= e) continue;
                const int old = frag.charFormat().property(TvxRichViewEdit::textStyleProperty).toInt();
                const size_t oldNo = old >= 0 && size_t(old) < styles().TextStyles.size() ? size_t(old) : 0;
                pieces.emplace_back(a, e);
                numbers.push_back(styles().findOrAddTextStyle(convertStyle(styles().TextStyles[oldNo], s)));
            }
            for (size_t i = 0; i < pieces.size(); ++i) {
                QTextCharFormat f;
                f.setProperty(TvxRichViewEdit::textStyleProperty, numbers[i]);
                w.setPosition(pieces[i].first);
                w.setPosition(pieces[i].second, QTextCursor::KeepAnchor);
                w.mergeCharFormat(f);
            }
        }
        w.endEditBlock();
        b.format();
        fontChanged();
        break;
    }
    }
}

// ---- paste ---------------------------------------------------------------------------------------

bool TalphaBoxUser1::paste(const QMimeData* source) {
    if (control().isReadOnly() || !source) return true;
    if (control().pasteNative(source)) {
        control().format();
        return true;
    }
    if (source->hasFormat(QStringLiteral("text/rtf"))) {
        pasteRtf(source->data(QStringLiteral("text/rtf")).toStdString());
        return true;
    }
    if (source->hasText()) {
        const std::u16string text = source->text().toStdU16String();
        TMemoryStream s;
        s.writeBuffer(text.data(), int64_t(text.size() * 2));
        s.setPosition(0);
        pasteTextFromStream(s, true);
        control().format();
    }
    return true;
}

void TalphaBoxUser1::pasteRtf(const std::string& rtf) {
    TRVStyle& st = styles();
    const size_t before = st.TextStyles.size();
    const std::vector<TrtfRun> runs = readRtfRuns(rtf);
    QTextCursor c = control().textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const int start = c.position();
    bool pendingBreak = false;
    for (const TrtfRun& run : runs) {
        if (run.paragraphBreak) {
            if (pendingBreak) {
                QTextBlockFormat bf;
                bf.setProperty(TvxRichViewEdit::paraStyleProperty, 0);
                c.insertBlock(bf);
            }
            pendingBreak = true;
            continue;
        }
        if (pendingBreak) {
            QTextBlockFormat bf;
            bf.setProperty(TvxRichViewEdit::paraStyleProperty, 0);
            c.insertBlock(bf);
            pendingBreak = false;
        }
        TRVTextStyle s;
        s.FontName = run.fontName.empty() ? st.TextStyles[0].FontName : run.fontName;
        s.Size = run.size;
        s.Style = run.style;
        s.VShift = run.vShift;
        s.Color = run.color == clNone ? clBlack : run.color;
        s.BackColor = run.backColor;
        QTextCharFormat f;
        f.setProperty(TvxRichViewEdit::textStyleProperty, st.findOrAddTextStyle(s));
        c.insertText(QString::fromStdU16String(run.text), f);
    }
    c.endEditBlock();
    // Every style takes the box's font and the box's plain look; styles new with this paste
    // get the box's size.
    const std::string boxFont = boxFontName();
    for (size_t i = 0; i < st.TextStyles.size(); ++i) {
        TRVTextStyle& s = st.TextStyles[i];
        s.FontName = boxFont;
        s.Standard = i == 0;
        s.Options = 0;
        s.CharOptions = 0;
        s.BiDiMode = 0;
        s.Protection = 0;
        s.Jump = false;
        s.CharScale = 100;
        s.CharSpacing = 0;
        if (s.SubSuperScriptType == TFontInfo::rvsssNormal && s.VShift != 0)
            s.SubSuperScriptType = s.VShift > 0 ? TFontInfo::rvsssSuperScript : TFontInfo::rvsssSubscript;
        s.VShift = 0;
        if (s.Color != clNone) s.Color = resolveColor(s.Color);
        if (s.BackColor != clNone) s.BackColor = resolveColor(s.BackColor);
        if (s.Color == clWhite && s.BackColor == clNone) s.Color = clBlack;
        if (i >= before) s.Size = 10;
    }
    control().format();
    // The caret stands behind the pasted text.
    c.setPosition(std::max(start, c.position()));
    control().setTextCursor(c);
    control().viewport()->update();
    fontChanged();
}

bool TalphaBoxUser1::keyDown(QKeyEvent* e) {
    if (e->modifiers() != Qt::ControlModifier) return false;
    switch (e->key()) {
    case Qt::Key_A:
        control().selectAll();
        control().viewport()->update();
        return true;
    case Qt::Key_B: toggleBold(); return true;
    case Qt::Key_I: toggleItalic(); return true;
    case Qt::Key_U: toggleUnderline(); return true;
    case Qt::Key_H: toggleSuperscript(); return true;
    case Qt::Key_L: toggleSubscript(); return true;
    default: return false;
    }
}

bool TalphaBoxUser1::contextPopup(const QPoint& pos) { return popUpAnew(popup.get(), control(), pos); }

// ---- the box -------------------------------------------------------------------------------------

TalphaBox::TalphaBox(QWidget* parent) : TvxRichViewEdit(parent) {
    user = std::make_unique<TalphaBoxUser1>(*this);
    user->setUp();
}

TalphaBox::TalphaBox(QWidget* parent, int) : TvxRichViewEdit(parent) {}

int32_t TalphaBox::itemCount() const { return int32_t(items().size()); }

TnoteEditor::Titem TalphaBox::item(int32_t i) const {
    const std::vector<TrvItem> all = items();
    Titem r;
    if (i < 0 || size_t(i) >= all.size()) return r;
    const TrvItem& it = all[size_t(i)];
    r.style = it.kind == TrvItem::textItem ? it.styleNo : -2;
    r.continuesParagraph = !it.startsParagraph;
    r.text = it.text;
    return r;
}

int32_t TalphaBox::styleCount() const { return int32_t(style->TextStyles.size()); }

const TvxFont* TalphaBox::styleFont(int32_t n) const {
    if (n < 0 || n >= styleCount()) return nullptr;
    fonts_.push_back(TvxFont::createFromFontInfo(style->TextStyles[size_t(n)]));
    return fonts_.back().get();
}

void TalphaBox::clear() {
    QTextEdit::clear();
    controls.clear();
}

void TalphaBox::applyDefaults(const std::string& fontName, double sizePt) {
    alpha().ensureLightBackground();
    if (int32_t cm = TalphaBoxUser1::boxWidthCm(); cm > 0) alpha().setMaxWidthCm(cm);
    TRVTextStyle& s = style->TextStyles[0];
    s.FontName = fontName;
    s.Size = int32_t(std::lround(sizePt));
}

void TalphaBox::resetStyles() { alpha().resetStyles(); }

void TalphaBox::setStyleFont(int32_t n, const TvxFont& font) {
    if (n < 0 || n >= styleCount()) return;
    TRVTextStyle& s = style->TextStyles[size_t(n)];
    const bool standard = s.Standard;
    font.fillFontInfo(s);
    s.Standard = standard;
}

int32_t TalphaBox::addStyle(const TvxFont& font) {
    TRVTextStyle s;
    font.fillFontInfo(s);
    style->TextStyles.push_back(s);
    return styleCount() - 1;
}

void TalphaBox::addText(const std::u16string& text, int32_t n) {
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setProperty(textStyleProperty, n);
    QString t = QString::fromStdU16String(text);
    const QStringList lines = t.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTextBlockFormat bf;
            bf.setProperty(paraStyleProperty, 0);
            c.insertBlock(bf, f);
        }
        c.insertText(lines[i], f);
    }
}

// ---- the master box ------------------------------------------------------------------------------

void TmasterAlphaBoxUser1::setUp() {
    TalphaBoxUser1::setUp();
    QObject::connect(box().document(), &QTextDocument::contentsChanged, &box(), [this] {
        signal->updateUndoItems(nullptr, nullptr);
        if (updatePastFuture) updatePastFuture(*signal);
    });
}

void TmasterAlphaBoxUser1::fontChanged() {
    if (showFont) showFont(*currentFont());
}

TmasterAlphaBox::TmasterAlphaBox(QWidget* parent) : TalphaBox(parent, 0) {
    user = std::make_unique<TmasterAlphaBoxUser1>(*this);
    user->setUp();
}

// ---- the note box --------------------------------------------------------------------------------

void TnoteAlphaBoxUser1::setUp() {
    TalphaBoxUser1::setUp();
    QObject::connect(box().document(), &QTextDocument::contentsChanged, &box(), [this] {
        signal->updateUndoItems(nullptr, nullptr);
        if (host) host->updatePastFuture(*signal);
    });
}

void TnoteAlphaBoxUser1::fontChanged() {
    if (host && host->isFocusTarget(&box())) host->setPanelFont(*currentFont());
}

void TnoteAlphaBoxUser1::entered() {
    if (!host) return;
    if (!host->noteDocShown()) {
        host->showStatus("Please select an object before using the object note.");
        box().setReadOnly(true);
        return;
    }
    host->activateWindow();
    signal->updateUndoItems(nullptr, nullptr);
    host->updatePastFuture(*signal);
    host->setPanelFont(*currentFont());
    host->noteBoxEntered(&box());
    box().setReadOnly(host->noteDocReadOnly());
}

void TnoteAlphaBoxUser1::left() {
    if (host) host->showStatus("");
}

bool TnoteAlphaBoxUser1::keyUp(QKeyEvent* e) {
    if (!host || e->modifiers() != Qt::ControlModifier) return false;
    switch (e->key()) {
    case Qt::Key_N: host->focusMaster(); return true;
    case Qt::Key_PageUp: host->sendKeyToMaster(38); return true;
    case Qt::Key_PageDown: host->sendKeyToMaster(40); return true;
    default: return false;
    }
}

TnoteAlphaBox::TnoteAlphaBox(QWidget* parent) : TalphaBox(parent, 0) {
    user = std::make_unique<TnoteAlphaBoxUser1>(*this);
    user->setUp();
}

void TnoteAlphaBox::focusInEvent(QFocusEvent* event) {
    TalphaBox::focusInEvent(event);
    note().entered();
}

void TnoteAlphaBox::focusOutEvent(QFocusEvent* event) {
    TalphaBox::focusOutEvent(event);
    note().left();
}

void TnoteAlphaBox::keyReleaseEvent(QKeyEvent* event) {
    if (note().keyUp(event)) {
        event->accept();
        return;
    }
    TalphaBox::keyReleaseEvent(event);
}

void TnoteAlphaBox::wheelEvent(QWheelEvent* event) {
    // Only a wheel turned over the box itself scrolls it.
    if (QApplication::widgetAt(event->globalPosition().toPoint()) != viewport()) {
        event->ignore();
        return;
    }
    TalphaBox::wheelEvent(event);
}

}  // namespace trevix
