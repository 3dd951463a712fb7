// The equations' services handed to the subsystems that wait for them: the RTF reading of the
// math readers, the linear-text and fence conversions of formulas, the math text dialog, and the
// RTF math of MathML items in rich text. The program links this library whole, so this runs
// before main.
#include "trevix/equations/ui/vxEquationsInstall.h"

#include "trevix/convert/vxRtfReader.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/equations/ui/vxmTextDlg.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/mathlib/vxEquationFormats.h"
#include "trevix/mathlib/vxMathMLRewrite.h"
#include "trevix/mathlib/vxRtfMMathReader.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"

namespace trevix {

void installEquations() {
    rtfHookedReading() = [](const std::string& rtf, TrtfReaderHooks& hooks) {
        TcDoc scratch;
        return readRtfInto(rtf, scratch, &hooks);
    };
    formulaHooks().linearToMathML = [](const std::string& linear, uint8_t kind, std::string& mathML) {
        mathML.clear();
        return kind == efUnicodeMath && mathAvailable(true) && linearToFormat(linear, efMathML, mathML);
    };
    formulaHooks().explicitFences = [](const std::string& mathML) {
        std::u16string text = unicodeCharsToWide(utf8ToUnicodeChars(mathML));
        expandMfenced(text);
        return wideToUtf8(text);
    };
    formulaHooks().confirm = [](const std::string& text) { return askOkCancel(text) == 1; };
    installMathTextDialog();
    mathMLRtfConverter() = [](const std::string& mathML, int32_t) {
        std::string rtfMath;
        if (mathAvailable(true)) mathMLToRtfMath(unicodeCharsToWide(utf8ToUnicodeChars(mathML)), nullptr, rtfMath);
        return rtfMath;
    };
}

namespace {

const bool equationsInstalled = (installEquations(), true);

}  // namespace

}  // namespace trevix
