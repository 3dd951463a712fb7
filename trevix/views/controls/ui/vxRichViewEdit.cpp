#include "trevix/views/controls/ui/vxRichViewEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/views/controls/ui/vxHiddenEditor.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

// ---- the style sheet -----------------------------------------------------------------------------

bool TRVTextStyle::sameAs(const TRVTextStyle& o) const {
    return FontName == o.FontName && Charset == o.Charset && Style == o.Style && StyleEx == o.StyleEx &&
           Color == o.Color && BackColor == o.BackColor && UnderlineColor == o.UnderlineColor && Size == o.Size &&
           SubSuperScriptType == o.SubSuperScriptType && VShift == o.VShift && Unicode == o.Unicode &&
           Jump == o.Jump && JumpCursor == o.JumpCursor && HoverColor == o.HoverColor &&
           HoverBackColor == o.HoverBackColor && Options == o.Options && CharOptions == o.CharOptions &&
           BiDiMode == o.BiDiMode && Protection == o.Protection && CharScale == o.CharScale &&
           CharSpacing == o.CharSpacing;
}

int32_t TRVStyle::findOrAddTextStyle(const TRVTextStyle& s) {
    for (size_t i = 0; i < TextStyles.size(); ++i)
        if (TextStyles[i].sameAs(s)) return int32_t(i);
    TRVTextStyle added = s;
    added.Standard = false;
    TextStyles.push_back(added);
    return int32_t(TextStyles.size() - 1);
}

int32_t TRVStyle::findOrAddParaStyle(const TRVParaStyle& s) {
    for (size_t i = 0; i < ParaStyles.size(); ++i)
        if (ParaStyles[i] == s) return int32_t(i);
    ParaStyles.push_back(s);
    return int32_t(ParaStyles.size() - 1);
}

void buildListLevels(const TcListSpec& spec, TRVListStyle& style) {
    style.Levels.clear();
    const int32_t count = std::clamp(spec.levelCount, 1, 9);
    for (int32_t i = 0; i < count; ++i) {
        TRVListLevel level;
        level.ListType = spec.listType;
        level.LeftIndent = spec.indent * (i + 1);
        level.Options = spec.options;
        if (spec.listType == rvlstDecimal) {
            level.FormatString = spec.numberDot ? u"%s." : u"%s";
        } else {
            level.FontName = spec.markerFontName.empty() ? "Arial" : spec.markerFontName;
            level.FontColor = spec.markerFontColor;
            level.FormatString = u"\u2022";
        }
        style.Levels.push_back(level);
    }
}

// ---- embedded formulas ---------------------------------------------------------------------------

namespace {

void rvHexBytes(std::string& out, const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
}

void rvHex32(std::string& out, int64_t value) {
    const auto v = uint32_t(value);
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    rvHexBytes(out, b, 4);
}

void rvHex16(std::string& out, int64_t value) {
    const auto v = uint16_t(value);
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    rvHexBytes(out, b, 2);
}

void rvHexText(std::string& out, const std::string& s) {
    rvHexBytes(out, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

std::string mtObjRtf(const TgcMTObj& formula) {
    const std::string& className = formula.className;
    const auto* data = static_cast<const uint8_t*>(formula.data.memory());
    const std::vector<uint8_t> native(data, data + formula.data.byteCount());
    const auto* pres = static_cast<const uint8_t*>(formula.presentation.memory());
    const double width = formula.width;
    const double height = formula.height;
    const double descent = formula.baseline;
    static const TMetafile none;
    const TMetafile& metafile = formula.picture ? *formula.picture : none;
    // The picture: the stored presentation, else the metafile as a Windows metafile without
    // its placeable header.
    std::vector<uint8_t> bits(pres, pres + formula.presentation.byteCount());
    if (bits.empty() && !metafile.empty()) {
        TMetafile wmf;
        wmf.assign(&metafile);
        wmf.enhanced = false;
        TMemoryStream s;
        wmf.saveToStream(s);
        const auto* p = static_cast<const uint8_t*>(s.memory());
        if (s.byteCount() > 22) bits.assign(p + 22, p + s.byteCount());
    }
    const double widthHm = width * 2540.0 / 1440.0;
    const double heightHm = height * 2540.0 / 1440.0;
    // A picture without a frame is taken at its own size rather than dividing by zero.
    const double frameW = metafile.frameWidth();
    const double frameH = metafile.frameHeight();
    const double scaleX = frameW > 0 && widthHm > 0 ? widthHm / frameW : 1.0;
    const double scaleY = frameH > 0 && heightHm > 0 ? heightHm / frameH : 1.0;
    const long sx = std::lround(scaleX * 100);
    const long sy = std::lround(scaleY * 100);
    const long objw = std::lround(width / scaleX);
    const long objh = std::lround(height / scaleY);
    const long picw = std::lround(widthHm / scaleX);
    const long pich = std::lround(heightHm / scaleY);
    const long dn = std::lround(height * descent / 10);

    std::string r = "{\\object\\objemb{\\*\\objclass " + className + "}\\objw" + std::to_string(objw) + "\\objh" +
                    std::to_string(objh) + "\\objscalex" + std::to_string(sx) + "\\objscaley" +
                    std::to_string(sy) + "{\\*\\objdata ";
    // The OLE 1.0 header of an embedded object and its native data.
    rvHex32(r, 0x0501);
    rvHex32(r, 2);
    rvHex32(r, int64_t(className.size()) + 1);
    rvHexText(r, className);
    r += "00";
    rvHex32(r, 0);
    rvHex32(r, 0);
    rvHex32(r, int64_t(native.size()));
    rvHexBytes(r, native.data(), native.size());
    // Its metafile presentation: a METAFILEPICT of the anisotropic mapping mode.
    rvHex32(r, 0x0501);
    rvHex32(r, 5);
    rvHex32(r, 13);
    rvHexText(r, "METAFILEPICT");
    r += "00";
    rvHex32(r, picw);
    rvHex32(r, -pich);
    rvHex32(r, int64_t(bits.size()) + 8);
    rvHex16(r, 8);
    rvHex16(r, picw);
    rvHex16(r, pich);
    rvHex16(r, 0);
    rvHexBytes(r, bits.data(), bits.size());
    // The picture for readers that do not know the object.
    r += "}{\\result{\\dn" + std::to_string(dn) + "{\\pict\\wmetafile8\\picscalex" + std::to_string(sx) +
         "\\picscaley" + std::to_string(sy) + "\\picw" + std::to_string(picw) + "\\pich" + std::to_string(pich) +
         "\\picwgoal" + std::to_string(objw) + "\\pichgoal" + std::to_string(objh) + " ";
    rvHexBytes(r, bits.data(), bits.size());
    r += "}}}}";
    return r;
}

std::function<std::string(const std::string&, int32_t)>& mathMLRtfConverter() {
    static std::function<std::string(const std::string&, int32_t)> convert;
    return convert;
}

// ---- the control ---------------------------------------------------------------------------------

namespace {

QTextCharFormat rvCharFormatOf(const TRVTextStyle& s, double scale) {
    QTextCharFormat f;
    f.setFontFamilies({QString::fromStdString(s.FontName)});
    double points = s.Size * scale;
    if (s.SubSuperScriptType != TFontInfo::rvsssNormal) points *= TvxFont::subSuperScale;
    f.setFontPointSize(std::max(1.0, points));
    f.setFontWeight(s.Style & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Style & fsItalic);
    f.setFontUnderline((s.Style & fsUnderline) || s.Jump);
    f.setFontStrikeOut(s.Style & fsStrikeOut);
    f.setVerticalAlignment(s.SubSuperScriptType == TFontInfo::rvsssSuperScript ? QTextCharFormat::AlignSuperScript
                           : s.SubSuperScriptType == TFontInfo::rvsssSubscript ? QTextCharFormat::AlignSubScript
                                                                                : QTextCharFormat::AlignNormal);
    f.setForeground(toQColor(s.Color == clNone ? clBlack : s.Color));
    if (s.BackColor != clNone)
        f.setBackground(toQColor(s.BackColor));
    else
        f.clearBackground();
    f.setAnchor(s.Jump);
    return f;
}

void rvCollectBlock(const QTextBlock& block, std::vector<TrvItem>& out, const TvxRichViewEdit& edit) {
    const int32_t paraNo = block.blockFormat().property(TvxRichViewEdit::paraStyleProperty).toInt();
    bool starts = true;
    if (QTextList* list = block.textList()) {
        TrvItem m;
        m.kind = TrvItem::listMarker;
        m.paraNo = paraNo;
        const QTextListFormat lf = list->format();
        m.listNo = lf.property(TvxRichViewEdit::listStyleProperty).toInt();
        m.level = lf.property(TvxRichViewEdit::listLevelProperty).toInt();
        if (list->itemNumber(block) == 0 && lf.hasProperty(TvxRichViewEdit::listStartProperty))
            m.startFrom = lf.property(TvxRichViewEdit::listStartProperty).toInt();
        out.push_back(m);
        starts = false;
    }
    bool any = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const QTextCharFormat cf = frag.charFormat();
        TrvItem item;
        item.paraNo = paraNo;
        item.startsParagraph = starts;
        item.styleNo = cf.property(TvxRichViewEdit::textStyleProperty).toInt();
        item.tag = cf.property(TvxRichViewEdit::tagProperty).toString().toStdU16String();
        if (cf.isImageFormat()) {
            item.kind = cf.boolProperty(TvxRichViewEdit::hotPictureProperty) ? TrvItem::hotPicture : TrvItem::picture;
        } else if (cf.hasProperty(TvxRichViewEdit::controlProperty)) {
            item.kind = TrvItem::control;
            const int index = cf.property(TvxRichViewEdit::controlProperty).toInt();
            if (index >= 0 && size_t(index) < edit.controls.size()) item.controlItem = edit.controls[size_t(index)].get();
        } else {
            item.text = frag.text().toStdU16String();
        }
        out.push_back(item);
        starts = false;
        any = true;
    }
    if (!any && starts) {
        TrvItem item;
        item.paraNo = paraNo;
        item.styleNo = block.charFormat().property(TvxRichViewEdit::textStyleProperty).toInt();
        out.push_back(item);
    }
}

void rvCollectFrame(QTextFrame* frame, std::vector<TrvItem>& out, const TvxRichViewEdit& edit) {
    bool afterTable = false;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                TrvItem t;
                t.kind = TrvItem::table;
                t.tableItem = table;
                t.paraNo = table->format().property(TvxRichViewEdit::paraStyleProperty).toInt();
                out.push_back(t);
                afterTable = true;
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // The document keeps an empty paragraph behind every table; it is no content of its own.
        if (afterTable && block.length() <= 1 && !block.textList()) {
            afterTable = false;
            continue;
        }
        afterTable = false;
        rvCollectBlock(block, out, edit);
    }
}

// The fragment the box copied last: pasting it back keeps its styles, which the clipboard's
// formats would lose.
struct TrvNativeClip {
    QTextDocumentFragment fragment;
    QByteArray serial;
};
TrvNativeClip& rvNativeClip() {
    static TrvNativeClip clip;
    return clip;
}
const QString rvNativeFormat = QStringLiteral("application/x-trevix-richtext");

}  // namespace

TvxRichViewEdit::TvxRichViewEdit(QWidget* parent) : QTextEdit(parent), style(std::make_unique<TRVStyle>()) {
    if (!parentWidget() || parentWidget()->font() != font()) setFont(parent ? parent->font() : QApplication::font());
    if (userHook())
        userHook()(*this);
    else
        user = std::make_unique<TvxRichViewEditUser1>(*this);
    if (user) user->setUp();
}

TvxRichViewEdit::~TvxRichViewEdit() {
    user.reset();
}

std::function<void(TvxRichViewEdit&)>& TvxRichViewEdit::userHook() {
    static std::function<void(TvxRichViewEdit&)> hook;
    return hook;
}

std::vector<TrvItem> TvxRichViewEdit::items() const {
    std::vector<TrvItem> out;
    rvCollectFrame(document()->rootFrame(), out, *this);
    return out;
}

std::vector<TrvItem> TvxRichViewEdit::cellItems(QTextTable* table, int32_t row, int32_t col) const {
    std::vector<TrvItem> out;
    if (!table) return out;
    const QTextTableCell cell = table->cellAt(row, col);
    if (!cell.isValid()) return out;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        if (!it.currentFrame()) rvCollectBlock(it.currentBlock(), out, *this);
    return out;
}

int32_t TvxRichViewEdit::screenPixelsPerInch() const {
    const int dpi = logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

void TvxRichViewEdit::format() {
    TRVStyle& st = *style;
    if (st.TextStyles.empty()) st.TextStyles.emplace_back();
    if (st.ParaStyles.empty()) st.ParaStyles.emplace_back();
    const double scale = st.TextPixelsPerInch > 0 ? double(st.TextPixelsPerInch) / screenPixelsPerInch() : 1.0;
    const auto clampStyle = [&](int n) { return n >= 0 && size_t(n) < st.TextStyles.size() ? n : 0; };
    QTextDocument* doc = document();
    QTextCursor c(doc);
    c.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int paraNo = b.blockFormat().property(paraStyleProperty).toInt();
        const TRVParaStyle& ps =
            st.ParaStyles[paraNo >= 0 && size_t(paraNo) < st.ParaStyles.size() ? size_t(paraNo) : 0];
        QTextBlockFormat bf;
        bf.setAlignment(ps.Alignment == rvaRight ? Qt::AlignRight : ps.Alignment == rvaCenter ? Qt::AlignHCenter
                                                                                              : Qt::AlignLeft);
        bf.setLeftMargin(ps.LeftIndent);
        bf.setRightMargin(ps.RightIndent);
        bf.setNonBreakableLines(ps.NoWrap);
        if (ps.Background != clNone) bf.setBackground(toQColor(ps.Background));
        c.setPosition(b.position());
        c.mergeBlockFormat(bf);
        // An empty paragraph's own format gives the caret its style.
        const int emptyStyle = clampStyle(b.charFormat().property(textStyleProperty).toInt());
        QTextCharFormat ef = rvCharFormatOf(st.TextStyles[size_t(emptyStyle)], scale);
        c.mergeBlockCharFormat(ef);
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.charFormat().isImageFormat()) continue;
            const int n = clampStyle(frag.charFormat().property(textStyleProperty).toInt());
            QTextCharFormat f = rvCharFormatOf(st.TextStyles[size_t(n)], scale);
            if (st.TextStyles[size_t(n)].Jump) f.setAnchorHref(frag.charFormat().property(tagProperty).toString());
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        }
    }
    c.endEditBlock();
    if (st.Color != clNone) {
        QPalette p = palette();
        p.setColor(QPalette::Base, toQColor(st.Color));
        setPalette(p);
    }
    if (MaxTextWidth > 0) {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(MaxTextWidth);
    }
    viewport()->update();
}

int32_t TvxRichViewEdit::currentTextStyle() const {
    const int n = textCursor().charFormat().property(textStyleProperty).toInt();
    return n >= 0 && size_t(n) < style->TextStyles.size() ? n : 0;
}

bool TvxRichViewEdit::canPasteNow() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && canInsertFromMimeData(data);
}

bool TvxRichViewEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && (source->hasText() || source->hasFormat(QStringLiteral("text/rtf")) ||
                      source->hasFormat(rvNativeFormat));
}

void TvxRichViewEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source) return;
    if (onPaste && onPaste(source)) return;
    // Without a paste rule of its own the box takes the text only.
    if (source->hasText()) {
        QTextCursor c = textCursor();
        QTextCharFormat f = c.charFormat();
        c.insertText(source->text(), f);
        setTextCursor(c);
    }
}

void TvxRichViewEdit::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown && onKeyDown(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QMimeData* TvxRichViewEdit::createMimeDataFromSelection() const {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    // The copy is kept so that a paste into a box gives the same styles back.
    static qulonglong copies = 0;
    rvNativeClip().fragment = textCursor().selection();
    rvNativeClip().serial = QByteArray::number(++copies);
    data->setData(rvNativeFormat, rvNativeClip().serial);
    return data;
}

bool TvxRichViewEdit::pasteNative(const QMimeData* source) {
    if (!source || !source->hasFormat(rvNativeFormat) || source->data(rvNativeFormat) != rvNativeClip().serial)
        return false;
    QTextCursor c = textCursor();
    c.insertFragment(rvNativeClip().fragment);
    setTextCursor(c);
    return true;
}

void TvxRichViewEdit::contextMenuEvent(QContextMenuEvent* event) {
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    QPoint at = event->pos();
    if (byKeyboard) at = viewport()->mapTo(this, cursorRect().bottomLeft());
    if (onContextPopup && onContextPopup(at, byKeyboard)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TvxRichViewEdit::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    // A click on a link opens its target with the desktop; a target it cannot open says nothing.
    if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
    const QString href = anchorAt(event->pos());
    if (!href.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(href));
}

// ---- the behaviour part --------------------------------------------------------------------------

TvxRichViewEditUser1::TvxRichViewEditUser1(TvxRichViewEdit& control) : TvxRichViewEditUser(control) {
    styles().TextEngine = 1;
    styles().UseSound = false;
    resetStyles();
}

void TvxRichViewEditUser1::setUp() {
    control().EditorOptions = 0x53;
    control().Options = 0x31E425;
    control().setAcceptRichText(false);
}

void TvxRichViewEditUser1::resetStyles() {
    TRVStyle& st = styles();
    st.TextStyles.clear();
    st.ParaStyles.clear();
    st.ListStyles.clear();
    st.TextStyles.emplace_back();
    st.ParaStyles.emplace_back();
    curTextStyle = 0;
}

bool TvxRichViewEditUser1::isEmpty() const {
    const std::vector<TrvItem> all = control().items();
    return all.empty() || (all.size() == 1 && all[0].kind == TrvItem::textItem && all[0].text.empty());
}

TvxRichViewEditUser1::~TvxRichViewEditUser1() {
    if (attachedDoc && attachedDoc->editor == this) attachedDoc->editor = nullptr;
}

void TvxRichViewEditUser1::clearContent() {
    control().clear();
    control().controls.clear();
    control().format();
}

void TvxRichViewEditUser1::clear() {
    if (isEmpty() && !control().document()->isModified()) return;
    control().clear();
    control().controls.clear();
    control().format();
}

std::u16string TvxRichViewEditUser1::plainText() const {
    std::u16string s;
    for (const TrvItem& item : control().items())
        if (item.kind == TrvItem::textItem) s += item.text;
    return s;
}

void TvxRichViewEditUser1::setPlainText(const std::u16string& text) {
    control().clear();
    control().controls.clear();
    QTextCursor c(control().document());
    QTextCharFormat f;
    f.setProperty(TvxRichViewEdit::textStyleProperty, 0);
    QTextBlockFormat bf;
    bf.setProperty(TvxRichViewEdit::paraStyleProperty, 0);
    c.setBlockFormat(bf);
    QString t = QString::fromStdU16String(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = t.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) c.insertBlock(bf, f);
        c.insertText(lines[i], f);
    }
    control().format();
    control().document()->setModified(false);
}

std::u16string TvxRichViewEditUser1::itemText(int32_t index) const {
    const std::vector<TrvItem> all = control().items();
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)].text : std::u16string();
}

std::u16string TvxRichViewEditUser1::selectedText() const {
    QString s = control().textCursor().selectedText();
    s.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return s.toStdU16String();
}

void TvxRichViewEditUser1::insertText(const std::u16string& text) {
    QTextCursor c = control().textCursor();
    QTextCharFormat f = c.charFormat();
    f.setProperty(TvxRichViewEdit::textStyleProperty, control().currentTextStyle());
    QString t = QString::fromStdU16String(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = t.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) c.insertBlock();
        c.insertText(lines[i], f);
    }
    control().setTextCursor(c);
}

namespace {

// UTF-16LE code units of the bytes.
std::u16string rvUtf16Of(const std::vector<uint8_t>& bytes) {
    std::u16string s(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return s;
}

}  // namespace

bool TvxRichViewEditUser1::appendTextFromStream(TStream& stream, int64_t byteCount, int32_t textStyle,
                                                int32_t paraStyle) {
    if (byteCount < 0 || byteCount > stream.size() - stream.position()) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(byteCount));
    try {
        if (byteCount > 0) stream.readBuffer(bytes.data(), byteCount);
    } catch (...) {
        return false;
    }
    QTextCursor c(control().document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setProperty(TvxRichViewEdit::textStyleProperty, textStyle);
    QTextBlockFormat bf;
    bf.setProperty(TvxRichViewEdit::paraStyleProperty, paraStyle);
    QString t = QString::fromStdU16String(rvUtf16Of(bytes));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = t.split(QLatin1Char('\n'));
    const bool emptyDoc = isEmpty();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 || !emptyDoc)
            c.insertBlock(bf, f);
        else
            c.setBlockFormat(bf);
        c.insertText(lines[i], f);
    }
    return true;
}

void TvxRichViewEditUser1::pasteTextFromStream(TStream& stream, bool removeEmpty) {
    const int64_t count = std::max<int64_t>(0, stream.size() - stream.position());
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (count > 0) stream.readBuffer(bytes.data(), count);
    std::u16string text = rvUtf16Of(bytes);
    const size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    if (removeEmpty) text = removeEmptyLines(text);
    if (!text.empty()) insertText(text);
}

int32_t TvxRichViewEditUser1::fitFontToParentForm() {
    QWidget* form = control().window();
    if (form && form != &control() && form->font() != control().font()) control().setFont(form->font());
    const QFont f = control().font();
    return f.pointSize() > 0 ? f.pointSize() : int32_t(std::lround(f.pixelSize() * 72.0 / control().screenPixelsPerInch()));
}

void TvxRichViewEditUser1::setFontPixelHeight(int32_t pixels) {
    const int32_t ppi = control().screenPixelsPerInch();
    const int32_t points = std::max(1, int32_t(std::lround(double(pixels) * 72 / ppi)));
    styles().TextStyles[0].Size = points;
    // The styles' pixels per inch make the rendered height the one asked for.
    styles().TextPixelsPerInch = int32_t(std::lround(double(pixels) * 72 / points));
}

void TvxRichViewEditUser1::ensureLightBackground() {
    TColor back = styles().Color != clNone ? styles().Color : clNone;
    QColor q = back != clNone ? toQColor(back) : control().palette().color(QPalette::Base);
    // Dark when white text contrasts better with it than black.
    if (q.lightnessF() < 0.5) {
        styles().Color = clWhite;
        QPalette p = control().palette();
        p.setColor(QPalette::Base, Qt::white);
        control().setPalette(p);
    }
}

void TvxRichViewEditUser1::symbolFromSelection(std::string& fontName, std::u16string& charName,
                                               uint32_t& code) const {
    fontName = styles().TextStyles[0].FontName;
    charName.clear();
    const std::u16string s = selectedText();
    if (s.empty()) {
        code = 32;
        return;
    }
    code = s[0] | (s.size() > 1 ? uint32_t(s[1]) << 16 : 0u);
}

int32_t TvxRichViewEditUser1::textStyleFor(const TvxFont& font) {
    TFontInfo info;
    font.fillFontInfo(info);
    return textStyleForInfo(info);
}

int32_t TvxRichViewEditUser1::textStyleForInfo(const TFontInfo& info) {
    TRVTextStyle s;
    static_cast<TFontInfo&>(s) = info;
    return styles().findOrAddTextStyle(s);
}

void TvxRichViewEditUser1::makeHyperlinkStyle(TRVTextStyle& style) {
    style.Jump = true;
    style.JumpCursor = 101;
    style.HoverColor = clNone;
    style.HoverBackColor = clNone;
}

std::u16string TvxRichViewEditUser1::stripLineBreaks(const std::u16string& text, bool strip) {
    if (!strip) return text;
    std::u16string r;
    for (char16_t ch : text)
        if (ch != u'\r' && ch != u'\n') r += ch;
    return r;
}

std::string TvxRichViewEditUser1::controlRtf(TgenericControl& c, int32_t fontSize) const {
    switch (c.controlKind()) {
        case 1:
            return mtObjRtf(static_cast<const TgcMTObj&>(c));
        case 3: {
            auto& math = static_cast<TgcMathML&>(c);
            math.rtfMath = mathMLRtfConverter() ? mathMLRtfConverter()(wideToUtf8(math.mathML), fontSize) : std::string();
            return math.rtfMath;
        }
        default:
            return {};
    }
}

// ---- building ------------------------------------------------------------------------------------

QTextBlockFormat TvxRichViewEditUser1::paraFormat(int32_t paraNo) const {
    QTextBlockFormat bf;
    bf.setProperty(TvxRichViewEdit::paraStyleProperty, paraNo);
    return bf;
}

void TvxRichViewEditUser1::beginBuild() {
    control().clear();
    control().controls.clear();
    resetStyles();
    target_ = std::make_unique<QTextCursor>(control().document());
    targetEmpty_ = true;
    lists_.clear();
    lastTable = nullptr;
    curParaStyle = 0;
    newParagraph = 0;
}

void TvxRichViewEditUser1::endBuild() { control().format(); }

void TvxRichViewEditUser1::addDefaultParaStyle(int32_t indentLevel) {
    addParaStyle(indentLevel, TcDocParaStyle::create());
}

void TvxRichViewEditUser1::addParaStyle(int32_t indentLevel, const TcDocParaStyle& spec, uint8_t borderStyle,
                                        TColor borderColor) {
    TRVParaStyle ps;
    ps.Background = argbToColor(spec.background);
    ps.Alignment = spec.alignment == 1 ? rvaRight : spec.alignment == 2 ? rvaCenter : rvaLeft;
    const int32_t indent = indentLevel * indentUnit;
    if (ps.Alignment == rvaRight)
        ps.RightIndent = indent;
    else if (ps.Alignment == rvaLeft)
        ps.LeftIndent = indent;
    ps.BorderStyle = borderStyle;
    ps.BorderColor = borderColor;
    curParaStyle = styles().findOrAddParaStyle(ps);
}

void TvxRichViewEditUser1::startBuildParagraph() {
    if (!target_) beginBuild();
    if (targetEmpty_) {
        target_->setBlockFormat(paraFormat(curParaStyle));
        targetEmpty_ = false;
    } else {
        target_->insertBlock(paraFormat(curParaStyle), QTextCharFormat());
    }
}

void TvxRichViewEditUser1::afterAppend() { newParagraph = 0; }

void TvxRichViewEditUser1::addListMarker(const TcListSpec* spec, int32_t startFrom) {
    if (!spec) {
        newParagraph = 1;
        return;
    }
    TRVListStyle wanted;
    buildListLevels(*spec, wanted);
    auto& lists = styles().ListStyles;
    int32_t listNo = -1;
    for (size_t i = 0; i < lists.size() && listNo < 0; ++i)
        if (!lists[i].Levels.empty() && lists[i].Levels[0] == wanted.Levels[0]) listNo = int32_t(i);
    if (listNo < 0) {
        lists.push_back(wanted);
        listNo = int32_t(lists.size() - 1);
    } else if (lists[size_t(listNo)].Levels.size() < wanted.Levels.size()) {
        lists[size_t(listNo)] = wanted;
    }
    const int32_t level = std::clamp(spec->level, 0, int32_t(wanted.Levels.size()) - 1);
    startBuildParagraph();
    auto key = std::make_pair(listNo, level);
    auto found = lists_.find(key);
    if (found != lists_.end() && startFrom < 0) {
        static_cast<QTextList*>(found->second)->add(target_->block());
    } else {
        QTextListFormat lf;
        lf.setStyle(spec->listType == rvlstDecimal ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        lf.setIndent(level + 1);
        lf.setNumberSuffix(spec->listType == rvlstDecimal && !spec->numberDot ? QString() : QStringLiteral("."));
        lf.setProperty(TvxRichViewEdit::listStyleProperty, listNo);
        lf.setProperty(TvxRichViewEdit::listLevelProperty, level);
        if (startFrom >= 0) {
            lf.setProperty(TvxRichViewEdit::listStartProperty, startFrom);
        }
        lists_[key] = target_->createList(lf);
    }
    afterAppend();
}

void TvxRichViewEditUser1::addText(const std::u16string& text, const TvxFont* font, const std::u16string& tag) {
    if (font) curTextStyle = textStyleFor(*font);
    if (newParagraph || targetEmpty_) startBuildParagraph();
    QTextCharFormat f;
    f.setProperty(TvxRichViewEdit::textStyleProperty, curTextStyle);
    if (!tag.empty()) f.setProperty(TvxRichViewEdit::tagProperty, QString::fromStdU16String(tag));
    target_->insertText(QString::fromStdU16String(text), f);
    afterAppend();
}

void TvxRichViewEditUser1::addLink(const std::u16string& text, const TvxFont& font, const std::u16string& target) {
    TFontInfo info;
    font.fillFontInfo(info);
    TRVTextStyle s;
    static_cast<TFontInfo&>(s) = info;
    makeHyperlinkStyle(s);
    curTextStyle = styles().findOrAddTextStyle(s);
    addText(text, nullptr, target);
}

void TvxRichViewEditUser1::addPicture(const QImage& graphic) {
    if (targetEmpty_) startBuildParagraph();
    const QString name = QStringLiteral("rvpicture:%1").arg(control().document()->characterCount());
    control().document()->addResource(QTextDocument::ImageResource, QUrl(name), graphic);
    QTextImageFormat f;
    f.setName(name);
    target_->insertImage(f);
    afterAppend();
}

void TvxRichViewEditUser1::addHotPicture(const QImage& graphic, const std::u16string& tag) {
    startBuildParagraph();
    const QString name = QStringLiteral("rvpicture:%1").arg(control().document()->characterCount());
    control().document()->addResource(QTextDocument::ImageResource, QUrl(name), graphic);
    QTextImageFormat f;
    f.setName(name);
    f.setProperty(TvxRichViewEdit::hotPictureProperty, true);
    f.setProperty(TvxRichViewEdit::tagProperty, QString::fromStdU16String(tag));
    f.setAnchor(true);
    f.setAnchorHref(QString::fromStdU16String(tag));
    target_->insertImage(f);
    afterAppend();
}

void TvxRichViewEditUser1::addControl(std::unique_ptr<TgenericControl> c) {
    if (!c) return;
    if (targetEmpty_) startBuildParagraph();
    control().controls.push_back(std::move(c));
    QTextCharFormat f;
    f.setProperty(TvxRichViewEdit::controlProperty, int(control().controls.size() - 1));
    f.setProperty(TvxRichViewEdit::textStyleProperty, curTextStyle);
    target_->insertText(QString(QChar(0xFFFC)), f);
    afterAppend();
}

QTextTable* TvxRichViewEditUser1::addTable(int32_t rows, int32_t cols) {
    if (rows < 1 || cols < 1) return nullptr;
    if (!target_) beginBuild();
    QTextTableFormat tf;
    tf.setProperty(TvxRichViewEdit::paraStyleProperty, curParaStyle);
    tf.setWidth(QTextLength());
    tf.setBorder(1);
    QTextTable* table = target_->insertTable(rows, cols, tf);
    lastTable = table;
    // The builder goes on behind the table, in the empty paragraph the document keeps there.
    target_->setPosition(table->lastPosition() + 1);
    targetEmpty_ = true;
    afterAppend();
    return table;
}

bool TvxRichViewEditUser1::enterCell(QTextTable* table, int32_t row, int32_t col) {
    if (!table) return false;
    const QTextTableCell cell = table->cellAt(row, col);
    if (!cell.isValid()) return false;
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    *target_ = cell.firstCursorPosition();
    targetEmpty_ = true;
    return true;
}

void TvxRichViewEditUser1::leaveTable(QTextTable* table) {
    if (!table) return;
    target_->setPosition(table->lastPosition() + 1);
    const QTextBlock b = target_->block();
    targetEmpty_ = b.length() <= 1 && !b.textList();
}

std::u16string removeEmptyLines(const std::u16string& text) {
    std::u16string r;
    r.reserve(text.size());
    char16_t last = u'\n';
    for (char16_t ch : text) {
        if (last == u'\n' && (ch == u'\r' || ch == u'\n')) continue;
        if (last == u'\r' && ch == u'\r') continue;
        r += ch;
        last = ch;
    }
    while (!r.empty() && r.back() < 32) r.pop_back();
    return r;
}

void installRichViewEditHook() {
    TvxRichViewEdit::userHook() = [](TvxRichViewEdit& c) { c.user = std::make_unique<TvxRichViewEditUser1>(c); };
    cdocConverters().defaultEditor = []() -> TcDocEditor* {
        // The system object's hidden editor where there is one; a control of its own otherwise.
        TvxRichViewEdit* edit = nullptr;
        if (auto* held = vx ? dynamic_cast<ThiddenEditor*>(vx->hiddenEditor.get()) : nullptr) edit = held->edit.get();
        return dynamic_cast<TvxRichViewEditUser1*>((edit ? *edit : converterRichViewEdit()).user.get());
    };
}

TvxRichViewEdit& converterRichViewEdit() {
    // Never shown; it lives as long as the program.
    static TvxRichViewEdit* hidden = [] {
        auto* c = new TvxRichViewEdit;
        c->setAttribute(Qt::WA_DontShowOnScreen);
        return c;
    }();
    return *hidden;
}

}  // namespace trevix
