// TCSystem: pasting objects into a container, from another container, from the object clipboard
// and from the desktop clipboard's foreign content.
#include "trevix/model/vxPaste.h"

#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxClipSystem.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace trevix {

namespace {

constexpr uint8_t kindObjects1 = 1;
constexpr uint8_t kindRubberBand = 2;
constexpr uint8_t kindObjects = 3;
constexpr uint8_t kindTree = 4;
constexpr uint8_t kindUtf8Text = 5;
constexpr uint8_t kindWideText = 6;

TvxCB* objectClipboard() { return vx ? vx->clipboard.get() : nullptr; }

TtimeJump* openAddStep(const std::string& caption) {
    return vx && vx->history ? vx->history->newAddTimeJump(caption) : nullptr;
}

void recordAdded(T2obj* obj, const std::string& caption) {
    if (obj && vx && vx->history) vx->history->historyAddToStep(obj, caption);
}

T2obj* firstOf(const Tobjs& list) { return list.count() > 0 ? dynamic_cast<T2obj*>(list.getItem(0)) : nullptr; }

// The lines of a text, without their line ends.
std::vector<std::u16string> linesOf(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::u16string withoutLeadingBlanks(const std::u16string& s) {
    size_t a = 0;
    while (a < s.size() && s[a] <= u' ') ++a;
    return s.substr(a);
}

// Pasted pictures show the picture alone.
constexpr uint8_t pastedPictureLayout = 5;

std::u16string utf8Wide(const std::string& s) { return unicodeCharsToWide(utf8ToUnicodeChars(s)); }

const TvxFont* defaultTextFont() { return vx ? vx->defaultFont() : nullptr; }

}  // namespace

TitemMakers& itemMakers() {
    static TitemMakers makers;
    return makers;
}

namespace {

// A converter doc that has read something walked into items.
void emitDocItems(TcDoc& doc, const TimportReaders::Tsink& sink) {
    doc.itemCallback = [&sink](TreaderSL& item) { sink(item); };
    doc.emitItems();
    doc.detach();
}

void readIntoDoc(const std::string& data, const TimportReaders::Tsink& sink, bool (TcDoc::*load)(TStream&)) {
    TcDoc doc;
    TMemoryStream stream;
    stream.writeBuffer(data.data(), int64_t(data.size()));
    stream.setPosition(0);
    if ((doc.*load)(stream)) emitDocItems(doc, sink);
}

}  // namespace

TimportReaders::TimportReaders()
    : plainText([](const std::u16string& text, const Tsink& sink) {
          if (!cdocConverters().readUnicodeText) return;
          TcDoc doc;
          // Plain text has no font of its own: it comes in the system's default text font.
          doc.setBaseFont(defaultTextFont());
          cdocConverters().readUnicodeText(text, doc);
          emitDocItems(doc, sink);
      }),
      richText([](const std::string& data, const Tsink& sink) { readIntoDoc(data, sink, &TcDoc::loadRtf); }),
      html([](const std::string& data, const Tsink& sink) { readIntoDoc(data, sink, &TcDoc::loadHtml); }) {}

TimportReaders& importReaders() {
    static TimportReaders readers;
    return readers;
}

namespace {

std::unique_ptr<TforeignPaste>& foreignPasteSlot() {
    static std::unique_ptr<TforeignPaste> slot;
    return slot;
}

}  // namespace

TforeignPaste& foreignPaste() {
    if (!foreignPasteSlot()) throw TvxException("no readers of pasted pictures are registered");
    return *foreignPasteSlot();
}

void registerForeignPaste(std::unique_ptr<TforeignPaste> readers) { foreignPasteSlot() = std::move(readers); }

bool foreignPasteRegistered() { return foreignPasteSlot() != nullptr; }

TimportEvent importEventOf(const TreaderSL& item, int32_t& paraLevel) {
    TimportEvent e;
    e.code = item.kind;
    e.item = &item;
    if (auto* p = dynamic_cast<const TparaStartSL*>(&item)) {
        // A level is one indent unit of the converter doc.
        paraLevel = p->style.leftIndent / TcDocLevelStyle::create().indentUnit;
        e.level = paraLevel;
        e.listed = p->markerFlag != 0;
    } else if (auto* run = dynamic_cast<const TLineSegSL*>(&item)) {
        e.level = paraLevel + run->leadingIndent();
        e.text = run->chars;
        e.font = run->font.get();
        e.link = run->link;
    } else if (auto* t = dynamic_cast<const TTableStartSL*>(&item)) {
        e.rows = t->rowCount;
        e.cols = t->colCount;
    } else if (auto* c = dynamic_cast<const TTableCellStartSL*>(&item)) {
        e.row = c->row;
        e.col = c->col;
        e.rowSpan = c->rowSpan;
        e.colSpan = c->colSpan;
        e.width = c->width;
        e.hasFill = c->color != 0;
        e.fill = c->color;
    } else if (auto* ce = dynamic_cast<const TTableCellEndSL*>(&item)) {
        e.row = ce->row;
        e.col = ce->col;
    }
    return e;
}

// ---- copying objects ------------------------------------------------------------------------------

void TCSystem::pasteObjects(const Tobjs& sources, TCList& sourceLids, Tobjs& copies, const TcoP& point) {
    std::vector<Tdim*> copied;
    for (int32_t i = 0; i < sources.count(); ++i) {
        auto* source = dynamic_cast<Tdim*>(sources.getItem(i));
        if (!source) continue;
        std::unique_ptr<Tdim> copy = source->u_createCopy();
        if (!copy) continue;
        source->pasteCopy = copy.get();
        copied.push_back(source);
        copies.add(copy.release());
    }
    const int32_t first = copies.count() - static_cast<int32_t>(copied.size());
    for (int32_t i = first; i < copies.count(); ++i) addObject(static_cast<Tdim*>(copies.getItem(i)));
    for (int32_t i = first; i < copies.count(); ++i)
        static_cast<Tdim*>(copies.getItem(i))->u_pstConns1_getNewLids(sourceLids);
    for (Tdim* source : copied) source->pasteCopy = nullptr;
    for (int32_t i = first; i < copies.count(); ++i) static_cast<Tdim*>(copies.getItem(i))->u_contConns1_del();
    for (int32_t i = first; i < copies.count(); ++i) static_cast<Tdim*>(copies.getItem(i))->u_incos_setContConns();
    if (this == clipSystem())
        for (int32_t i = first; i < copies.count(); ++i) static_cast<Tdim*>(copies.getItem(i))->u_go_into_localCBmode();
    if (!isDefinedPoint(point)) return;
    bool any = false;
    double x0 = 0;
    double y0 = 0;
    for (int32_t i = first; i < copies.count(); ++i) {
        auto* o = dynamic_cast<T2obj*>(copies.getItem(i));
        if (!o) continue;
        const TcoRect b = o->transformedBounds();
        x0 = any ? std::min(x0, b.left) : b.left;
        y0 = any ? std::max(y0, b.top) : b.top;
        any = true;
    }
    if (!any) return;
    for (int32_t i = first; i < copies.count(); ++i)
        if (auto* o = dynamic_cast<T2obj*>(copies.getItem(i))) o->moveBy(point.x - x0, point.y - y0);
    if (layers) layers->update();
}

void TCSystem::pasteObjectsAt(const Tobjs& sources, TCList& sourceLids, const TcoP& point) {
    Tobjs copies;
    pasteObjects(sources, sourceLids, copies, point);
}

std::unique_ptr<Tobjs> TCSystem::pasteClipboardObjects() {
    auto copies = std::make_unique<Tobjs>();
    TclipSystem* clip = clipSystem();
    if (!clip || clip == this) return copies;
    // The clipboard's objects in Lid order.
    std::vector<Tdim*> sources;
    for (int32_t lid = 0; lid < clip->lidTable->count(); ++lid)
        if (auto* o = dynamic_cast<T2obj*>(clip->lidTable->objAt(lid))) sources.push_back(o);
    for (Tdim* source : sources) {
        std::unique_ptr<Tdim> copy = source->u_createCopy();
        source->pasteCopy = copy.get();
        if (copy) copies->add(copy.release());
    }
    for (int32_t i = 0; i < copies->count(); ++i) addObject(static_cast<Tdim*>(copies->getItem(i)));
    for (int32_t i = 0; i < copies->count(); ++i)
        static_cast<Tdim*>(copies->getItem(i))->u_pstConns1_getNewLids(*clip->lidTable);
    for (Tdim* source : sources) source->pasteCopy = nullptr;
    for (int32_t i = 0; i < copies->count(); ++i) static_cast<Tdim*>(copies->getItem(i))->u_incos_setContConns();
    for (int32_t i = 0; i < copies->count(); ++i) static_cast<Tdim*>(copies->getItem(i))->u_go_into_pastedMode();
    if (layers) layers->update();
    return copies;
}

namespace {

// The clipboard's objects pasted, top to bottom and left to right.
std::unique_ptr<Tobjs> pasteSorted(TCSystem& cs) {
    std::unique_ptr<Tobjs> list = cs.pasteClipboardObjects();
    std::vector<T2obj*> objs;
    for (int32_t i = 0; i < list->count(); ++i)
        if (auto* o = dynamic_cast<T2obj*>(list->getItem(i)); o && !o->hasHolder()) objs.push_back(o);
    std::stable_sort(objs.begin(), objs.end(),
                     [](T2obj* a, T2obj* b) { return a->top != b->top ? a->top > b->top : a->left < b->left; });
    auto sorted = std::make_unique<Tobjs>();
    for (T2obj* o : objs) sorted->add(o);
    return sorted;
}

}  // namespace

// ---- new items ------------------------------------------------------------------------------------

namespace {

T2obj* added(TCSystem& cs, std::unique_ptr<T2obj> obj) {
    if (!obj) return nullptr;
    T2obj* o = obj.release();
    cs.addObject(o);
    return o;
}

}  // namespace

T2obj* TCSystem::newItem() { return itemMakers().item ? added(*this, itemMakers().item()) : nullptr; }

T2obj* TCSystem::newHolderItem() { return itemMakers().holderItem ? added(*this, itemMakers().holderItem()) : nullptr; }

T2obj* TCSystem::newWideTextItem(const std::u16string& text, const TvxFont* font) {
    return itemMakers().textItem ? added(*this, itemMakers().textItem(text, font)) : nullptr;
}

T2obj* TCSystem::newWideTextItemWithLink(const std::u16string& text, const std::u16string& link, const TvxFont* font) {
    T2obj* item = newWideTextItem(text, font);
    if (item) foreignPaste().setLink(*item, link);
    return item;
}

T2obj* TCSystem::newFormulaInfoItem(const TMTInfo& info) {
    T2obj* item = newItem();
    if (!item || !item->quantity) return item;
    item->quantity->appendPastedFormula(info);
    item->quantity->finishPastedText();
    return item;
}

// ---- paste commands -------------------------------------------------------------------------------

T2obj* TCSystem::gatherUnderItem(std::unique_ptr<Tobjs> list) {
    if (!list || list->count() == 0) return nullptr;
    if (list->count() == 1) return firstOf(*list);
    lockUpdates();
    T2obj* holder = nullptr;
    try {
        holder = newHolderItem();
        if (holder)
            for (int32_t i = 0; i < list->count(); ++i)
                if (auto* o = dynamic_cast<T2obj*>(list->getItem(i))) o->enterTree(holder, -1);
    } catch (...) {
        unlockUpdates();
        throw;
    }
    unlockUpdates();
    if (holder) holder->recalcParts();
    return holder;
}

bool TCSystem::canPaste() {
    TvxCB* cb = objectClipboard();
    if (!cb) return false;
    if (!cb->isOwner()) return cb->choosePasteFormat(3);
    switch (cb->content()) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 10:
        case 12:
        case 13: return true;
        default: return false;
    }
}

T2obj* TCSystem::paste() {
    TvxCB* cb = objectClipboard();
    if (!cb) return nullptr;
    openAddStep("Paste");
    T2obj* result = nullptr;
    if (cb->checkOwner()) {
        switch (cb->kind) {
            case kindObjects1:
            case kindObjects:
            case kindRubberBand: {
                std::unique_ptr<Tobjs> list = pasteClipboardObjects();
                if (list->count() == 1) result = firstOf(*list);
                break;
            }
            case kindTree: result = gatherUnderItem(pasteSorted(*this)); break;
            case kindUtf8Text:
                if (cb->utf8Text) result = newWideTextItem(utf8Wide(cb->utf8Text->text), defaultTextFont());
                break;
            case kindWideText:
                if (cb->textList) result = newWideTextItem(unicodeCharsToWide(cb->textList->chars), defaultTextFont());
                break;
            default: break;
        }
    } else {
        result = gatherUnderItem(importClipboard());
    }
    if (result) recordAdded(result, "Paste " + result->typeCaption());
    return result;
}

std::unique_ptr<Tobjs> TCSystem::pasteSubObjects() {
    auto result = std::make_unique<Tobjs>();
    TvxCB* cb = objectClipboard();
    if (!cb) return result;
    openAddStep("Paste Sub-Objects");
    if (cb->checkOwner()) {
        switch (cb->kind) {
            case kindObjects1:
            case kindObjects: {
                auto* first = dynamic_cast<T2obj*>(cb->firstObj());
                if (first && first->canBeTreeItem()) {
                    std::unique_ptr<Tobjs> list = pasteClipboardObjects();
                    if (T2obj* o = firstOf(*list)) result->add(o);
                }
                break;
            }
            case kindTree: result = pasteSorted(*this); break;
            case kindUtf8Text:
                if (cb->utf8Text)
                    for (const std::u16string& line : linesOf(utf8Wide(cb->utf8Text->text)))
                        if (T2obj* o = newWideTextItem(line, defaultTextFont())) result->add(o);
                break;
            case kindWideText:
                if (cb->textList)
                    if (T2obj* o = newWideTextItem(unicodeCharsToWide(cb->textList->chars), defaultTextFont()))
                        result->add(o);
                break;
            default: break;
        }
    } else {
        result = importClipboard();
    }
    for (int32_t i = 0; i < result->count(); ++i) static_cast<T2obj*>(result->getItem(i))->update();
    if (vx && vx->history && result->count() > 0) vx->history->historyAddListToStep(*result, {});
    return result;
}

bool TCSystem::canPasteFragment() {
    TvxCB* cb = objectClipboard();
    if (!cb || !cb->checkOwner() || cb->kind != kindObjects) return false;
    auto* first = dynamic_cast<T2obj*>(cb->firstObj());
    return first && first->curveTest();
}

T2obj* TCSystem::pasteFragment() {
    if (vx && vx->history) vx->history->newTimeJump("Paste Fragment");
    if (!canPasteFragment()) return nullptr;
    std::unique_ptr<Tobjs> list = pasteClipboardObjects();
    T2obj* result = firstOf(*list);
    if (result) result->recalcParts();
    return result;
}

// ---- foreign content ------------------------------------------------------------------------------

std::unique_ptr<Tobjs> TCSystem::importClipboard() {
    auto head = std::make_unique<TpsState>(*this);
    TpsState* state = head.get();
    TimportReaders& readers = importReaders();
    int32_t paraLevel = 0;
    const TimportReaders::Tsink sink = [this, &state, &paraLevel](TreaderSL& item) {
        // A paragraph's end has no event of its own: its last line's end closes it.
        if (item.kind == TreaderSL::kParaEnd) return;
        TimportEvent e = importEventOf(item, paraLevel);
        onImportEvent(state, e);
    };
    try {
        TvxCB* cb = objectClipboard();
        if (cb && cb->choosePasteFormat(3)) {
            const uint32_t format = cb->chosenFormat;
            const auto keep = [&](T2obj* made) {
                if (made) head->objects.push_back(made);
            };
            const auto readFormat = [&](const std::function<void(const std::string&, const TimportReaders::Tsink&)>& reader) {
                if (std::unique_ptr<TMemoryStream> data = cb->readFormat(format); data && reader)
                    reader(std::string(reinterpret_cast<const char*>(data->memory()), size_t(data->byteCount())), sink);
            };
            if (format == cfMetafilePict || format == cfDib || format == cb->cfSvg) {
                keep(foreignPaste().clipboardPictureItem(*this, format, pastedPictureLayout));
            } else if (format == cfUnicodeText) {
                std::u16string text;
                if (readers.plainText && cb->clipboardText(text)) readers.plainText(text, sink);
            } else if (format == cb->cfRtf) {
                readFormat(readers.richText);
            } else if (format == cb->cfHtml) {
                readFormat(readers.html);
            } else if (cb->isLinkFormat()) {
                std::unique_ptr<TnamedLinks> links = cb->linksFromClipboard();
                for (int32_t i = 0; links && i < links->count(); ++i) {
                    const TnamedLink* link = links->link(i);
                    TUnicodeCharArray shown;
                    link->displayName(shown);
                    keep(newWideTextItemWithLink(unicodeCharsToWide(shown), unicodeCharsToWide(link->target),
                                                 defaultTextFont()));
                }
            } else if (cb->isMathFormat()) {
                TMTInfo info;
                if (cb->mathFromClipboard(info)) keep(newFormulaInfoItem(info));
            }
        }
    } catch (...) {
        // a reader that fails leaves what was made so far
    }
    // A reader that stopped inside a table cell leaves the cells' states stacked.
    while (state != head.get()) {
        TpsState* up = state->outer;
        delete state;
        state = up;
    }
    auto list = std::make_unique<Tobjs>();
    for (T2obj* o : head->takeObjects()) list->add(o);
    return list;
}

// ---- the paste state ------------------------------------------------------------------------------

void TpsState::setLevel(int32_t newLevel) {
    if (level >= 0 && (newLevel == level + 1 || newLevel == level - 1)) newLevel = level;
    if (newLevel > level) {
        level = newLevel;
        levelParents[newLevel] = container;
    } else if (newLevel < level && levelParents.count(newLevel) != 0) {
        level = newLevel;
    }
}

void TpsState::resetLevels() {
    levelParents.clear();
    level = -10;
}

T2obj* TpsState::currentParent() const {
    const auto it = levelParents.find(level);
    return it == levelParents.end() ? nullptr : it->second;
}

void TpsState::addObject(T2obj* obj) {
    if (!obj) return;
    if (T2obj* parent = currentParent())
        obj->enterTree(parent, -1);
    else
        objects.push_back(obj);
}

std::vector<T2obj*> TpsState::takeObjects() { return std::exchange(objects, {}); }

namespace {

// The most rows and columns, and the most cells, that a pasted table may ask for; a reader
// that reports more describes no table this program can hold.
constexpr int32_t pastedTableMaxSide = 10000;
constexpr int64_t pastedTableMaxCells = 1000000;

bool pastedTableFits(const TimportEvent& e) {
    return e.rows >= 1 && e.cols >= 1 && e.rows <= pastedTableMaxSide && e.cols <= pastedTableMaxSide &&
        int64_t(e.rows) * e.cols <= pastedTableMaxCells;
}

}  // namespace

void TCSystem::onImportEvent(TpsState*& state, TimportEvent& e) {
    if (e.code == TimportEvent::cellEnd) {
        endPastedCell(state, e);
        return;
    }
    TpsState& s = *state;
    if (e.code == TimportEvent::beginDoc) s.state = TpsState::stateStart;
    if (e.code == TimportEvent::endDoc) return;
    switch (s.state) {
        case TpsState::stateStart:
            if (e.code == TimportEvent::paragraphStart) {
                s.resetLevels();
                s.baseLevel = e.level;
                s.listed = e.listed;
            } else if (e.code == TimportEvent::bodyStart) {
                s.state = TpsState::stateBody;
            }
            break;
        case TpsState::stateBody:
            if (e.code == TimportEvent::paragraphStart) {
                s.baseLevel = e.level;
                s.listed = e.listed;
            } else if (e.code == TimportEvent::textRun) {
                s.setLevel(e.level + s.baseLevel);
                // The indent before the first run gave the level; blanks between the runs stay.
                s.textItem = newItem();
                if (s.textItem && s.textItem->quantity)
                    s.textItem->quantity->appendPastedRun(withoutLeadingBlanks(e.text), e.font, e.link);
                s.addObject(s.textItem);
                s.state = TpsState::stateText;
            } else if (e.code == TimportEvent::table) {
                if (!itemMakers().table || !pastedTableFits(e)) break;
                T2obj* t = added(*this, itemMakers().table(e));
                if (!dynamic_cast<TpastedTable*>(t)) break;
                s.addObject(t);
                s.table = t;
                s.state = TpsState::stateTable;
            } else if (e.code == TimportEvent::picture) {
                addPastedPicture(s, e);
            } else if (e.code == TimportEvent::formula) {
                if (auto* math = dynamic_cast<const TMathObjSL*>(e.item)) {
                    TMTInfo info;
                    math->getMathInfo(info);
                    s.textItem = newItem();
                    if (s.textItem && s.textItem->quantity) s.textItem->quantity->appendPastedFormula(info);
                    s.addObject(s.textItem);
                    s.state = TpsState::stateText;
                }
            }
            break;
        case TpsState::stateText:
            if (e.code == TimportEvent::textRun) {
                if (s.textItem && s.textItem->quantity) s.textItem->quantity->appendPastedRun(e.text, e.font, e.link);
            } else if (e.code == TimportEvent::picture) {
                if (s.textItem && s.textItem->quantity && s.textItem->quantity->isSingleFormula()) {
                    // The formula's picture: the formula draws itself and is measured again.
                    s.textItem->quantity->invalidateText(true);
                    s.textItem->quantity->updateSize();
                } else {
                    finishPastedText(s);
                    addPastedPicture(s, e);
                    s.state = TpsState::stateBody;
                }
            } else if (e.code == TimportEvent::paragraphEnd) {
                finishPastedText(s);
                s.state = TpsState::stateBody;
            } else if (e.code == TimportEvent::formula) {
                if (auto* math = dynamic_cast<const TMathObjSL*>(e.item); math && s.textItem && s.textItem->quantity) {
                    TMTInfo info;
                    math->getMathInfo(info);
                    s.textItem->quantity->appendPastedFormula(info);
                }
            }
            break;
        case TpsState::stateTable:
            if (e.code == TimportEvent::cell) {
                dynamic_cast<TpastedTable&>(*s.table).pastedCellFormat(e);
                T2obj* holder = newHolderItem();
                if (!holder) break;
                s.cellHolder = holder;
                s.state = TpsState::stateCell;
                // The cell's items go into the holder, through a state of their own.
                auto inner = std::make_unique<TpsState>(*this);
                inner->outer = &s;
                inner->container = holder;
                inner->anchor = holder;
                inner->resetLevels();
                inner->setLevel(-5);
                inner->state = TpsState::stateBody;
                state = inner.release();
            } else if (e.code == TimportEvent::tableEnd) {
                dynamic_cast<TpastedTable&>(*s.table).pastedTableDone();
                s.state = TpsState::stateBody;
            }
            break;
        default: break;
    }
}

void TCSystem::finishPastedText(TpsState& s) {
    // A formula alone keeps its own measure.
    if (s.textItem && s.textItem->quantity && !s.textItem->quantity->isSingleFormula())
        s.textItem->quantity->finishPastedText();
    if (s.textItem) s.anchor = s.textItem;
}

void TCSystem::addPastedPicture(TpsState& s, const TimportEvent& e) {
    auto* picture = dynamic_cast<const TpictureSL*>(e.item);
    if (!picture) return;
    T2obj* item = foreignPaste().pictureItem(*this, *picture, pastedPictureLayout);
    if (!item) return;
    if (!e.link.empty()) foreignPaste().setLink(*item, e.link);
    s.addObject(item);
    s.anchor = item;
}

void TCSystem::endPastedCell(TpsState*& state, const TimportEvent& e) {
    TpsState* up = state->outer;
    if (!up) return;  // an end of cell outside any cell
    delete state;
    state = up;
    T2obj* holder = std::exchange(up->cellHolder, nullptr);
    up->state = TpsState::stateTable;
    if (!holder || !up->table) return;
    auto* tree = dynamic_cast<TosTree*>(holder);
    const int32_t n = tree ? tree->subCount() : 0;
    T2obj* content = holder;
    if (n == 1) {
        content = tree->sub(0);
        if (content) content->leaveTree();
    }
    if (n <= 1) {
        Tobjs gone;
        gone.add(holder);
        deleteObjects(gone);
    }
    if (content) dynamic_cast<TpastedTable&>(*up->table).pastedCellContent(e.row, e.col, *content);
}

}  // namespace trevix
