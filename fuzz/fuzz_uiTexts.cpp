// Feeds arbitrary bytes to the reader of the UI text file (ui.txt): entries behind "&&&" and an id.
// Bad ids are reported and skipped; every text kept is a piece of the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/core/vxUiTxtL.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

// Checks what a paragraph writes: every link run is an address starting with "http" whose
// characters all lie above code 44.
class CheckingTarget : public TuiTextTarget {
public:
    void beginDoc(int32_t) override {}
    double defaultFontPoints() const override { return 9; }
    void newParagraph() override {}
    void writeRun(const std::u16string& text, uint8_t, int32_t, double, const std::u16string& link) override {
        if (link.empty()) return;
        require(link == text && link.compare(0, 4, u"http") == 0);
        for (const char16_t c : link) require(c > 44);
    }
    void endDoc() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t messages = 0;
    loadUiTextsFrom(bytes, [&](const std::string&) { ++messages; });
    require(messages <= size);
    for (int id : {-1, 0, 1, 12, 13, 100, maxUiTextId(), maxUiTextId() + 1, size ? int(data[0]) : 7}) {
        const std::string t = uiText(id);
        require(t.empty() || (id >= 0 && id <= maxUiTextId() && bytes.find(t) != std::string::npos));
    }
    TuiTextParagraph paragraph;
    for (int id : {0, 1, 12, 13, size ? int(data[0]) : 7}) paragraph.add(id);
    paragraph.addBreak();
    CheckingTarget target;
    paragraph.renderTo(target);
    freeUiTexts();
    return 0;
}
