#include "trevix/convert/vxRtfReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/mathlib/vxRvRtfReader.h"

namespace trevix {

namespace {

// The destinations the reader knows.
enum class Tdest : uint8_t {
    text,
    skip,
    fontTable,
    colorTable,
    picture,
    object,
    objectData,
    objectClass,
    fieldInstruction,
    fieldResult,
    hook,
};

struct TrtfState {
    Tdest dest = Tdest::text;
    bool destStart = false;  // this group opened the destination
    int32_t hookState = 0;
    int32_t font = -1;
    int32_t sizeHalf = 24;
    uint8_t style = 0;
    int16_t shift = 0;
    int32_t color = 0;
    int32_t back = 0;
    int32_t ucSkip = 1;
    bool inTable = false;
    bool link = false;
};

struct TcellDef {
    int32_t right = 0;
    bool hMergeFirst = false, hMerged = false, vMergeFirst = false, vMerged = false;
    int32_t fill = 0;
};

struct TrtfRow {
    std::vector<TcellDef> defs;
    std::vector<std::vector<TcDocParagraph>> cells;
};

struct TpictureRead {
    std::string format;
    int32_t picw = 0, pich = 0, goalW = 0, goalH = 0;
    std::string hex;
    std::string binary;
};

struct TobjectRead {
    TrtfObject info;
    std::string hex;
    bool tried = false;
    bool inserted = false;
};

// The most cells and columns of one table read.
constexpr size_t maxTableCells = 1000000;
constexpr size_t maxTableColumns = 256;

RtfLogSink logSink = nullptr;

void report(const std::string& what) {
    const std::string line = "RTF: " + what;
    if (logSink)
        logSink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

uint32_t bigEndian32(const std::string& d, size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
           uint8_t(d[at + 3]);
}

std::string hexBytes(const std::string& hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    int hi = -1;
    for (const char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (hi < 0) hi = v;
        else out += char(hi << 4 | v), hi = -1;
    }
    return out;
}

class TrtfDocReader final : public TrtfReaderHost {
public:
    TrtfDocReader(const std::string& rtf, TcDoc& doc, TrtfReaderHooks* hooks) : s_(rtf), doc_(doc), hooks_(hooks) {}

    void read() {
        constexpr size_t maxDepth = 512;
        std::vector<TrtfState> stack;
        TrtfState st;
        cur_ = &st;
        bool fresh = false, starred = false;
        if (hooks_) hooks_->beginReading(*this);
        while (has(pos_)) {
            const char ch = at(pos_);
            if (ch == '{') {
                ++pos_;
                if (stack.size() >= maxDepth) {
                    // Deeper groups are left out whole; the text after them is read on.
                    skipGroup();
                    if (!tooDeep_) report("groups nested deeper than " + std::to_string(maxDepth) + " are left out");
                    tooDeep_ = true;
                    continue;
                }
                stack.push_back(st);
                st.destStart = false;
                fresh = true;
                starred = false;
                if (hooks_) hooks_->groupStart(*this);
                continue;
            }
            if (ch == '}') {
                ++pos_;
                if (hooks_) hooks_->groupEnd(*this);
                endGroup(st);
                if (stack.empty()) break;
                const TrtfState inner = st;
                st = stack.back();
                stack.pop_back();
                afterGroup(inner, st);
                fresh = starred = false;
                continue;
            }
            tokenStart = int64_t(pos_);
            if (ch == '\\') {
                ++pos_;
                controlWord(st, fresh, starred);
                continue;
            }
            ++pos_;
            fresh = starred = false;
            if (ch == '\r' || ch == '\n') continue;
            byte(st, uint8_t(ch));
        }
        if (hooks_) hooks_->endReading(*this);
        flushText();
        finishTable();
        doc_.open = false;
    }

    // ---- the host side
    std::vector<uint32_t> colorTable() const override { return colors_; }
    void flushText() override {
        if (pending_.text.empty()) return;
        TcDocRun run = std::move(pending_);
        pending_ = TcDocRun();
        paragraph().runs.push_back(std::move(run));
    }
    void addControl(std::unique_ptr<TgenericControl> control) override {
        if (cur_) {
            TrtfState text = *cur_;
            text.dest = Tdest::text;
            beforeContent(text);
        }
        flushText();
        TcDocRun run;
        run.kind = TcDocRunKind::control;
        run.control = std::shared_ptr<TgenericControl>(std::move(control));
        paragraph().runs.push_back(std::move(run));
    }

private:
    bool has(size_t i) const { return i < s_.size(); }
    // Every byte is handed to the hooks once, when it is first looked at.
    char at(size_t i) {
        while (seen_ <= i && seen_ < s_.size()) {
            if (hooks_) hooks_->rawCharacter(s_[seen_]);
            ++seen_;
        }
        return s_[i];
    }

    // ---- groups

    // Past the group whose opening brace was just read, however deep it nests.
    void skipGroup() {
        for (size_t depth = 1; depth > 0 && has(pos_);) {
            const char c = at(pos_++);
            if (c == '\\') {
                if (has(pos_)) at(pos_++);
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
        }
    }

    void endGroup(TrtfState& st) {
        if (!st.destStart) return;
        switch (st.dest) {
        case Tdest::picture:
            endPicture(st);
            break;
        case Tdest::objectData:
            object_.hex.swap(objectHex_);
            break;
        case Tdest::object:
            tryObject();
            break;
        case Tdest::fieldInstruction:
            endFieldInstruction();
            break;
        case Tdest::hook:
            if (hooks_) hooks_->destinationEnd(*this, st.hookState);
            break;
        default:
            break;
        }
    }

    void afterGroup(const TrtfState& inner, const TrtfState& outer) {
        if (inner.dest == Tdest::fontTable) endFontEntry();
        // A field's group ends its link.
        if (inner.link && !outer.link) {
            flushText();
            fieldLink_.clear();
        }
        if (inner.dest == Tdest::object && inner.destStart) object_ = TobjectRead();
    }

    void endFontEntry() {
        if (fontNo_ >= 0) {
            std::string name = fontEntry_;
            while (!name.empty() && (std::isspace(uint8_t(name.back())) || name.back() == ';')) name.pop_back();
            while (!name.empty() && std::isspace(uint8_t(name.front()))) name.erase(name.begin());
            fonts_[fontNo_] = name;
        }
        fontEntry_.clear();
        fontNo_ = -1;
    }

    void startDest(TrtfState& st, Tdest d) {
        st.dest = d;
        st.destStart = true;
    }

    // ---- control words

    void controlWord(TrtfState& st, bool& fresh, bool& starred) {
        if (!has(pos_)) return;
        const char c = at(pos_);
        if (!std::isalpha(uint8_t(c))) {
            ++pos_;
            controlSymbol(st, c, starred);
            fresh = fresh && c == '*';
            return;
        }
        std::string w;
        while (has(pos_) && std::isalpha(uint8_t(at(pos_))) && w.size() < 32) w += s_[pos_++];
        bool hasParam = false, neg = false;
        int64_t v = 0;
        if (has(pos_) && at(pos_) == '-') neg = true, ++pos_;
        int digits = 0;
        while (has(pos_) && std::isdigit(uint8_t(at(pos_)))) {
            if (digits < 10) v = v * 10 + (s_[pos_] - '0');
            ++digits, ++pos_;
        }
        if (digits) hasParam = true;
        const int32_t p = int32_t(std::clamp<int64_t>(neg ? -v : v, -0x7FFFFFFF, 0x7FFFFFFF));
        if (has(pos_) && at(pos_) == ' ') ++pos_;
        const bool first = fresh;
        const bool optional = starred;
        fresh = starred = false;
        if (w == "bin") {
            // Binary data may hold any byte, braces too.
            const size_t n = hasParam && p > 0 ? std::min(s_.size() - pos_, size_t(p)) : 0;
            if (st.dest == Tdest::picture) picture_.binary.append(s_, pos_, n);
            if (n) at(pos_ + n - 1);
            pos_ += n;
            return;
        }
        if (first && destinationWord(st, w, optional)) return;
        switch (st.dest) {
        case Tdest::colorTable:
            if (w == "red") red_ = uint8_t(p), hasColor_ = true;
            else if (w == "green") green_ = uint8_t(p), hasColor_ = true;
            else if (w == "blue") blue_ = uint8_t(p), hasColor_ = true;
            return;
        case Tdest::fontTable:
            if (w == "f" && hasParam) fontNo_ = p;
            return;
        case Tdest::picture:
            pictureWord(w, p);
            return;
        case Tdest::object:
            objectWord(w, p);
            return;
        case Tdest::skip:
        case Tdest::objectData:
        case Tdest::objectClass:
        case Tdest::fieldInstruction:
            return;
        case Tdest::hook:
            state = st.hookState;
            tokenEnd = int64_t(pos_);
            if (w == "u" && hooks_) {
                // The hook sees the escape with its stand-in characters read.
                skipFallback(st.ucSkip);
                if (pos_ > 0) at(pos_ - 1);
                tokenEnd = int64_t(pos_);
                charSource = 2;
                hooks_->character(*this, char16_t(p < 0 ? p + 65536 : p));
                charSource = 0;
                return;
            }
            if (w == "uc") st.ucSkip = std::clamp(p, 0, 8);
            if (hooks_) hooks_->valueKeyword(*this, w, hasParam, p);
            return;
        case Tdest::text:
        case Tdest::fieldResult:
            break;
        }
        if (!textWord(st, w, hasParam, p) && hooks_) hooks_->valueKeyword(*this, w, hasParam, p);
    }

    void controlSymbol(TrtfState& st, char c, bool& starred) {
        // Characters written as symbols are escapes to the hooks.
        struct TplainAfter {
            uint8_t& source;
            ~TplainAfter() { source = 0; }
        } plainAfter{charSource};
        charSource = 1;
        if (c == '*') {
            starred = true;
            return;
        }
        if (c == '\'') {
            int v = 0;
            for (int i = 0; i < 2 && has(pos_); ++i, ++pos_) {
                const char h = at(pos_);
                v = v * 16 + (std::isdigit(uint8_t(h)) ? h - '0' : (std::tolower(h) - 'a' + 10) & 15);
            }
            if (st.dest == Tdest::fontTable) fontEntry_ += char(v);
            else byteChar(st, uint8_t(v));
            return;
        }
        if (c == '~') return character(st, u'\u00a0');
        if (c == '_') return character(st, u'\u2011');
        if (c == '\\' || c == '{' || c == '}') {
            if (st.dest == Tdest::fontTable) fontEntry_ += c;
            else if (st.dest == Tdest::fieldInstruction) fieldInstruction_ += c;
            else character(st, char16_t(c));
            return;
        }
        if (c == '\n' || c == '\r') {
            if (st.dest == Tdest::text || st.dest == Tdest::fieldResult) endParagraph(st);
        }
    }

    // The first word of a group: a destination of the reader's, one its hooks take, or an
    // optional one skipped. False for any other word.
    bool destinationWord(TrtfState& st, const std::string& w, bool optional) {
        if (st.dest == Tdest::skip) return true;
        if (w == "fonttbl") return startDest(st, Tdest::fontTable), true;
        if (w == "colortbl") {
            colors_.clear();
            return startDest(st, Tdest::colorTable), true;
        }
        static const char* const skipped[] = {"stylesheet", "info", "header", "footer", "headerl", "headerr",
                                              "footerl", "footerr", "headerf", "footerf", "footnote", "themedata",
                                              "colorschememapping", "latentstyles", "listtable", "listoverridetable",
                                              "rsidtbl", "generator", "xmlnstbl", "datastore", "bkmkstart", "bkmkend",
                                              "annotation", "atnid", "atnauthor", "nonshppict", "shpinst", "pntext",
                                              "pntxta", "pntxtb", "listtext", "fldtype", "mmathPict"};
        for (const char* k : skipped)
            if (w == k) return startDest(st, Tdest::skip), true;
        if (w == "pict") {
            flushText();
            picture_ = TpictureRead();
            return startDest(st, Tdest::picture), true;
        }
        if (w == "shppict" || w == "field") return true;
        if (w == "fldinst") {
            fieldInstruction_.clear();
            fieldLink_.clear();
            return startDest(st, Tdest::fieldInstruction), true;
        }
        if (w == "fldrslt") {
            flushText();
            st.link = !fieldLink_.empty();
            return startDest(st, Tdest::fieldResult), true;
        }
        if (w == "object") {
            flushText();
            object_ = TobjectRead();
            return startDest(st, Tdest::object), true;
        }
        if (st.dest == Tdest::object) {
            if (w == "objdata") return objectHex_.clear(), startDest(st, Tdest::objectData), true;
            if (w == "objclass") return startDest(st, Tdest::objectClass), true;
            if (w == "result") {
                tryObject();
                if (object_.inserted) return startDest(st, Tdest::skip), true;
                st.dest = Tdest::text;
                return true;
            }
        }
        int32_t state = 0;
        if (hooks_ && hooks_->destinationKeyword(*this, w, state)) {
            if (st.dest == Tdest::text || st.dest == Tdest::fieldResult) flushText();
            st.hookState = state;
            return startDest(st, Tdest::hook), true;
        }
        if (optional) return startDest(st, Tdest::skip), true;
        return false;
    }

    bool textWord(TrtfState& st, const std::string& w, bool hasParam, int32_t p) {
        auto set = [&st](uint8_t bit, bool on) { st.style = on ? uint8_t(st.style | bit) : uint8_t(st.style & ~bit); };
        const bool on = !hasParam || p != 0;
        if (w == "par") endParagraph(st);
        else if (w == "line") lineBreak(st);
        else if (w == "tab") character(st, u'\t');
        else if (w == "pard") st.inTable = false;
        else if (w == "intbl") st.inTable = true;
        else if (w == "trowd") startRowDefinition();
        else if (w == "cellx") endCellDefinition(p);
        else if (w == "clmgf") cellDef_.hMergeFirst = true;
        else if (w == "clmrg") cellDef_.hMerged = true;
        else if (w == "clvmgf") cellDef_.vMergeFirst = true;
        else if (w == "clvmrg") cellDef_.vMerged = true;
        else if (w == "clcbpat") cellDef_.fill = p;
        else if (w == "cell" || w == "nestcell") endCell(st);
        else if (w == "row" || w == "nestrow") endRow();
        else if (w == "plain") {
            st.style = 0, st.shift = 0, st.sizeHalf = 24, st.color = 0, st.back = 0, st.font = -1;
        } else if (w == "f") st.font = p;
        else if (w == "fs") st.sizeHalf = hasParam ? std::clamp(p, 2, 3276) : 24;
        else if (w == "b") set(TvxFont::styleBold, on);
        else if (w == "i") set(TvxFont::styleItalic, on);
        else if (w == "ul") set(TvxFont::styleUnderline, on);
        else if (w == "ulnone") set(TvxFont::styleUnderline, false);
        else if (w == "strike") set(TvxFont::styleLineThrough, on);
        else if (w == "super") st.shift = TvxFont::superscriptShift;
        else if (w == "sub") st.shift = TvxFont::subscriptShift;
        else if (w == "nosupersub") st.shift = 0;
        else if (w == "up") st.shift = int16_t(hasParam ? std::clamp(p, 0, 100) : 6);
        else if (w == "dn") st.shift = int16_t(-(hasParam ? std::clamp(p, 0, 100) : 6));
        else if (w == "cf") st.color = p;
        else if (w == "cb" || w == "highlight" || w == "chcbpat") st.back = p;
        else if (w == "uc") st.ucSkip = std::clamp(p, 0, 8);
        else if (w == "u") {
            character(st, char16_t(p < 0 ? p + 65536 : p));
            skipFallback(st.ucSkip);
        } else if (w == "emdash") character(st, u'\u2014');
        else if (w == "endash") character(st, u'\u2013');
        else if (w == "bullet") character(st, u'\u2022');
        else if (w == "lquote") character(st, u'\u2018');
        else if (w == "rquote") character(st, u'\u2019');
        else if (w == "ldblquote") character(st, u'\u201c');
        else if (w == "rdblquote") character(st, u'\u201d');
        else return false;
        return true;
    }

    // The characters that stand for a \u character in readers without Unicode.
    void skipFallback(int32_t count) {
        for (int32_t i = 0; i < count && has(pos_); ++i) {
            const char c = at(pos_);
            if (c == '\\' && has(pos_ + 1) && at(pos_ + 1) == '\'') pos_ += 4;
            else if (c == '{' || c == '}' || c == '\\') break;
            else ++pos_;
        }
        pos_ = std::min(pos_, s_.size());
    }

    // ---- characters

    void byte(TrtfState& st, uint8_t b) {
        switch (st.dest) {
        case Tdest::fontTable:
            if (b == ';') endFontEntry();
            else fontEntry_ += char(b);
            return;
        case Tdest::colorTable:
            if (b == ';') {
                colors_.push_back(hasColor_ ? uint32_t(red_) | uint32_t(green_) << 8 | uint32_t(blue_) << 16 : 0x1000000u);
                hasColor_ = false;
                red_ = green_ = blue_ = 0;
            }
            return;
        case Tdest::picture:
            picture_.hex += char(b);
            return;
        case Tdest::objectData:
            objectHex_ += char(b);
            return;
        case Tdest::objectClass:
            object_.info.className += char(b);
            return;
        case Tdest::fieldInstruction:
            fieldInstruction_ += char(b);
            return;
        default:
            byteChar(st, b);
        }
    }

    void byteChar(TrtfState& st, uint8_t b) {
        // 8-bit text is read as Windows-1252, the code page of nearly all RTF.
        static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                          0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
        character(st, b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }

    void character(TrtfState& st, char16_t c) {
        if (c == 0) return;
        if (st.dest == Tdest::hook) {
            state = st.hookState;
            tokenEnd = int64_t(pos_);
            if (hooks_) hooks_->character(*this, c);
            return;
        }
        if (st.dest == Tdest::fieldInstruction) {
            fieldInstruction_ += char(c < 0x80 ? c : '?');
            return;
        }
        if (st.dest != Tdest::text && st.dest != Tdest::fieldResult) return;
        beforeContent(st);
        TcDocRun look = runLook(st);
        if (!pending_.text.empty() && (!sameLook(pending_, look))) flushText();
        if (pending_.text.empty()) {
            look.text.clear();
            pending_ = std::move(look);
        }
        pending_.text += c;
    }

    TcDocRun runLook(const TrtfState& st) {
        TcDocRun r;
        auto f = std::make_shared<TvxFont>();
        const auto name = fonts_.find(st.font);
        if (name != fonts_.end() && !name->second.empty()) f->setName(name->second);
        f->setSizePt((st.sizeHalf + 1) / 2);
        f->style = st.style;
        f->baselineShift = st.shift;
        if (st.color > 0 && size_t(st.color) < colors_.size() && colors_[size_t(st.color)] < 0x1000000)
            f->color = argbOf(colors_[size_t(st.color)]);
        if (st.back > 0 && size_t(st.back) < colors_.size() && colors_[size_t(st.back)] < 0x1000000)
            f->background = argbOf(colors_[size_t(st.back)]);
        r.color = f->color;
        if (st.link) r.link = fieldLink_;
        r.font = std::move(f);
        return r;
    }

    static Tcolor32 argbOf(uint32_t colorRef) {
        return 0xFF000000u | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
    }

    static bool sameLook(const TcDocRun& a, const TcDocRun& b) {
        return a.link == b.link && a.font && b.font && a.font->name == b.font->name && a.font->size == b.font->size &&
               a.font->style == b.font->style && a.font->baselineShift == b.font->baselineShift &&
               a.font->color == b.font->color && a.font->background == b.font->background;
    }

    // ---- paragraphs and tables

    // Content outside the table ends the table read so far. Between a row's definition and its
    // end the content belongs to the row, marked in-table or not.
    void beforeContent(const TrtfState& st) {
        const bool inTable = st.inTable || rowOpen_;
        if (inTable != inTable_) {
            flushText();
            paraOpen_ = false;
            inTable_ = inTable;
        }
        if (!inTable_ && !rows_.empty()) finishTable();
    }

    std::vector<TcDocParagraph>& paragraphs() { return inTable_ ? cellParagraphs_ : doc_.paragraphs; }

    TcDocParagraph& paragraph() {
        if (!paraOpen_ || paragraphs().empty()) {
            paragraphs().emplace_back();
            paraOpen_ = true;
        }
        return paragraphs().back();
    }

    void endParagraph(const TrtfState& st) {
        beforeContent(st);
        flushText();
        paragraph();
        paraOpen_ = false;
    }

    void lineBreak(const TrtfState& st) {
        beforeContent(st);
        flushText();
        TcDocRun br;
        br.kind = TcDocRunKind::lineBreak;
        paragraph().runs.push_back(br);
    }

    void startRowDefinition() {
        rowOpen_ = true;
        rowDefs_.clear();
        cellDef_ = TcellDef();
    }

    void endCellDefinition(int32_t right) {
        cellDef_.right = right;
        rowDefs_.push_back(cellDef_);
        cellDef_ = TcellDef();
    }

    void endCell(const TrtfState& st) {
        TrtfState in = st;
        in.inTable = true;
        beforeContent(in);
        flushText();
        endCellContent();
    }

    void endRow() {
        rowOpen_ = false;
        flushText();
        if (!cellParagraphs_.empty()) endCellContent();
        TrtfRow row;
        row.defs = rowDefs_;
        row.cells = std::move(rowCells_);
        rowCells_.clear();
        if (!row.defs.empty() || !row.cells.empty()) rows_.push_back(std::move(row));
        paraOpen_ = false;
    }

    void endCellContent() {
        rowCells_.push_back(std::move(cellParagraphs_));
        cellParagraphs_.clear();
        paraOpen_ = false;
    }

    // The rows read become one table: its columns are the distinct right edges of all rows.
    void finishTable() {
        if (rows_.empty()) return;
        std::vector<int32_t> edges;
        for (TrtfRow& r : rows_) {
            // Rows without definitions take the previous row's.
            if (r.defs.empty() && &r != &rows_.front()) r.defs = (&r - 1)->defs;
            while (r.defs.size() < r.cells.size())
                r.defs.push_back({r.defs.empty() ? 1440 : std::min(r.defs.back().right, 0x7FFFFFFF - 1440) + 1440});
            for (const TcellDef& d : r.defs) edges.push_back(d.right);
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        // Damaged definitions could ask for absurd grids: a table is at most this wide, and
        // rows beyond the cell limit are dropped.
        if (edges.size() > maxTableColumns) {
            edges.resize(maxTableColumns);
            report("table columns past " + std::to_string(maxTableColumns) + " are left out");
        }
        TcDocTable t;
        t.cols = int32_t(edges.size());
        t.rows = int32_t(std::min<size_t>(rows_.size(), maxTableCells / std::max<size_t>(1, edges.size())));
        if (size_t(t.rows) < rows_.size())
            report("table rows past " + std::to_string(t.rows) + " are left out (at most " +
                   std::to_string(maxTableCells) + " cells)");
        const double unitsPerTwip = TvxSysBase::unitsPerCm / 567.0;
        int64_t left = 0;
        for (const int32_t e : edges) {
            t.colWidths.push_back(double(std::max<int64_t>(0, e - left)) * unitsPerTwip);
            left = e;
        }
        // The index of the cell that covers each column lowest so far.
        std::vector<int32_t> lowest(edges.size(), -1);
        auto columnOf = [&edges](int32_t right) {
            return int32_t(std::lower_bound(edges.begin(), edges.end(), right) - edges.begin());
        };
        for (int32_t r = 0; r < t.rows; ++r) {
            const TrtfRow& row = rows_[size_t(r)];
            int32_t col = 0;
            for (size_t i = 0; i < row.defs.size() && col < t.cols; ++i) {
                const TcellDef& d = row.defs[i];
                const int32_t last = std::min(t.cols - 1, std::max(col, columnOf(d.right)));
                const int32_t span = last - col + 1;
                TcDocCell* above = nullptr;
                if (d.vMerged && lowest[size_t(col)] >= 0) {
                    TcDocCell& c = t.cells[size_t(lowest[size_t(col)])];
                    if (c.col == col && c.row + c.rowSpan == r) above = &c;
                }
                if (above) {
                    ++above->rowSpan;
                } else if (d.hMerged && !t.cells.empty() && t.cells.back().row == r) {
                    t.cells.back().colSpan += span;
                    for (int32_t k = col; k <= last; ++k) {
                        t.cells.back().width += t.colWidths[size_t(k)];
                        lowest[size_t(k)] = int32_t(t.cells.size()) - 1;
                    }
                } else {
                    TcDocCell c;
                    c.row = r;
                    c.col = col;
                    c.colSpan = span;
                    if (d.fill > 0 && size_t(d.fill) < colors_.size() && colors_[size_t(d.fill)] < 0x1000000)
                        c.fill = argbOf(colors_[size_t(d.fill)]);
                    for (int32_t k = col; k <= last; ++k) c.width += t.colWidths[size_t(k)];
                    if (i < row.cells.size()) c.paragraphs = row.cells[i];
                    t.cells.push_back(std::move(c));
                    for (int32_t k = col; k <= last; ++k) lowest[size_t(k)] = int32_t(t.cells.size()) - 1;
                }
                col = last + 1;
            }
        }
        rows_.clear();
        doc_.tables.push_back(std::move(t));
        TcDocParagraph p;
        p.table = int32_t(doc_.tables.size()) - 1;
        doc_.paragraphs.push_back(std::move(p));
        paraOpen_ = false;
    }

    // ---- pictures

    void pictureWord(const std::string& w, int32_t p) {
        if (w == "pngblip") picture_.format = "png";
        else if (w == "jpegblip") picture_.format = "jpeg";
        else if (w == "emfblip") picture_.format = "emf";
        else if (w == "wmetafile") picture_.format = "wmf";
        else if (w == "picw") picture_.picw = p;
        else if (w == "pich") picture_.pich = p;
        else if (w == "picwgoal") picture_.goalW = p;
        else if (w == "pichgoal") picture_.goalH = p;
    }

    void endPicture(const TrtfState& st) {
        if (picture_.format.empty()) return;
        if (object_.inserted) return;
        auto g = std::make_shared<TcDocPicture>();
        const TpictureRead pic = std::move(picture_);
        picture_ = TpictureRead();
        g->format = pic.format;
        g->data = pic.binary.empty() ? hexBytes(pic.hex) : pic.binary;
        if (g->data.empty()) return;
        if (g->format == "png" && g->data.size() >= 24 && g->data.compare(12, 4, "IHDR") == 0) {
            g->width = int32_t(std::min<uint32_t>(bigEndian32(g->data, 16), 0x7FFFFFFF));
            g->height = int32_t(std::min<uint32_t>(bigEndian32(g->data, 20), 0x7FFFFFFF));
        } else if (g->format == "png" || g->format == "jpeg") {
            g->width = pic.picw;
            g->height = pic.pich;
        }
        if (g->width <= 0 && pic.goalW > 0) g->width = pic.goalW / 15;
        if (g->height <= 0 && pic.goalH > 0) g->height = pic.goalH / 15;
        TrtfState text = st;
        text.dest = Tdest::text;
        beforeContent(text);
        TcDocRun run;
        run.kind = TcDocRunKind::picture;
        run.picture = true;
        run.graphic = std::move(g);
        paragraph().runs.push_back(std::move(run));
    }

    // ---- objects

    void objectWord(const std::string& w, int32_t p) {
        if (w == "objemb") object_.info.kind = 0;
        else if (w == "objlink") object_.info.kind = 1;
        else if (w.rfind("obj", 0) == 0 && (w == "objautlink" || w == "objsub" || w == "objpub" || w == "objicemb" ||
                                            w == "objhtml" || w == "objocx"))
            object_.info.kind = 2;
        else if (w == "objw") object_.info.widthTwips = p;
        else if (w == "objh") object_.info.heightTwips = p;
    }

    void tryObject() {
        if (object_.tried) return;
        object_.tried = true;
        if (!hooks_) return;
        const std::string data = hexBytes(object_.hex.empty() ? objectHex_ : object_.hex);
        if (data.empty()) return;
        TMemoryStream stream;
        stream.writeBuffer(data.data(), int64_t(data.size()));
        stream.setPosition(0);
        TrtfObject info = object_.info;
        while (!info.className.empty() && std::isspace(uint8_t(info.className.back()))) info.className.pop_back();
        info.data = &stream;
        flushText();
        object_.inserted = hooks_->embeddedObject(*this, info);
    }

    // ---- fields

    void endFieldInstruction() {
        const std::string& f = fieldInstruction_;
        const size_t h = f.find("HYPERLINK");
        if (h == std::string::npos) return;
        size_t a = f.find('"', h);
        std::string target;
        if (a != std::string::npos) {
            const size_t b = f.find('"', a + 1);
            target = f.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        } else {
            a = h + 9;
            while (a < f.size() && f[a] == ' ') ++a;
            target = f.substr(a, f.find(' ', a) - a);
        }
        std::u16string wide;
        for (const char c : target) wide += char16_t(uint8_t(c));
        fieldLink_ = TcDoc::onReadHyperlink(wide);
    }

    const std::string& s_;
    TcDoc& doc_;
    TrtfReaderHooks* hooks_;
    const TrtfState* cur_ = nullptr;  // the state of the group being read
    size_t pos_ = 0;
    bool tooDeep_ = false;
    size_t seen_ = 0;
    std::map<int32_t, std::string> fonts_;
    std::string fontEntry_;
    int32_t fontNo_ = -1;
    std::vector<uint32_t> colors_;
    bool hasColor_ = false;
    uint8_t red_ = 0, green_ = 0, blue_ = 0;
    TcDocRun pending_;
    bool paraOpen_ = false;
    bool inTable_ = false;
    bool rowOpen_ = false;  // from \trowd to \row
    std::vector<TcDocParagraph> cellParagraphs_;
    std::vector<std::vector<TcDocParagraph>> rowCells_;
    std::vector<TcellDef> rowDefs_;
    TcellDef cellDef_;
    std::vector<TrtfRow> rows_;
    TpictureRead picture_;
    TobjectRead object_;
    std::string objectHex_;
    std::string fieldInstruction_;
    std::u16string fieldLink_;
};

}  // namespace

void setRtfLogSink(RtfLogSink sink) { logSink = sink; }

bool readRtfInto(const std::string& rtf, TcDoc& doc, TrtfReaderHooks* hooks) {
    if (rtf.compare(0, 5, "{\\rtf") != 0) return false;
    try {
        TrtfDocReader(rtf, doc, hooks).read();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool readRtfWithEquations(const std::string& rtf, TcDoc& doc) {
    TvxRVRTFReader reader;
    TvxRVRTFReaderProperties props;
    props.ignoreObjects = doc.ignoreRtfObjects;
    props.ignoreMath = doc.ignoreRtfMath;
    props.prepare(reader);
    return readRtfInto(rtf, doc, &reader);
}

}  // namespace trevix
