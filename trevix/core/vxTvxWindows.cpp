// The system object's display and window section: the main window's placement, the hint timing,
// the display and snap settings of the settings dialogs and the text viewer.
#include "trevix/core/vxTvx.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxFiles.h"

namespace trevix {

namespace {

constexpr int32_t keyMainWindowPlace = 0x7FFFFF9E;
constexpr int32_t keyPixImageQuality = 0x7FFFFFEB;
constexpr int32_t keyPreciseHVLines = 0x7FFFFFEF;
constexpr int32_t keyMathPlotQuality = 0x7FFFFF99;
constexpr int32_t keyVorxApiChoice = 0x7FFFFF96;
constexpr int32_t keySnapLeft = 0x7FFFFFB9;
constexpr int32_t keySnapTop = 0x7FFFFFB8;
constexpr int32_t keySnapCentre = 0x7FFFFFB7;
constexpr int32_t keySnapXGrid = 0x7FFFFFB6;
constexpr int32_t keySnapXSide = 0x7FFFFF91;
constexpr int32_t keySnapYGrid = 0x7FFFFF92;
constexpr int32_t keySnapYSide = 0x7FFFFF90;
constexpr int32_t keySnapCurve = 0x7FFFFFB5;
constexpr int32_t keySnapToBoundary = 0x7FFFFFB3;
constexpr int32_t keySnapKnot = 0x7FFFFFB4;
constexpr int32_t keySnapLength = 0x7FFFFFB2;

TplotSamplingHook& plotSampling() {
    static TplotSamplingHook hook = nullptr;
    return hook;
}

}  // namespace

void setPlotSamplingHook(TplotSamplingHook hook) { plotSampling() = hook; }

// ---- The main window --------------------------------------------------------------------------

void Tvx::windowPlacementStart() {
    mainWindowPlace = {};
    if (!cfg || !cfg->getRect(keyMainWindowPlace, mainWindowPlace) || frame_.startedMaximised()) mainWindowPlace = {};
    frame_.setMainWindowPlacement(mainWindowPlace);
    if (frame_.startedMinimisedInactive()) frame_.minimiseMainWindow();
}

void Tvx::hintsStart() { frame_.setHintTiming(hintDelayMs, hintHideMs); }

void Tvx::windowPlacementStop() {
    if (cfg) cfg->putRect(keyMainWindowPlace, mainWindowPlace);
}

// ---- Display settings -------------------------------------------------------------------------

void Tvx::displaySettingsStart() {
    pixImageQuality = 0;
    vorxApiInUse = INT32_MIN;
    vorxApiMessage.clear();
    viewBytes = {0, 0, 1};
    if (!cfg) return;
    // The store holds the index in the list of the settings dialog: 0, 1, 2 for 0, 1, 3.
    uint8_t stored = 0;
    if (cfg->getByte(keyPixImageQuality, stored) && stored <= 2) pixImageQuality = stored == 2 ? 3 : stored;
    cfg->getBool(keyPreciseHVLines, preciseHVLines);
    cfg->getByte(keyMathPlotQuality, mathPlotQuality);
    setMathPlotQuality(mathPlotQuality);
    cfg->getInt32(keyVorxApiChoice, vorxApiChoice);
    cfg->getByte(keySnapLeft, snapLeftPx);
    cfg->getByte(keySnapTop, snapTopPx);
    cfg->getByte(keySnapCentre, snapCentrePx);
    cfg->getByte(keySnapXGrid, snapXGridPx);
    cfg->getByte(keySnapXSide, snapXSide);
    cfg->getByte(keySnapYGrid, snapYGridPx);
    cfg->getByte(keySnapYSide, snapYSide);
    cfg->getByte(keySnapCurve, snapCurvePx);
    cfg->getBool(keySnapToBoundary, snapToBoundary);
    cfg->getByte(keySnapKnot, snapKnotPx);
    cfg->getDouble(keySnapLength, snapLength);
}

void Tvx::displaySettingsStop() {
    if (!cfg) return;
    cfg->putByte(keyPixImageQuality, pixImageQuality == 0 ? 0 : pixImageQuality == 3 ? 2 : 1);
    cfg->putBool(keyPreciseHVLines, preciseHVLines);
    cfg->putByte(keyMathPlotQuality, mathPlotQuality);
    if (vorxApiChoice != -1) cfg->putInt32(keyVorxApiChoice, vorxApiChoice);
    cfg->putByte(keySnapLeft, snapLeftPx);
    cfg->putByte(keySnapTop, snapTopPx);
    cfg->putByte(keySnapCentre, snapCentrePx);
    cfg->putByte(keySnapXGrid, snapXGridPx);
    cfg->putByte(keySnapXSide, snapXSide);
    cfg->putByte(keySnapYGrid, snapYGridPx);
    cfg->putByte(keySnapYSide, snapYSide);
    cfg->putByte(keySnapCurve, snapCurvePx);
    cfg->putBool(keySnapToBoundary, snapToBoundary);
    cfg->putByte(keySnapKnot, snapKnotPx);
    cfg->putDouble(keySnapLength, snapLength);
}

void Tvx::setMathPlotQuality(uint8_t quality) {
    mathPlotQuality = quality;
    if (TplotSamplingHook hook = plotSampling()) hook(quality);
}

std::string Tvx::canvasFolder() const { return programDir() + "canvas/"; }

// ---- The text viewer --------------------------------------------------------------------------

void Tvx::showTextWindow(const std::string& fileName, TtextViewParams& params, std::string& text) {
    text.clear();
    if (params.fontSize < 0) params.fontSize = preferredFont ? preferredFont->sizePt() : 10;
    if (params.folder.empty()) params.folder = outputDir();
    if (fileName.empty() || !fileExists(fileName)) return;
    TStringList lines;
    lines.loadFromFile(fileName);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < lines.count(); ++i) shown.push_back(lines.get(i));
    frame_.showTextViewer(shown, params);
    text = lines.join("\r\n");
}

}  // namespace trevix
