#include "trevix/core/vxUiTxtL.h"

#include <memory>
#include <vector>

#include "trevix/foundation/vxFiles.h"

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

}  // namespace trevix
