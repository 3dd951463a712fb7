// What the system object gives the lower layers: fonts and their metrics, the theme colours and
// colour names, the quantity settings, the screen, the texture library, the export writers and
// the rendering settings.
#include "trevix/core/vxTvx.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/quantities/vxQSymbols.h"

#include <cstring>

namespace trevix {

namespace {

bool isInstalled(const std::string& name) { return installedFonts && installedFonts->indexOf(name) >= 0; }

}  // namespace

// ---- Fonts ------------------------------------------------------------------------------------

void Tvx::fontsStart() {
    if (!installedFonts) fillInstalledFonts(installedFonts);

    defaultFont_ = std::make_unique<TvxFont>();
    defaultFont_->setName("Arial");
    defaultFont_->setSizePt(10);
    defaultFontName = defaultFont_->name;

    if (isInstalled("Arial Unicode MS"))
        unicodeFontName = "Arial Unicode MS";
    else if (isInstalled("Lucida Sans Unicode"))
        unicodeFontName = "Lucida Sans Unicode";
    else
        unicodeFontName = "Arial";
    monoFontName = isInstalled("Consolas") ? "Consolas" : "Courier New";

    fontMetrics_ = {};
}

bool Tvx::fontAscentDescent(const TvxFont& font, int32_t& ascent, int32_t& descent) {
    if (font.code == fontCodeNone || font.style != 0) {
        font.measureAscentDescent(ascent, descent);
        return true;
    }
    TfontMetric& m = fontMetrics_[font.code];
    if (!m.measured) {
        font.measureAscentDescent(m.ascent, m.descent);
        m.measured = true;
    }
    ascent = m.ascent;
    descent = m.descent;
    return true;
}

// ---- Colours ----------------------------------------------------------------------------------

namespace {
constexpr int32_t keyBackground1 = 0x7FFFFFA9;
constexpr int32_t keyBackground2 = 0x7FFFFFA8;
constexpr int32_t keyMarkLevel = 0x7FFFFFA7;
constexpr int32_t defaultMarkLevel = 20;
}  // namespace

void Tvx::colorsStart() {
    if (!cfg || !cfg->getColor(keyBackground1, uiBackground1)) uiBackground1 = uiBlueGreys[1];
    if (!cfg || !cfg->getColor(keyBackground2, uiBackground2)) uiBackground2 = uiBlueGreys[3];
    int32_t level = defaultMarkLevel;
    // A percentage; anything else is a damaged record.
    if (!cfg || !cfg->getInt32(keyMarkLevel, level) || level < 0 || level > 100) level = defaultMarkLevel;
    setMarkColors(level);
}

void Tvx::colorsStop() {
    if (!cfg) return;
    cfg->putColor(keyBackground1, uiBackground1);
    cfg->putColor(keyBackground2, uiBackground2);
    cfg->putInt32(keyMarkLevel, markLevel);
}

bool Tvx::colorOfName(const std::string& name, Tcolor32& color) {
    if (!colorNames_) {
        colorNames_ = std::make_unique<TvxColorList>();
        colorNames_->setSorted(true);
        const std::string path = programDir() + "readColors.dat";
        loadColorFile(*colorNames_, path);
        if (colorNames_->count() == 0) frame_.showInformation("missing: " + path);
    }
    if (colorNames_->count() == 0) {
        color = 0;
        return false;
    }
    return trevix::colorOfName(*colorNames_, name, color);
}

// ---- Quantity settings ------------------------------------------------------------------------

namespace {
constexpr int32_t keyDecimalChoice = 0x7FFFFFA1;
constexpr int32_t keyMoneyPrefs = 0x7FFFFFA2;
static_assert(sizeof(TmoneyPrefs) == sizeof(TmoneyRecordBytes));
}  // namespace

void Tvx::quantitySettingsStart() {
    uint8_t choice = 0;
    if (cfg) cfg->getByte(keyDecimalChoice, choice);
    setDecimalChoice(choice <= 1 ? choice : 0);

    TmoneyPrefs prefs;
    TmoneyRecordBytes bytes;
    std::memcpy(bytes.data(), &prefs, bytes.size());
    if (cfg && cfg->getMoneyRecord(keyMoneyPrefs, bytes)) std::memcpy(&prefs, bytes.data(), bytes.size());
    setMoneyPrefs(prefs);
}

void Tvx::quantitySettingsStop() {
    if (!cfg) return;
    cfg->putByte(keyDecimalChoice, decimalChoice());
    TmoneyRecordBytes bytes;
    std::memcpy(bytes.data(), &moneyPrefs(), bytes.size());
    cfg->putMoneyRecord(keyMoneyPrefs, bytes);
}

// ---- Screen -----------------------------------------------------------------------------------

double Tvx::unitsPerScreenPx() const {
    const double ppi = frame_.screenPixelsPerInch();
    return unitsPerInch / (ppi > 0 ? ppi : 96.0);
}

int32_t Tvx::screenWidth() const { return frame_.screenWidth(); }

// ---- Texture and icon libraries ---------------------------------------------------------------

std::string Tvx::textureLibDir() const { return elementsDir.empty() ? std::string() : elementsDir + "textureLib/"; }

std::string Tvx::iconLibDir() const { return elementsDir.empty() ? std::string() : elementsDir + "iconLib/"; }

void Tvx::textureLibraryStart() {
    if (!textureLib_) textureLib_ = std::make_unique<TtexFiles>();
    textureLib_->loadFolder(textureLibDir());
}

Tdib32Data* Tvx::acquireTexture(const std::string& name) { return textureLib_ ? textureLib_->acquire(name) : nullptr; }

void Tvx::releaseTexture(Tdib32Data*& bitmap) {
    if (auto* file = dynamic_cast<Tdib32File*>(bitmap)) Tdib32Files::releaseBitmap(file);
    bitmap = nullptr;
}

bool Tvx::isLibraryTexture(const Tdib32Data* bitmap) const { return dynamic_cast<const TtexFile*>(bitmap) != nullptr; }

// ---- Export writers ---------------------------------------------------------------------------

TsvgWriterServices* Tvx::svgWriter() { return svgWriter_.get(); }

ThtmlWriterServices* Tvx::htmlWriter() { return htmlWriter_; }

TvxHtmlWriter* Tvx::setHtmlWriter(TvxHtmlWriter* writer) {
    TvxHtmlWriter* previous = htmlWriter_;
    htmlWriter_ = writer ? writer : ownHtmlWriter_.get();
    return previous;
}

void Tvx::convertersStart() {
    if (!ownHtmlWriter_) ownHtmlWriter_ = std::make_unique<TvxHtmlWriter>();
    htmlWriter_ = ownHtmlWriter_.get();
}

}  // namespace trevix
