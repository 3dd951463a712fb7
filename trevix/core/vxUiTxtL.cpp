#include "trevix/core/vxUiTxtL.h"

#include <memory>
#include <vector>

#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

std::unique_ptr<std::vector<std::string>> uiTexts;

void storeText(int id, std::string text, const std::function<void(const std::string&)>& showMessage) {
    if (id < 0) return;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (id > maxUiTextId()) {
        if (showMessage) showMessage("disallowed text-id: " + std::to_string(id));
        return;
    }
    std::string& slot = (*uiTexts)[static_cast<size_t>(id)];
    if (!slot.empty() && showMessage) showMessage("disallowed double-use of text-id: " + std::to_string(id));
    slot = std::move(text);
}

}  // namespace

void loadUiTextsFrom(const std::string& bytes, const std::function<void(const std::string&)>& showMessage) {
    uiTexts = std::make_unique<std::vector<std::string>>(maxUiTextId() + 1);
    const size_t n = bytes.size();
    if (n == 0) return;
    const size_t last = n - 1;
    int id = -1;
    size_t textStart = 0;
    size_t i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c == '\0') return;  // the text in progress is not stored
        // A marker counts only when it starts at least two bytes before the last byte.
        if (c == '&' && i + 2 <= last && bytes[i + 1] == '&' && bytes[i + 2] == '&') {
            storeText(id, bytes.substr(textStart, i - textStart), showMessage);
            size_t j = i + 3;
            size_t digitsEnd = j;
            while (digitsEnd < n && bytes[digitsEnd] >= '0' && bytes[digitsEnd] <= '9') ++digitsEnd;
            id = -1;
            if (digitsEnd > j) {
                try {
                    const long long v = std::stoll(bytes.substr(j, digitsEnd - j));
                    if (v <= 0x7FFFFFFF) id = static_cast<int>(v);  // larger values do not convert
                } catch (...) {}
            }
            textStart = digitsEnd + 1;  // one separator byte is skipped
            i = textStart;
            continue;
        }
        if (i == last) {
            if (textStart <= last) storeText(id, bytes.substr(textStart, last + 1 - textStart), showMessage);
            return;
        }
        ++i;
    }
}

void loadUiTexts(const std::string& path, const std::function<void(const std::string&)>& showMessage) {
    std::string bytes;
    readFileText(path, bytes);  // only a regular file: an unreadable one leaves no texts
    loadUiTextsFrom(bytes, showMessage);
}

void freeUiTexts() { uiTexts.reset(); }

std::string uiText(int id) {
    if (!uiTexts || id < 0 || id > maxUiTextId()) return {};
    return (*uiTexts)[static_cast<size_t>(id)];
}

// ---- help paragraphs ---------------------------------------------------------------------------

void TuiTextParagraph::assign(const TuiTextParagraph& other) {
    if (&other == this) return;
    clear();
    for (const auto& span : other.spans_) spans_.push_back(span->clone());
}

bool TuiTextParagraph::equals(const TuiTextParagraph& other) const {
    if (spans_.size() != other.spans_.size()) return false;
    for (size_t i = 0; i < spans_.size(); ++i)
        if (!spans_[i]->equals(*other.spans_[i])) return false;
    return true;
}

void writeLineWithLinks(TuiTextTarget& target, const std::u16string& line, uint8_t style, int32_t color,
                        double points) {
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t at = line.find(u"http", pos);
        if (at == std::u16string::npos) break;
        size_t end = at;
        while (end < line.size() && line[end] > 44) ++end;
        if (at > pos) target.writeRun(line.substr(pos, at - pos), style, color, points, {});
        const std::u16string address = line.substr(at, end - at);
        target.writeRun(address, style, color, points, address);
        pos = end;
    }
    if (pos < line.size()) target.writeRun(line.substr(pos), style, color, points, {});
}

namespace {

std::vector<std::string> uiTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

void TuiTextParagraph::renderTo(TuiTextTarget& target) const {
    target.beginDoc(20);
    const double points = target.defaultFontPoints() + 1;
    bool firstSpan = true;
    for (const auto& span : spans_) {
        const std::string text = uiText(span->textId);
        if (text.empty()) {
            target.newParagraph();
            target.newParagraph();
        } else {
            const std::vector<std::string> lines = uiTextLines(text);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0 || firstSpan) target.newParagraph();
                writeLineWithLinks(target, unicodeCharsToWide(utf8ToUnicodeChars(lines[i])), span->style, span->color, points);
            }
        }
        firstSpan = false;
    }
    target.endDoc();
}

}  // namespace trevix
