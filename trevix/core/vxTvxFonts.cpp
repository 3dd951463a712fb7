// The system object's cursor step, its font section and the default view configuration of the
// window and view settings.
#include "trevix/core/vxTvx.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxListControl.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

// ---- Cursors ----------------------------------------------------------------------------------

void Tvx::loadCursors() {
    frame_.setStandardCursor(crDefault, TcursorShape::arrow);
    frame_.setStandardCursor(crHandPoint, TcursorShape::handPoint);
    for (const char* className : cursorClassOrder)
        if (TcursorLoader loader = cursorLoaderOf(className)) loader(frame_);
}

// ---- Fonts ------------------------------------------------------------------------------------

namespace {
constexpr int32_t keyFontName = 0x7FFFFFF3;
constexpr int32_t keyFontSize = 0x7FFFFFF2;
constexpr int32_t keyFontColor = 0x7FFFFFF1;
constexpr int32_t keyFontBold = 0x7FFFFFF0;
constexpr int32_t keyLightFontColor = 0x7FFFFFEA;
constexpr int32_t keyFormulaSize = 0x7FFFFFE7;
constexpr double defaultFormulaPt = 12;
}  // namespace

void Tvx::fontsStart() {
    if (!installedFonts) fillInstalledFonts(installedFonts);
    systemFonts = installedFonts.get();

    fontCodes = std::make_unique<TfontNameList>();
    fontCodes->setSorted();
    for (int code = 0; code < fontCodeNone; ++code) {
        const std::string name = fontNameOfCode(static_cast<uint8_t>(code));
        if (!name.empty()) fontCodes->add(name, code);
    }

    std::string name;
    if (!cfg || !cfg->getString(keyFontName, name) || name.empty()) name = "Arial";
    int32_t sizePt = 10;
    if (cfg) cfg->getInt32(keyFontSize, sizePt);
    Tcolor32 color = 0xFF000000;
    if (cfg) cfg->getColorArgb(keyFontColor, color);
    bool bold = false;
    if (cfg) cfg->getBool(keyFontBold, bold);
    preferredFont = std::make_unique<TvxFont>();
    preferredFont->setName(name);
    defaultFontName = preferredFont->name;
    preferredFont->setSizePt(sizePt);
    preferredFont->color = color;
    preferredFont->style = bold ? TvxFont::styleBold : 0;
    preferredLightFont = preferredFont->clone();
    Tcolor32 light = 0xFFFFFFFF;
    if (cfg) cfg->getColorArgb(keyLightFontColor, light);
    preferredLightFont->color = light;

    if (isFontInstalled("Arial Unicode MS"))
        unicodeFontName = "Arial Unicode MS";
    else if (isFontInstalled("Lucida Sans Unicode"))
        unicodeFontName = "Lucida Sans Unicode";
    else
        unicodeFontName = "Arial";
    trevix::unicodeFontName = unicodeFontName;
    monoFontName = isFontInstalled("Consolas") ? "Consolas" : "Courier New";
    trevix::monoFontName = monoFontName;

    double formulaPt = defaultFormulaPt;
    if (cfg) cfg->getDouble(keyFormulaSize, formulaPt);
    formulaSize1 = formulaPt * unitsPerPt;
    formulaSize2 = defaultFormulaPt * unitsPerPt;
    formulaSize3 = 0;

    fontMetrics_ = {};
}

void Tvx::fontsStop() {
    if (!cfg || !preferredFont) return;
    cfg->putString(keyFontName, preferredFont->name);
    cfg->putInt32(keyFontSize, preferredFont->sizePt());
    cfg->putColorArgb(keyFontColor, preferredFont->color);
    cfg->putBool(keyFontBold, preferredFont->isBold());
    cfg->putColorArgb(keyLightFontColor, preferredLightFont ? preferredLightFont->color : 0xFFFFFFFF);
    cfg->putDouble(keyFormulaSize, formulaSize1 / unitsPerPt);
}

std::string Tvx::fontName(uint8_t code) const { return fontNameOfCode(code); }

uint8_t Tvx::fontCode(const std::string& name) const {
    if (!fontCodes) return fontCodeOfName(name);
    const int32_t i = fontCodes->indexOf(name);
    return i < 0 ? fontCodeNone : static_cast<uint8_t>((*fontCodes)[i].flags);
}

int32_t Tvx::fontFlags(const std::string& name) const {
    return installedFontFlags(systemFonts ? systemFonts : installedFonts.get(), name);
}

bool Tvx::isFontInstalled(const std::string& name) const {
    const TfontNameList* list = systemFonts ? systemFonts : installedFonts.get();
    return list && list->indexOf(name) >= 0;
}

void Tvx::fillFontList(TlistControl& control, const std::string& name) const {
    control.beginUpdate();
    control.clearItems();
    if (systemFonts) {
        for (int32_t i = 0; i < systemFonts->count(); ++i) {
            const auto& entry = (*systemFonts)[i];
            if ((entry.flags & 1) == 0) control.addItem(entry.name);
        }
    }
    if (!control.selectItemByText(name)) control.setItemIndex(-1);
    if (control.itemIndex() < 0 && !name.empty()) control.setItemIndex(control.addItem(name));
    control.endUpdate();
}

void Tvx::fontMetrics(const TvxFont& font, int32_t& ascent, int32_t& descent) {
    if (font.code == fontCodeNone || font.style != 0) {
        font.measureAscentDescent(ascent, descent);
        return;
    }
    TfontMetric& m = fontMetrics_[font.code];
    if (!m.measured) {
        font.measureAscentDescent(m.ascent, m.descent);
        m.measured = true;
    }
    ascent = m.ascent;
    descent = m.descent;
}

bool Tvx::fontAscentDescent(const TvxFont& font, int32_t& ascent, int32_t& descent) {
    fontMetrics(font, ascent, descent);
    return true;
}

double Tvx::formulaSize(int32_t kind) const {
    if (kind == 0) kind = preferredFormulaEditor == 1 ? 1 : 2;
    return kind == 1 ? formulaSize1 : kind == 2 ? formulaSize2 : formulaSize3;
}

void Tvx::setFormulaSize(int32_t kind, double value) {
    if (kind == 1) formulaSize1 = value;
}

// ---- Window and view settings -----------------------------------------------------------------

void Tvx::viewSettingsStart() {
    defaultViewCfg = std::make_unique<TvxViewCfg>();
    defaultViewCfg->firstByte = 0;
    defaultViewCfg->switches = TvxViewCfg::defaultSwitches;
    defaultViewCfg->zoom = 0.92;
    defaultViewCfg->splitRatio = 0.8f;
    readToolButtons();
    readEditorFont();
    readViewSettings();
    setDefaultViewCfg(defaultViewCfg.get());
    supportDrawingsShown = true;
    knobsShown = true;
    screenMarksShown = true;
    bendHandleMode = 0;
}

void Tvx::viewSettingsStop() {
    writeToolButtons();
    writeEditorFont();
    writeViewSettings();
}

}  // namespace trevix
