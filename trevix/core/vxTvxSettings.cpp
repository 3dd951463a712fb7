// The settings of the library section (folders, editing programs, the text, number and equation
// defaults) and of the view section (optional tool buttons, the rich-text editors' font and the
// display), read at Start and written at Stop.
#include "trevix/core/vxTvx.h"

#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/foundation/vxUnicode.h"

#include "platform/folders.h"

#include <unistd.h>

namespace trevix {

namespace {

// The library section.
constexpr int32_t keyBasePath = 0x7FFFFFAB;
constexpr int32_t keyBmpEditor = 0x7FFFFFE1;
constexpr int32_t keyEmfEditor = 0x7FFFFFE0;
constexpr int32_t keySvgEditor = 0x7FFFFF94;
constexpr int32_t keyExportFolder = 0x7FFFFFEC;
constexpr int32_t keyPictureDir = 0x7FFFFFDF;
constexpr int32_t keyLineBreakWidth = 0x7FFFFFCD;
constexpr int32_t keyConnectorCorners = 0x7FFFFFCF;
constexpr int32_t keyConnectorRadius = 0x7FFFFFCE;
constexpr int32_t keyConnectorTMarker = 0x7FFFFF93;
constexpr int32_t keyPrintMoreDigits = 0x7FFFFF9F;
constexpr int32_t keyEquationEditor = 0x7FFFFF98;
constexpr int32_t keyRichEditFolder = 0x7FFFFF97;
constexpr int32_t keyExportMathRtf = 0x7FFFFF95;
// The view section.
constexpr int32_t keyShowNewTextItem = 0x7FFFFFBE;
constexpr int32_t keyShowNewEquation = 0x7FFFFFCB;
constexpr int32_t keyShowNewTable = 0x7FFFFFCA;
constexpr int32_t keyShowNewKnot = 0x7FFFFFC9;
constexpr int32_t keyShowNLineBack = 0x7FFFFFC8;
constexpr int32_t keyShowTick = 0x7FFFFFBD;
constexpr int32_t keyEditorFontName = 0x7FFFFFC7;
constexpr int32_t keyEditorZoom = 0x7FFFFFAE;
constexpr int32_t keyEditorFontSize = 0x7FFFFFAF;
constexpr int32_t keyTreeFrame = 0x7FFFFFE9;
constexpr int32_t keyObjectLinkArea = 0x7FFFFFBA;
constexpr int32_t keyTextLinkArea = 0x7FFFFFAA;
constexpr int32_t keyDialogHelpButtons = 0x7FFFFFE8;
constexpr int32_t keyCommonZoom = 0x7FFFFFF5;
constexpr int32_t keyViewByte = 0x7FFFFFF4;
constexpr int32_t keyLastViewZoom = 0x7FFFFFB0;

constexpr double defaultLineBreakWidth = TvxSysBase::unitsPerCm * 15;
constexpr double defaultConnectorRadius = TvxSysBase::unitsPerMm * 3.5;

// A switch kept as a byte: 0 off, anything else on.
void readSwitch(TcfgFile& cfg, int32_t key, bool& value) {
    uint8_t b = value ? 1 : 0;
    if (cfg.getByte(key, b)) value = b != 0;
}

// Written only when off: a missing key means on.
void writeSwitchWhenOff(TcfgFile& cfg, int32_t key, bool value) {
    if (!value) cfg.putByte(key, 0);
}

// The switches of the optional tool buttons, with their keys.
struct TtoolButtonSwitch {
    int32_t key;
    bool Tvx::*shown;
};
constexpr TtoolButtonSwitch toolButtonSwitches[] = {
    {keyShowNewTextItem, &Tvx::showNewTextItem}, {keyShowNewEquation, &Tvx::showNewEquation},
    {keyShowNewTable, &Tvx::showNewTable},       {keyShowNewKnot, &Tvx::showNewKnot},
    {keyShowNLineBack, &Tvx::showNLineBack},     {keyShowTick, &Tvx::showTick},
};

// A size level of a link symbol's mouse area, 0 to 4.
void readLevel(TcfgFile& cfg, int32_t key, uint8_t& value) {
    uint8_t b = value;
    if (cfg.getByte(key, b) && b <= 4) value = b;
}

TprtQDigitsHook& prtQDigitsHook() {
    static TprtQDigitsHook hook = nullptr;
    return hook;
}

}  // namespace

void setPrtQDigitsHook(TprtQDigitsHook hook) { prtQDigitsHook() = hook; }

// ---- The library section ----------------------------------------------------------------------

void Tvx::readLibrarySettings() {
    if (cfg) {
        cfg->getDouble(keyLineBreakWidth, lineBreakWidth);
        cfg->getByte(keyConnectorCorners, connectorCorners);
        cfg->getDouble(keyConnectorRadius, connectorRadius);
        cfg->getByte(keyConnectorTMarker, connectorTMarker);
        readSwitch(*cfg, keyPrintMoreDigits, prtQDigits);
        cfg->getByte(keyEquationEditor, preferredFormulaEditor);
        cfg->getString(keyRichEditFolder, richEditFolder);
        cfg->getByte(keyExportMathRtf, exportMathRtf);
    }
    // The script quantities hold the switch from here on, also without a settings store.
    if (TprtQDigitsHook hook = prtQDigitsHook()) hook(prtQDigits);
}

void Tvx::writeLibrarySettings() {
    if (!cfg) return;
    if (!nearlyEqual(lineBreakWidth, defaultLineBreakWidth)) cfg->putDouble(keyLineBreakWidth, lineBreakWidth);
    if (connectorCorners != 0) cfg->putByte(keyConnectorCorners, connectorCorners);
    if (!nearlyEqual(connectorRadius, defaultConnectorRadius)) cfg->putDouble(keyConnectorRadius, connectorRadius);
    if (connectorTMarker != 0) cfg->putByte(keyConnectorTMarker, connectorTMarker);
    cfg->putByte(keyPrintMoreDigits, prtQDigits ? 1 : 0);
    cfg->putByte(keyEquationEditor, preferredFormulaEditor);
    if (!richEditFolder.empty()) cfg->putString(keyRichEditFolder, richEditFolder);
    cfg->putByte(keyExportMathRtf, exportMathRtf);
}

void Tvx::setEquationEditor(uint8_t choice) {
    if (choice == preferredFormulaEditor) return;
    preferredFormulaEditor = choice;
    if (clearEquationEditorState) clearEquationEditorState();
}

void Tvx::readFolderSettings() {
    if (!cfg) return;
    TUnicodeCharArray chars;
    basePathSetting = cfg->getWideString(keyBasePath, chars) ? unicodeCharsToUtf8(chars) : std::string();
    cfg->getString(keyBmpEditor, bmpEditor);
    cfg->getString(keyEmfEditor, emfEditor);
    cfg->getString(keySvgEditor, svgEditor);
}

void Tvx::writeFolderSettings() {
    if (!cfg) return;
    if (!basePathSetting.empty()) cfg->putWideString(keyBasePath, utf8ToUnicodeChars(basePathSetting));
    cfg->putString(keyBmpEditor, bmpEditor);
    cfg->putString(keyEmfEditor, emfEditor);
    cfg->putString(keySvgEditor, svgEditor);
}

void Tvx::readExportFolders() {
    if (!cfg) return;
    cfg->getString(keyExportFolder, exportFolder);
    cfg->getString(keyPictureDir, pictureDir);
}

void Tvx::writeExportFolders() {
    if (!cfg) return;
    cfg->putString(keyExportFolder, exportFolder);
    cfg->putString(keyPictureDir, pictureDir);
}

std::string Tvx::defaultRelLinkPath() const {
    std::string documents;
    if (platform::specialFolderPath(platform::folderDocuments, false, documents) == platform::folderFound)
        return includeTrailingDelimiter(documents);
    return programDrive();
}

std::string Tvx::relLinkPath() const { return basePathSetting.empty() ? defaultRelLinkPath() : basePathSetting; }

void Tvx::setRelLinkPath(const std::string& path) {
    basePathSetting = path == defaultRelLinkPath() ? std::string() : path;
}

bool Tvx::enterBasePath() const { return ::chdir(relLinkPath().c_str()) == 0; }

// ---- The view section -------------------------------------------------------------------------

void Tvx::readToolButtons() {
    if (!cfg) return;
    for (const TtoolButtonSwitch& b : toolButtonSwitches) readSwitch(*cfg, b.key, this->*b.shown);
}

void Tvx::writeToolButtons() {
    if (!cfg) return;
    for (const TtoolButtonSwitch& b : toolButtonSwitches) writeSwitchWhenOff(*cfg, b.key, this->*b.shown);
}

void Tvx::readEditorFont() {
    if (!cfg) return;
    std::string name;
    if (cfg->getString(keyEditorFontName, name) && !name.empty()) editorFontName = name;
    cfg->getDouble(keyEditorZoom, editorZoom);
    cfg->getInt32(keyEditorFontSize, editorFontSize);
}

void Tvx::writeEditorFont() {
    if (!cfg) return;
    cfg->putString(keyEditorFontName, editorFontName);
    cfg->putDouble(keyEditorZoom, editorZoom);
    cfg->putInt32(keyEditorFontSize, editorFontSize);
}

void Tvx::readViewSettings() {
    if (!cfg) return;
    readSwitch(*cfg, keyTreeFrame, treeFrame);
    readLevel(*cfg, keyObjectLinkArea, objectLinkArea);
    readLevel(*cfg, keyTextLinkArea, textLinkArea);
    showHelpButtons = true;
    readSwitch(*cfg, keyDialogHelpButtons, showHelpButtons);
    if (defaultViewCfg) {
        cfg->getDouble(keyCommonZoom, defaultViewCfg->zoom);
        cfg->getByte(keyViewByte, defaultViewCfg->sideBySide);
    }
    cfg->getDouble(keyLastViewZoom, lastViewZoom);
}

void Tvx::writeViewSettings() {
    if (!cfg) return;
    cfg->putByte(keyTreeFrame, treeFrame ? 1 : 0);
    cfg->putByte(keyObjectLinkArea, objectLinkArea);
    cfg->putByte(keyTextLinkArea, textLinkArea);
    cfg->putByte(keyDialogHelpButtons, showHelpButtons ? 1 : 0);
    if (defaultViewCfg) {
        cfg->putDouble(keyCommonZoom, defaultViewCfg->zoom);
        cfg->putByte(keyViewByte, defaultViewCfg->sideBySide);
    }
    cfg->putDouble(keyLastViewZoom, lastViewZoom);
}

}  // namespace trevix
