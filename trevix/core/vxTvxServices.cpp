// What the system object gives the lower layers: the quantity settings, the screen, the texture
// library, the export writers and the rendering settings. Fonts are in vxTvxFonts.cpp, colours
// and the element libraries in vxTvxElements.cpp.
#include "trevix/core/vxTvx.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxMathML.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/quantities/vxQSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace trevix {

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

std::string Tvx::textureLibDir() const { return textureLibDirIn(elementsDir); }

std::string Tvx::iconLibDir() const { return iconLibDirIn(elementsDir); }

Tdib32Data* Tvx::acquireTexture(const std::string& name) { return textureLib_ ? textureLib_->acquire(name) : nullptr; }

void Tvx::releaseTexture(Tdib32Data*& bitmap) {
    if (auto* file = dynamic_cast<Tdib32File*>(bitmap)) Tdib32Files::releaseBitmap(file);
    bitmap = nullptr;
}

bool Tvx::isLibraryTexture(const Tdib32Data* bitmap) const { return dynamic_cast<const TtexFile*>(bitmap) != nullptr; }

// ---- Export writers ---------------------------------------------------------------------------

namespace {
TwriterMakers writerMakers;
}  // namespace

void registerWriterMakers(const TwriterMakers& makers) { writerMakers = makers; }

void Tvx::writersInit() {
    if (writerMakers.svg) svgWriter_ = writerMakers.svg();
}

TsvgWriterServices* Tvx::svgWriter() { return svgWriter_.get(); }

ThtmlWriterServices* Tvx::htmlWriter() { return htmlWriter_; }

ThtmlWriterServices* Tvx::setHtmlWriter(ThtmlWriterServices* writer) {
    ThtmlWriterServices* previous = htmlWriter_;
    htmlWriter_ = writer ? writer : ownHtmlWriter_.get();
    return previous;
}

namespace {

// The HTML writer's settings in the store: the page settings text, the colour and then the hover
// colour of link kinds 0 to 2, and the option byte.
constexpr int32_t keyHtmlPageSettings = 0x7FFFFFED;
constexpr std::array<int32_t, 3> keyHtmlLinkColor = {0x7FFFFFDB, 0x7FFFFFDA, 0x7FFFFFD9};
constexpr std::array<int32_t, 3> keyHtmlLinkHoverColor = {0x7FFFFFD8, 0x7FFFFFD7, 0x7FFFFFD6};
constexpr int32_t keyHtmlOption = 0x7FFFFFD0;

}  // namespace

TvxModelServices& modelServiceDefaults() {
    static TvxModelServices defaults;
    return defaults;
}

TconverterMakers& converterMakers() {
    static TconverterMakers makers;
    return makers;
}

void importSvgShapes(Tvx& system, TsvgShapesSpec& spec, bool& ok) {
    ok = false;
    spec.firstId.clear();
    spec.message.clear();
    if (const auto& import = converterMakers().svgShapesImport) import(system, spec, ok);
}

int32_t hiddenEditorWidth(double screenPixelsPerInch) {
    return std::max(600, static_cast<int32_t>(std::lround(screenPixelsPerInch / 2.54 * 18)));
}

namespace {

std::unique_ptr<TObject> makeConverter(const TconverterMakers::Tmaker& maker, Tvx& system) {
    return maker ? maker(system) : nullptr;
}

}  // namespace

void Tvx::createConverters() {
    const TconverterMakers& makers = converterMakers();
    textReader = makeConverter(makers.textReader, *this);
    textWriter = makeConverter(makers.textWriter, *this);
    rtfReader = makeConverter(makers.rtfReader, *this);
    rtfWriter = makeConverter(makers.rtfWriter, *this);
    htmlReader = makeConverter(makers.htmlReader, *this);
    if (!ownHtmlWriter_ && writerMakers.html) ownHtmlWriter_ = writerMakers.html();
    htmlWriter_ = ownHtmlWriter_.get();
    if (ownHtmlWriter_ && cfg) {
        ThtmlWriterSettings settings = ownHtmlWriter_->settings();
        cfg->getString(keyHtmlPageSettings, settings.pageSettings);
        for (size_t kind = 0; kind < 3; ++kind) cfg->getInt32(keyHtmlLinkColor[kind], settings.linkColors[kind][0]);
        for (size_t kind = 0; kind < 3; ++kind)
            cfg->getInt32(keyHtmlLinkHoverColor[kind], settings.linkColors[kind][1]);
        cfg->getByte(keyHtmlOption, settings.option);
        ownHtmlWriter_->setSettings(settings);
    }
    pasteFontAsIs = false;
    exportFlags = defaultExportFlags;
    cDoc = std::make_unique<TcDoc>();
    if (makers.hiddenEditor) hiddenEditor = makers.hiddenEditor(*this, hiddenEditorWidth(frame_.screenPixelsPerInch()));
    emfReader = makeConverter(makers.emfReader, *this);
    emfWriter = makeConverter(makers.emfWriter, *this);
    svgReader = makeConverter(makers.svgReader, *this);
    // The SVG writer is made with the system object (the styles reach it before Start).
    pixReader = makeConverter(makers.pixReader, *this);
    if (makers.pixWriter) pixWriter = makers.pixWriter(*this);
    domTree = makeConverter(makers.domTree, *this);
}

void Tvx::saveConverterSettings() {
    // The system object's own writer, also while an export has put its own in place.
    if (!ownHtmlWriter_ || !cfg) return;
    const ThtmlWriterSettings settings = ownHtmlWriter_->settings();
    cfg->putString(keyHtmlPageSettings, settings.pageSettings);
    for (size_t kind = 0; kind < 3; ++kind) cfg->putInt32(keyHtmlLinkColor[kind], settings.linkColors[kind][0]);
    for (size_t kind = 0; kind < 3; ++kind) cfg->putInt32(keyHtmlLinkHoverColor[kind], settings.linkColors[kind][1]);
    cfg->putByte(keyHtmlOption, settings.option);
}

void Tvx::freeConverters() {
    modelServices.writeUnicodeText = nullptr;
    modelServices.writeRtf = nullptr;
    textReader.reset();
    textWriter.reset();
    rtfReader.reset();
    rtfWriter.reset();
    htmlReader.reset();
    htmlWriter_ = nullptr;
    ownHtmlWriter_.reset();
    cDoc.reset();
    hiddenEditor.reset();
    emfReader.reset();
    emfWriter.reset();
    svgReader.reset();
    svgWriter_.reset();
    pixReader.reset();
    pixWriter.reset();
    domTree.reset();
    if (equationServers_) equationServers_->oleMathContainer.reset();
}

}  // namespace trevix
