// Pastes arbitrary clipboard content into an alpha box: the first byte picks UTF-16 text or RTF,
// the rest is the content. A paste never crashes, keeps no NUL and leaves no empty line.
#include <QApplication>
#include <QMimeData>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/controls/ui/vxRtfRuns.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

QApplication& fuzzApp() {
    static int argc = 1;
    static char name[] = "fuzz_pasteText";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    static const bool converters = (registerTextConverters(), true);  // the RTF reader, as in the program
    (void)converters;
    return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzApp();
    if (size == 0) return 0;
    const bool rtf = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    TalphaBox box;
    QMimeData mime;
    if (rtf) {
        readRtfRuns(bytes);
        mime.setData("text/rtf", QByteArray::fromStdString(bytes));
    } else {
        std::u16string text(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        const std::u16string kept = removeEmptyLines(text.substr(0, text.find(u'\0')));
        require(kept.find(u"\n\n") == std::u16string::npos && kept.find(u"\n\r") == std::u16string::npos);
        require(kept.empty() || (kept.front() != u'\r' && kept.front() != u'\n' && kept.back() >= 32));
        mime.setText(QString::fromStdU16String(text));
    }
    box.alpha().paste(&mime);
    const std::u16string result = box.alpha().plainText();
    require(result.find(u'\0') == std::u16string::npos);
    for (const TrvItem& item : box.items())
        require(item.kind != TrvItem::textItem || (item.styleNo >= 0 && size_t(item.styleNo) < box.style->TextStyles.size()));
    return 0;
}
