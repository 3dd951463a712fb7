// Rich text and the clipboards: a copied selection kept by the object clipboard and rendered
// into the desktop's formats when they are asked for, and pasting from either clipboard.
#include "trevix/text/vxRichDoc.h"

#include <algorithm>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/core/vxNLine.h"
#include "platform/fontFamilies.h"

namespace trevix {

namespace {

TvxCB* richClipboard() { return vx ? vx->clipboard.get() : nullptr; }

// One step of the text timeline around a clipboard edit, committed also when the edit throws.
class TclipStepScope {
public:
    TclipStepScope(TrichDoc* doc, void (TvxQTimeReverter::*begin)(), void (TvxQTimeReverter::*end)())
        : end_(end) {
        TvxQTimeReverter& t = textTimeline();
        timeline = t.isEditedText(doc) ? &t : nullptr;
        if (timeline) (timeline->*begin)();
    }
    ~TclipStepScope() {
        if (timeline) (timeline->*end_)();
    }
    TclipStepScope(const TclipStepScope&) = delete;
    TclipStepScope& operator=(const TclipStepScope&) = delete;
    TvxQTimeReverter* timeline = nullptr;

private:
    void (TvxQTimeReverter::*end_)();
};

void putUnicodeText(TvxCB& cb, const std::u16string& text) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    const char16_t zero = 0;
    stream->writeBuffer(&zero, 2);
    cb.putStream(std::move(stream), cfUnicodeText);
}

// The clipboard's Unicode text as lines in the typing font.
void pasteClipboardText(TrichDoc& doc, TvxCB& cb) {
    std::u16string text;
    if (!cb.clipboardText(text) || !cdocConverters().readUnicodeText) return;
    TcDoc cdoc;
    cdocConverters().readUnicodeText(text, cdoc);
    // Each line of the read text becomes one line here.
    std::vector<std::u16string> texts;
    cdoc.itemCallback = [&texts](TreaderSL& item) {
        if (item.kind == TreaderSL::kLineStart) texts.emplace_back();
        else if (auto* run = dynamic_cast<TLineSegSL*>(&item); run && !texts.empty()) texts.back() += run->chars;
    };
    cdoc.emitItems();
    doc.insertTextLines(texts);
}

// The clipboard's RTF through the converters' reader: its lines with their fonts (harmonised
// with the typing font unless pasted text keeps its own), links and formulas. Data that is no
// RTF pastes the clipboard's plain text.
void pasteClipboardRtf(TrichDoc& doc, TvxCB& cb) {
    std::unique_ptr<TMemoryStream> data = cb.readFormat(cb.cfRtf);
    TcDoc cdoc;
    if (!data || !cdoc.loadRtf(*data)) return pasteClipboardText(doc, cb);
    TvxFont typing;
    doc.typingFont(true).assignTo(typing);
    // Harmonised, the pasted runs take the typing font's face and size.
    const TvxFont* base = vx && vx->pasteFontAsIs ? nullptr : &typing;
    cdoc.setBaseFont(base);
    cdoc.baseFont = base;
    // A link's caption takes the characters only.
    const bool withLinks = !doc.isLinkText();
    TrichDoc imported(nullptr);
    TQLine* last = nullptr;
    cdoc.itemCallback = [&](TreaderSL& item) {
        if (item.kind == TreaderSL::kLineStart) {
            imported.appendLineObject(std::make_unique<TQLine>(nullptr));
            last = imported.line(imported.lastLineIndex());
            return;
        }
        if (!last) return;
        if (auto* run = dynamic_cast<TLineSegSL*>(&item)) {
            if (run->chars.empty()) return;
            last->appendChars(run->chars, run->font.get());
            // A linked run is followed by its link, captioned by the run's characters.
            if (withLinks && !run->link.empty()) last->appendLink(&run->chars, run->link, *run->font);
        } else if (auto* math = dynamic_cast<TMathObjSL*>(&item)) {
            TMTInfo info;
            math->getMathInfo(info);
            last->appendRun(u' ', TMTCatt::createPasted(info, typing));
        }
    };
    cdoc.emitItems();
    for (int32_t i = 0; i < imported.lineCount(); ++i)
        if (TQLine* l = imported.line(i); l->charCount() == 0) {
            l->emptyStyle = std::make_unique<Tcatt>(l);
            l->emptyStyle->copyStyleFrom(typing);
        }
    doc.pasteRichDoc(imported);
}

// Pasted symbols and links go in lines of at most this many.
constexpr int32_t pastedPerLine = 60;
constexpr int32_t maxPastedLinks = 6001;

}  // namespace

// A pasted formula's picture takes the scale of a new formula's, as an edited formula keeps its
// own, and the run is as high as the picture draws.
std::unique_ptr<TMTCatt> TMTCatt::createPasted(const TMTInfo& info, const TvxFont& style) {
    std::unique_ptr<TMTCatt> run = TMTCatt::createNew(nullptr, style);
    const double scale = run->formula->picture ? run->formula->picture->scale() : -1;
    run->formula->loadFromInfo(info);
    if (scale > 0 && run->formula->picture && !run->formula->placeholder) run->formula->picture->setScale(scale);
    run->afterEdit();
    return run;
}

TrichTextHooks& richTextHooks() {
    static TrichTextHooks hooks;
    return hooks;
}

bool TrichDoc::isLinkText() const {
    TvxQ* q = ownerQ();
    return q && dynamic_cast<TLinkCatt*>(q->owner) != nullptr;
}

const TvxFont& TrichDoc::typingFont(bool preferSelection) const {
    int32_t l = caretLine;
    int32_t i = caretIndex;
    if (preferSelection && hasSelection()) selectionStart(l, i);
    if (const TQLine* ln = line(l)) {
        const Tcatt* style = nullptr;
        if (preferSelection && hasSelection() && i < ln->charCount()) style = ln->runCovering(i);
        if (!style && i > 0) style = ln->runCovering(i - 1);
        if (!style && i < ln->charCount()) style = ln->runCovering(i);
        if (style && style->kind() == 0) return *style;
        if (const Tcatt* s = ln->firstStyleRun()) return *s;
    }
    return lastFont();
}

TMTCatt* TrichDoc::selectedFormula() const {
    if (!hasSelection()) return nullptr;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    if (l1 != l2 || i2 != i1 + 1) return nullptr;
    return dynamic_cast<TMTCatt*>(line(l1)->runCovering(i1));
}

std::unique_ptr<TrichDoc> TrichDoc::copySelection() {
    auto copy = std::make_unique<TrichDoc>(nullptr);
    std::vector<std::unique_ptr<TQLine>> pieces;
    addSelectionLines(pieces);
    for (auto& piece : pieces) {
        piece->collapse();
        copy->appendLineObject(std::move(piece));
    }
    copy->wrapWidth = -1;
    copy->invalidate(true);
    return copy;
}

// ---- copying ------------------------------------------------------------------------------------

void TrichDoc::copyToClipboard() {
    TvxCB* cb = richClipboard();
    if (!cb || !hasSelection()) return;
    if (TMTCatt* f = selectedFormula(); f && f->formula->mode != modeFormulaIdle) f->formula->endEdit(false);
    cb->beginPut();
    putSelfToClipboard();
    offerClipboardFormats();
    cb->endPut();
}

void TrichDoc::putSelfToClipboard() {
    TvxCB* cb = richClipboard();
    if (!cb) return;
    cb->richText = copySelection();
    cb->richFont = std::make_unique<TvxFont>();
    typingFont(true).assignTo(*cb->richFont);
    cb->kind = 13;
}

void TrichDoc::offerClipboardFormats() {
    TvxCB* cb = richClipboard();
    if (!cb) return;
    if (TMTCatt* f = selectedFormula()) {
        if (f->formula->hasMathML() || f->formula->canDeriveMathML()) {
            cb->offerFormat(cb->cfMathMLPresentation);
            cb->offerFormat(cb->cfMathML);
        }
        cb->offerFormat(cb->cfRtf);
        cb->offerFormat(cfUnicodeText);
        return;
    }
    cb->offerFormat(cfUnicodeText);
    cb->offerFormat(cb->cfRtf);
    // The HTML format renders nothing; the object clipboard does not announce it.
    cb->offerFormat(cb->cfHtml);
}

void TrichDoc::u_export_to_globalCB(uint32_t format) {
    TvxCB* cb = richClipboard();
    if (!cb) return;
    if (TvxCB::wantsFormat(format, cb->cfRtf)) clipRtf();
    if (TvxCB::wantsFormat(format, cb->cfHtml)) clipHtml();
    if (TvxCB::wantsFormat(format, cfUnicodeText)) clipTextFormat();
    if (TvxCB::wantsFormat(format, cb->cfMathMLPresentation)) clipFormula(cb->cfMathMLPresentation);
    if (TvxCB::wantsFormat(format, cb->cfMathML)) clipFormula(cb->cfMathML);
}

void TrichDoc::releaseForClipboard() {
    for (int32_t i = 0; i < lines.count(); ++i) line(i)->releaseTargets();
}

bool TrichDoc::clipText(std::u16string& text, std::string& fontName) const {
    const TQLine* l = line(std::clamp(caretLine, 0, std::max(0, lastLineIndex())));
    if (!l) return false;
    text = l->chars;
    const Tcatt* style = l->firstStyleRun();
    fontName = style ? style->name : defaultFont().name;
    return true;
}

void TrichDoc::clipRtf() {
    TvxCB* cb = richClipboard();
    if (!cb || !cdocConverters().writeRtf) return;
    TcDoc doc;
    writeCDoc(doc, u"");
    const std::string rtf = cdocConverters().writeRtf(doc);
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
    cb->putStream(std::move(stream), cb->cfRtf);
}

void TrichDoc::clipTextFormat() {
    TvxCB* cb = richClipboard();
    if (!cb) return;
    // A text that is one formula gives its MathML.
    if (lines.count() == 1 && line(0)->charCount() == 1) {
        if (auto* f = dynamic_cast<TMTCatt*>(line(0)->runCovering(0))) {
            f->formula->ensureMathML();
            f->copyMathMLToClipboard();
            return;
        }
    }
    if (!cdocConverters().writeUnicodeText) return putUnicodeText(*cb, plainText());
    TcDoc doc;
    writeRunsToCDoc(doc);
    putUnicodeText(*cb, cdocConverters().writeUnicodeText(doc));
}

void TrichDoc::clipFormula(uint32_t format) {
    for (int32_t i = 0; i < lines.count(); ++i) {
        TQLine* l = line(i);
        for (int32_t k = 0; k < l->charCount(); ++k)
            if (auto* f = dynamic_cast<TMTCatt*>(l->runCovering(k))) {
                f->formula->ensureMathML();
                f->copyToClipboard(format);
                return;
            }
    }
}

void TrichDoc::cutToClipboard() {
    TclipStepScope step(this, &TvxQTimeReverter::beginDelete, &TvxQTimeReverter::endDelete);
    const int32_t oldCount = lines.count();
    copyToClipboard();
    if (step.timeline && hasSelection()) step.timeline->captureDeletedSelection();
    deleteSelection();
    if (isWrapping()) fillLine(caretLine);
    invalidate(false);
    recalc();
    notifyLineCount(oldCount);
    caretMoved();
}

// ---- pasting ------------------------------------------------------------------------------------

void TrichDoc::insertTextLines(const std::vector<std::u16string>& texts) {
    if (texts.empty()) return;
    const TvxFont& font = typingFont(true);
    std::vector<std::unique_ptr<TQLine>> newLines;
    for (const std::u16string& t : texts) {
        auto l = std::make_unique<TQLine>(nullptr);
        l->appendChars(t, &font);
        if (t.empty()) {
            l->emptyStyle = std::make_unique<Tcatt>(l.get());
            l->emptyStyle->copyStyleFrom(font);
        }
        newLines.push_back(std::move(l));
    }
    insertLines(std::move(newLines), false);
}

void TrichDoc::pasteRichDoc(TrichDoc& source) {
    std::vector<std::unique_ptr<TQLine>> copies;
    for (int32_t i = 0; i < source.lineCount(); ++i) copies.push_back(source.line(i)->copyFor(nullptr));
    if (isLinkText()) {
        // A link's caption keeps one style and holds no links.
        const TvxFont& font = typingFont(true);
        for (auto& l : copies) {
            const std::u16string text = l->chars;
            auto plain = std::make_unique<TQLine>(nullptr);
            std::u16string kept;
            for (int32_t k = 0; k < l->charCount(); ++k)
                if (const Tcatt* r = l->runCovering(k); !r || r->kind() != 1) kept += text[static_cast<size_t>(k)];
            plain->appendChars(kept, &font);
            l = std::move(plain);
        }
    }
    for (auto& l : copies) l->boxChanged = 1;
    insertLines(std::move(copies), false);
}

void TrichDoc::insertRunChar(std::unique_ptr<Tcatt> run) {
    ensureLine();
    TQLine* l = line(caretLine);
    l->insertRun(caretIndex, u' ', std::move(run));
    setCaret(caretLine, caretIndex + 1);
}

void TrichDoc::insertTextAtCaret(const std::u16string& text, const TvxFont& font) {
    if (text.empty()) return;
    ensureLine();
    line(caretLine)->insertChars(caretIndex, text, &font);
    setCaret(caretLine, caretIndex + static_cast<int32_t>(text.size()));
}

int32_t TrichDoc::insertObjectRun(const TsymbolPart& symbol) {
    TsymbolContent content;
    TrichTextHooks& hooks = richTextHooks();
    if (!hooks.symbolContent || !hooks.symbolContent(symbol, content)) return 0;
    ensureLine();
    const TvxFont& typing = typingFont(true);
    if (content.isIcon) {
        if (content.iconName.empty()) return 0;
        insertRunChar(TiconCatt::createIcon(nullptr, typing, content.iconName));
        return 1;
    }
    if (content.units.empty()) return 0;
    // The typing font keeps the characters when it can show them; else they take the symbol's font.
    bool shows = true;
    for (size_t k = 0; k < content.units.size() && shows; ++k) {
        uint32_t cp = content.units[k];
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < content.units.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (content.units[k + 1] - 0xDC00);
            ++k;
        }
        shows = platform::fontHasGlyph(typing.name, cp);
    }
    TvxFont font;
    typing.assignTo(font);
    if (!shows && !content.fontName.empty()) font.name = content.fontName;
    insertTextAtCaret(content.units, font);
    return static_cast<int32_t>(content.units.size());
}

void TrichDoc::pasteObject(T2obj& object, std::vector<const T2obj*>& pasted) {
    if (std::find(pasted.begin(), pasted.end(), &object) != pasted.end()) return;
    pasted.push_back(&object);
    if (auto* q = dynamic_cast<TvxQ*>(object.u_get_Q()); q && q->shown && q->mode == 1 && q->richText)
        pasteRichDoc(*q->richText);
    if (object.hasLink() && !isLinkText())
        if (const auto* source = dynamic_cast<const TnFocLink*>(object.link())) {
            auto run = TLinkCatt::createWithCaption(nullptr, nullptr, typingFont(true));
            auto* target = dynamic_cast<TnFocLink*>(run->link.get());
            if (target) source->assignTo(*target);
            // The new run keeps the target it was given: a refresh would release it again.
            insertRunChar(std::move(run));
        }
    std::vector<T2obj*> cells;
    if (richTextHooks().tableCells && richTextHooks().tableCells(object, cells)) {
        for (T2obj* cell : cells) {
            splitLine();
            pasteObject(*cell, pasted);
        }
    } else if (auto* tree = dynamic_cast<TosTree*>(&object)) {
        for (int32_t i = 0; i < tree->subCount(); ++i)
            if (T2obj* sub = tree->sub(i)) {
                splitLine();
                pasteObject(*sub, pasted);
            }
    }
}

void TrichDoc::pasteObjects(TvxCB& cb) {
    switch (cb.kind) {
        case 3:
        case 4: {
            std::vector<const T2obj*> pasted;
            TclipContainer& objects = cb.objects();
            for (int32_t i = 0; i < objects.objectCount(); ++i) {
                auto* object = dynamic_cast<T2obj*>(objects.objectAt(i));
                if (!object) continue;
                if (cb.kind == 4 && i > 0) splitLine();
                pasteObject(*object, pasted);
            }
            break;
        }
        case 5:
        case 6: pasteClipboardText(*this, cb); break;
        case 10: {
            std::vector<const TsymbolPart*> symbols;
            if (cb.symbols && richTextHooks().symbolsOfList) richTextHooks().symbolsOfList(*cb.symbols, symbols);
            const bool withNames = vx && vx->copySymbolsWithNames;
            for (size_t i = 0; i < symbols.size(); ++i) {
                if (i > 0 && (withNames || i % pastedPerLine == 0)) splitLine();
                insertObjectRun(*symbols[i]);
                TsymbolContent content;
                if (withNames && richTextHooks().symbolContent && richTextHooks().symbolContent(*symbols[i], content) &&
                    !content.isIcon) {
                    const std::u16string name = unicodeCharsToWide(utf8ToUnicodeChars(content.name));
                    insertTextAtCaret(name, defaultFont());
                }
            }
            break;
        }
        case 12: {
            if (isLinkText() || !cb.nLinks) break;
            const int32_t n = std::min(cb.nLinks->count(), maxPastedLinks);
            // A copy: splitting the line frees the run the typing font is read from.
            TvxFont font;
            typingFont(true).assignTo(font);
            for (int32_t i = 0; i < n; ++i) {
                TNLink* entry = cb.nLinks->linkAt(i);
                if (!entry) continue;
                if (i > 0 && i % pastedPerLine == 0) splitLine();
                std::u16string caption;
                if (entry->captionSet) caption = unicodeCharsToWide(entry->caption);
                auto run = TLinkCatt::createWithCaption(nullptr, entry->captionSet ? &caption : nullptr, font);
                auto* target = dynamic_cast<TnFocLink*>(run->link.get());
                if (const auto* source = dynamic_cast<const TnFocLink*>(entry->target.get()); source && target)
                    source->assignTo(*target);
                else if (target && entry->target)
                    target->setDocTarget(entry->target->targetId(), false);
                insertRunChar(std::move(run));
            }
            break;
        }
        case 13:
            if (auto* source = dynamic_cast<TrichDoc*>(cb.richText.get())) pasteRichDoc(*source);
            break;
        default: break;
    }
}

void TrichDoc::keyPaste() {
    TvxCB* cb = richClipboard();
    if (cb && cb->content() == 24) {
        setWrapWidthCmd(cb->lineBreakWidth);
        return;
    }
    paste();
}

void TrichDoc::paste() {
    TvxCB* cb = richClipboard();
    if (!cb) return;
    TclipStepScope step(this, &TvxQTimeReverter::beginInsert, &TvxQTimeReverter::endInsert);
    const int32_t oldCount = lines.count();
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    const Tcatt* selectedRun = hasSelection() && l1 == l2 && i2 == i1 + 1 ? line(l1)->runCovering(i1) : nullptr;
    if (selectedRun && (selectedRun->kind() == 1 || selectedRun->kind() == 3)) {
        setCaret(l2, i2);
        clearSelection();
    } else {
        deleteSelection();
    }
    ensureLine();
    expandRuns();
    const int32_t fromLine = caretLine;
    const textMark start = markBefore(caretLine, caretIndex);
    try {
        if (cb->checkOwner()) {
            pasteObjects(*cb);
        } else if (cb->choosePasteFormat(13)) {
            if (cb->isLinkFormat() || cb->chosenFormat == cfHDrop) {
                std::unique_ptr<TnamedLinks> list = cb->linksFromClipboard();
                // A list of dropped files may carry URLs beside them.
                TnamedLinks urls;
                if (list && cb->linksFromUrl(urls))
                    for (int32_t u = 0; u < urls.count(); ++u) {
                        bool known = false;
                        for (int32_t k = 0; k < list->count() && !known; ++k)
                            known = list->link(k)->target == urls.link(u)->target;
                        if (known) continue;
                        TnamedLink* moved = urls.link(u);
                        urls.extractItem(moved);
                        list->add(moved);
                        --u;
                    }
                TvxFont font;
                typingFont(true).assignTo(font);
                for (int32_t k = 0; list && k < list->count(); ++k) {
                    const TnamedLink* link = list->link(k);
                    const std::u16string target(link->target.begin(), link->target.end());
                    if (isLinkText()) {
                        insertTextLines({target});
                        break;
                    }
                    TUnicodeCharArray shown;
                    link->displayName(shown);
                    const std::u16string caption(shown.begin(), shown.end());
                    std::unique_ptr<TLinkCatt> run = TLinkCatt::createWithCaption(nullptr, &caption, font);
                    run->link->setObjPathTarget(link->target);
                    insertRunChar(std::move(run));
                }
            } else if (cb->isMathFormat()) {
                TMTInfo info;
                if (cb->mathFromClipboard(info)) insertRunChar(TMTCatt::createPasted(info, typingFont(true)));
            } else if (cb->chosenFormat == cb->cfRtf) {
                pasteClipboardRtf(*this, *cb);
            } else {
                pasteClipboardText(*this, *cb);
            }
        }
    } catch (...) {
        recalc();
        notifyLineCount(oldCount);
        caretMoved();
        throw;
    }
    const textMark end = markBefore(caretLine, caretIndex);
    invalidate(false);
    if (isWrapping()) rewrapFrom(std::min(fromLine, lastLineIndex()));
    recalc();
    if (step.timeline) step.timeline->captureInsertedRange(start, end);
    int32_t cl = 0, ci = 0;
    if (findMarkCaret(end, cl, ci)) setCaret(cl, ci);
    notifyLineCount(oldCount);
    caretMoved();
}

}  // namespace trevix
