// RTF read for its math: a small tokenizer that hands groups, control words and characters to
// the program's Office Math reader, whose markup of the last math zone becomes the tree. Plain
// text, fonts and pictures of the RTF are passed over; only the colour table is kept.
#include <cstdlib>
#include <memory>

#include "trevix/mathlib/engine/mathTree.h"
#include "trevix/mathlib/vxRtfMMathReader.h"

namespace trevixmath {

namespace {

using trevix::TgenericControl;
using trevix::TrtfReaderHooks;
using trevix::TrtfReaderHost;

class TrtfScanner final : public TrtfReaderHost {
public:
    explicit TrtfScanner(const std::string& rtf) : s_(rtf) {}

    std::vector<uint32_t> colorTable() const override { return colors_; }
    void flushText() override {}
    void addControl(std::unique_ptr<TgenericControl>) override {}

    void run(TrtfReaderHooks& hooks) {
        hooks.beginReading(*this);
        groups_.push_back(Tgroup{});
        while (i_ < s_.size()) {
            const char c = s_[i_];
            hooks.rawCharacter(c);
            if (c == '{') {
                ++i_;
                if (groups_.size() > 4096) throw TmathRefused("The RTF nests too deeply.");
                Tgroup g = groups_.back();
                g.hooked = false;
                groups_.push_back(g);
                hooks.groupStart(*this);
            } else if (c == '}') {
                ++i_;
                hooks.groupEnd(*this);
                if (groups_.size() > 1) {
                    const Tgroup g = groups_.back();
                    groups_.pop_back();
                    if (g.hooked) hooks.destinationEnd(*this, g.state);
                }
            } else if (c == '\\') {
                controlWord(hooks);
            } else if (c == '\r' || c == '\n') {
                ++i_;
            } else {
                ++i_;
                character(hooks, static_cast<unsigned char>(c), 0);
            }
        }
        hooks.endReading(*this);
    }

private:
    struct Tgroup {
        int32_t state = 0;
        bool hooked = false;
        bool skip = false;
        bool colors = false;
        int32_t uc = 1;
    };

    const std::string& s_;
    size_t i_ = 0;
    std::vector<Tgroup> groups_;
    std::vector<uint32_t> colors_;
    uint32_t color_ = 0;
    bool colorSet_ = false;
    bool starred_ = false;

    void character(TrtfReaderHooks& hooks, char16_t c, uint8_t source) {
        Tgroup& g = groups_.back();
        if (g.skip) return;
        if (g.colors) {
            if (c == ';') {
                colors_.push_back(colorSet_ ? color_ : 0x1000000u);
                color_ = 0;
                colorSet_ = false;
            }
            return;
        }
        state = g.state;
        charSource = source;
        hooks.character(*this, c);
    }

    void controlWord(TrtfReaderHooks& hooks) {
        ++i_;
        if (i_ >= s_.size()) return;
        const char c = s_[i_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++i_;
            if (c == '*') {
                starred_ = true;
            } else if (c == '\'') {
                const std::string hex = s_.substr(i_, 2);
                i_ += std::min<size_t>(2, s_.size() - i_);
                character(hooks, static_cast<char16_t>(std::strtol(hex.c_str(), nullptr, 16) & 0xFF), 1);
            } else if (c == '~') {
                character(hooks, 0xA0, 0);
            } else if (c == '\\' || c == '{' || c == '}') {
                character(hooks, static_cast<unsigned char>(c), 0);
            }
            return;
        }
        std::string word;
        while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_])) && word.size() < 32) word += s_[i_++];
        bool hasParam = false;
        int64_t param = 0;
        bool negative = false;
        if (i_ < s_.size() && s_[i_] == '-') negative = true, ++i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            hasParam = true;
            if (param < 1000000000) param = param * 10 + (s_[i_] - '0');
            ++i_;
        }
        if (negative) param = -param;
        if (i_ < s_.size() && s_[i_] == ' ') ++i_;
        const bool starred = starred_;
        starred_ = false;
        Tgroup& g = groups_.back();
        if (g.skip) return;
        if (word == "u" && hasParam) {
            character(hooks, static_cast<char16_t>(param < 0 ? param + 65536 : param), 2);
            // The characters that stand in for it are passed over.
            for (int32_t k = 0; k < g.uc && i_ < s_.size(); ++k) {
                if (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') i_ += 4;
                else if (s_[i_] == '{' || s_[i_] == '}' || s_[i_] == '\\') break;
                else ++i_;
            }
            return;
        }
        if (word == "uc" && hasParam) {
            g.uc = static_cast<int32_t>(std::clamp<int64_t>(param, 0, 8));
            return;
        }
        if (g.colors) {
            if (word == "red") color_ = (color_ & ~0xFFu) | uint32_t(param & 0xFF), colorSet_ = true;
            if (word == "green") color_ = (color_ & ~0xFF00u) | uint32_t((param & 0xFF) << 8), colorSet_ = true;
            if (word == "blue") color_ = (color_ & ~0xFF0000u) | uint32_t((param & 0xFF) << 16), colorSet_ = true;
            return;
        }
        if (word == "colortbl") {
            g.colors = true;
            return;
        }
        int32_t newState = 0;
        state = g.state;
        if (hooks.destinationKeyword(*this, word, newState)) {
            g.state = newState;
            g.hooked = true;
            return;
        }
        if (starred || word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
            word == "object" || word == "header" || word == "footer" || word == "listtable" || word == "themedata") {
            g.skip = true;
            return;
        }
        hooks.valueKeyword(*this, word, hasParam, static_cast<int32_t>(param));
    }
};

}  // namespace

Tnode parseRtf(const std::string& rtf) {
    if (rtf.size() > 16 * maxTextUnits) throw TmathRefused("The RTF is too long.");
    trevix::TvxRtfMMathReader reader;
    TrtfScanner scanner(rtf);
    scanner.run(reader);
    if (reader.output.empty()) throw TmathRefused("No math zone.");
    return parseOmml(reader.output);
}

}  // namespace trevixmath
