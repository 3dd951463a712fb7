#include "trevix/views/controls/ui/vxRtfRuns.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <map>

#include "trevix/canvas/vxFont.h"

namespace trevix {

namespace {

struct TrtfState {
    int32_t font = -1;
    int32_t sizeHalf = 24;
    uint8_t style = 0;
    int32_t vShift = 0;
    int32_t color = 0;  // index in the colour table; 0 the automatic colour
    int32_t back = 0;
    int32_t ucSkip = 1;
    // 0 text, 1 skipped, 2 font table, 3 colour table
    uint8_t dest = 0;
};

class TrtfRunReader {
public:
    explicit TrtfRunReader(const std::string& rtf) : s_(rtf) {}

    std::vector<TrtfRun> read() {
        // Deep nesting is damage, not content: the reader stops there.
        constexpr size_t maxDepth = 256;
        std::vector<TrtfState> stack;
        TrtfState st;
        bool pendingStar = false;
        while (pos_ < s_.size()) {
            const char ch = s_[pos_];
            if (ch == '{') {
                ++pos_;
                if (stack.size() >= maxDepth) break;
                stack.push_back(st);
                if (st.dest == 2) fontEntry_.clear(), fontNo_ = -1;
            } else if (ch == '}') {
                ++pos_;
                if (st.dest == 2) endFontEntry();
                if (stack.empty()) break;
                st = stack.back();
                stack.pop_back();
            } else if (ch == '\\') {
                ++pos_;
                controlWord(st, pendingStar);
            } else if (ch == '\r' || ch == '\n') {
                ++pos_;
            } else {
                ++pos_;
                if (st.dest == 2) {
                    if (ch == ';')
                        endFontEntry();
                    else
                        fontEntry_ += ch;
                } else if (st.dest == 3) {
                    if (ch == ';') {
                        colors_.push_back(hasColor_ ? lclRgb(r_, g_, b_) : clNone);
                        hasColor_ = false;
                        r_ = g_ = b_ = 0;
                    }
                } else if (st.dest == 0) {
                    appendByte(st, uint8_t(ch));
                }
            }
        }
        flush();
        return std::move(runs_);
    }

private:
    void endFontEntry() {
        if (fontNo_ >= 0) {
            std::string name = fontEntry_;
            while (!name.empty() && std::isspace(uint8_t(name.back()))) name.pop_back();
            while (!name.empty() && std::isspace(uint8_t(name.front()))) name.erase(name.begin());
            fonts_[fontNo_] = name;
        }
        fontEntry_.clear();
        fontNo_ = -1;
    }

    bool readWord(std::string& word, bool& hasParam, int32_t& param) {
        word.clear();
        while (pos_ < s_.size() && std::isalpha(uint8_t(s_[pos_])) && word.size() < 32) word += s_[pos_++];
        hasParam = false;
        param = 0;
        bool neg = false;
        if (pos_ < s_.size() && s_[pos_] == '-') neg = true, ++pos_;
        int64_t v = 0;
        int digits = 0;
        while (pos_ < s_.size() && std::isdigit(uint8_t(s_[pos_]))) {
            if (digits < 10) v = v * 10 + (s_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (digits) hasParam = true, param = int32_t(std::clamp<int64_t>(neg ? -v : v, -0x7FFFFFFF, 0x7FFFFFFF));
        if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
        return !word.empty();
    }

    void controlWord(TrtfState& st, bool& pendingStar) {
        if (pos_ >= s_.size()) return;
        const char c = s_[pos_];
        if (!std::isalpha(uint8_t(c))) {
            ++pos_;
            if (c == '*') {
                st.dest = 1;  // an optional destination this reader does not know
            } else if (c == '\'') {
                int v = 0;
                for (int i = 0; i < 2 && pos_ < s_.size(); ++i, ++pos_) {
                    const char h = s_[pos_];
                    v = v * 16 + (std::isdigit(uint8_t(h)) ? h - '0' : (std::tolower(h) - 'a' + 10) & 15);
                }
                if (st.dest == 0) appendByte(st, uint8_t(v));
                else if (st.dest == 2) fontEntry_ += char(v);
            } else if (c == '~') {
                if (st.dest == 0) appendChar(st, u'\u00a0');
            } else if (c == '\\' || c == '{' || c == '}') {
                if (st.dest == 0) appendChar(st, char16_t(c));
                else if (st.dest == 2) fontEntry_ += c;
            } else if (c == '\n' || c == '\r') {
                if (st.dest == 0) paragraph(st);
            }
            return;
        }
        (void)pendingStar;
        std::string w;
        bool hasParam = false;
        int32_t p = 0;
        readWord(w, hasParam, p);
        if (w == "bin") {
            // Binary data may hold any byte, braces too.
            if (hasParam && p > 0) pos_ = std::min(s_.size(), pos_ + size_t(p));
            return;
        }
        if (st.dest == 3) {
            if (w == "red") r_ = uint8_t(p), hasColor_ = true;
            else if (w == "green") g_ = uint8_t(p), hasColor_ = true;
            else if (w == "blue") b_ = uint8_t(p), hasColor_ = true;
            return;
        }
        if (st.dest == 2) {
            if (w == "f" && hasParam) fontNo_ = p;
            else if (w == "fonttbl") return;
            else if (w == "panose" || w == "falt") st.dest = 1;
            return;
        }
        if (w == "fonttbl") { st.dest = 2; return; }
        if (w == "colortbl") { st.dest = 3; colors_.clear(); return; }
        static const char* const skipped[] = {"stylesheet", "info", "pict", "object", "header", "footer", "headerl",
                                               "headerr", "footerl", "footerr", "footnote", "fldinst", "themedata",
                                               "colorschememapping", "latentstyles", "listtable", "listoverridetable",
                                               "rsidtbl", "generator", "xmlnstbl", "datastore", "bkmkstart",
                                               "bkmkend", "annotation", "atnid", "atnauthor", "nonshppict", "shp"};
        for (const char* k : skipped)
            if (w == k) { st.dest = 1; return; }
        if (st.dest != 0) return;
        if (w == "par" || w == "line" || w == "row") paragraph(st);
        else if (w == "tab" || w == "cell") appendChar(st, u'\t');
        else if (w == "plain") { st.style = 0; st.vShift = 0; st.sizeHalf = 24; st.color = 0; st.back = 0; st.font = -1; }
        else if (w == "f") st.font = p;
        else if (w == "fs") st.sizeHalf = hasParam ? std::clamp(p, 2, 3276) : 24;
        else if (w == "b") setStyle(st, fsBold, !hasParam || p != 0);
        else if (w == "i") setStyle(st, fsItalic, !hasParam || p != 0);
        else if (w == "ul") setStyle(st, fsUnderline, !hasParam || p != 0);
        else if (w == "ulnone") setStyle(st, fsUnderline, false);
        else if (w == "strike") setStyle(st, fsStrikeOut, !hasParam || p != 0);
        else if (w == "super") st.vShift = TvxFont::superscriptShift;
        else if (w == "sub") st.vShift = TvxFont::subscriptShift;
        else if (w == "nosupersub") st.vShift = 0;
        else if (w == "up") st.vShift = hasParam ? std::clamp(p, 0, 100) : 6;
        else if (w == "dn") st.vShift = -(hasParam ? std::clamp(p, 0, 100) : 6);
        else if (w == "cf") st.color = p;
        else if (w == "cb" || w == "highlight" || w == "chcbpat") st.back = p;
        else if (w == "uc") st.ucSkip = std::clamp(p, 0, 8);
        else if (w == "u") {
            appendChar(st, char16_t(p < 0 ? p + 65536 : p));
            skipFallback(st.ucSkip);
        } else if (w == "emdash") appendChar(st, u'\u2014');
        else if (w == "endash") appendChar(st, u'\u2013');
        else if (w == "bullet") appendChar(st, u'\u2022');
        else if (w == "lquote") appendChar(st, u'\u2018');
        else if (w == "rquote") appendChar(st, u'\u2019');
        else if (w == "ldblquote") appendChar(st, u'\u201c');
        else if (w == "rdblquote") appendChar(st, u'\u201d');
    }

    // The characters that stand for a \u character in readers without Unicode.
    void skipFallback(int32_t count) {
        for (int32_t i = 0; i < count && pos_ < s_.size(); ++i) {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') pos_ += 4;
            else if (s_[pos_] == '{' || s_[pos_] == '}' || s_[pos_] == '\\') break;
            else ++pos_;
        }
        pos_ = std::min(pos_, s_.size());
    }

    static void setStyle(TrtfState& st, uint8_t bit, bool on) {
        st.style = on ? uint8_t(st.style | bit) : uint8_t(st.style & ~bit);
    }

    void appendByte(const TrtfState& st, uint8_t b) {
        // 8-bit text is read as Windows-1252, the code page of nearly all RTF.
        static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                          0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
        appendChar(st, b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }

    TrtfRun runOf(const TrtfState& st) const {
        TrtfRun r;
        const auto f = fonts_.find(st.font);
        r.fontName = f != fonts_.end() ? f->second : std::string();
        r.size = std::max(1, (st.sizeHalf + 1) / 2);
        r.style = st.style;
        r.vShift = st.vShift;
        r.color = st.color > 0 && size_t(st.color) < colors_.size() ? colors_[size_t(st.color)] : clNone;
        r.backColor = st.back > 0 && size_t(st.back) < colors_.size() ? colors_[size_t(st.back)] : clNone;
        return r;
    }

    static bool sameLook(const TrtfRun& a, const TrtfRun& b) {
        return a.fontName == b.fontName && a.size == b.size && a.style == b.style && a.vShift == b.vShift &&
               a.color == b.color && a.backColor == b.backColor;
    }

    void appendChar(const TrtfState& st, char16_t c) {
        if (c == 0) return;
        TrtfRun r = runOf(st);
        if (!open_ || !sameLook(current_, r)) {
            flush();
            current_ = r;
            open_ = true;
        }
        current_.text += c;
    }

    void paragraph(const TrtfState& st) {
        flush();
        TrtfRun r = runOf(st);
        r.paragraphBreak = true;
        runs_.push_back(r);
    }

    void flush() {
        if (open_ && !current_.text.empty()) runs_.push_back(current_);
        open_ = false;
        current_ = TrtfRun();
    }

    const std::string& s_;
    size_t pos_ = 0;
    std::vector<TrtfRun> runs_;
    TrtfRun current_;
    bool open_ = false;
    std::map<int32_t, std::string> fonts_;
    std::string fontEntry_;
    int32_t fontNo_ = -1;
    std::vector<TColor> colors_;
    bool hasColor_ = false;
    uint8_t r_ = 0, g_ = 0, b_ = 0;
};

}  // namespace

std::vector<TrtfRun> readRtfRuns(const std::string& rtf) { return TrtfRunReader(rtf).read(); }

}  // namespace trevix
