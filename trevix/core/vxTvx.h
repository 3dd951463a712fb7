// The system object: one instance per process, reached through the global `vx`.
//
// Tvx is split into sections (report and log, folders, settings, fonts, colours, history, timers,
// clipboard, printing, the document library, ...). Each section has up to four steps: Init (in
// the constructor), Start, Stop (appends its settings to the settings store) and Done (in the
// destructor). The four life-cycle operations call them in fixed orders; see vxTvx.cpp.
#pragma once

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxSysBase.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trevix {

class TvxAppFrame;
class TcDoc;
class TpixWriterServices;
class TvxFile;
class TcfgFile;
class TvxColorList;
class TvxFont;
class TtexFiles;
class TiconFiles;
class Tdib32File;
class TfillStyle;
class TfontNameList;
class TlistControl;
class TvxViewCfg;
class TvxHistory;
class TvxTimer;
struct TtimerCaps;
class TvxCB;
class TdesktopClipboard;
class TvxGC;
class TgVisibleWids;
class TdocLibraryBase;
class TstringListD;
class TusedFiles;
class TStringList;
class TequationServers;
class TStream;
struct TpictureData;

class TfocRowsFile;
struct TtextViewParams;
class TNLine;
class TNLink;
class TpowerManager;
enum class TpowerEvent : int32_t;
class TprintDevice;
class TprintDoc;
class TprinterDib;
struct TpageCell;
struct TprinterCaps;

// The writers' makers, which the converters (above the core) register at start-up, before the
// system object is made: the SVG writer is made with the system object, the HTML writer when the
// converters start. Without them the system object has no writers.
struct TwriterMakers {
    std::unique_ptr<TsvgWriterServices> (*svg)() = nullptr;
    std::unique_ptr<ThtmlWriterServices> (*html)() = nullptr;
};
void registerWriterMakers(const TwriterMakers& makers);

// Told the name of each section step of the system object's start and stop just before the step
// runs. A hook that raises fails that step as the section itself would. None by default.
using TsectionStepHook = std::function<void(const std::string& step)>;
void setSectionStepHook(TsectionStepHook hook);

// One entry of the recent-message list.
class TvxTrack {
public:
    TvxTrack(std::string name, std::string kind, std::string value)
        : name(std::move(name)), kind(std::move(kind)), value(std::move(value)) {}
    std::string name;
    std::string kind;  // the program records only "str"
    std::string value;
};

using TvxTrackList = std::vector<std::unique_ptr<TvxTrack>>;

class Tvx : public TvxSysBase {
public:
    // Runs every section's Init and installs the object as the system object of the lower layers.
    explicit Tvx(TvxAppFrame& frame);
    // Runs every section's Done; the log is closed last with "EndLog:".
    ~Tvx() override;
    Tvx(const Tvx&) = delete;
    Tvx& operator=(const Tvx&) = delete;

    // Every section's Start; false when any step raised (the exception is not passed on), and
    // no later step runs then.
    bool start();
    // Every section's Stop; the settings store is rewritten from scratch and copied over the
    // preset store.
    void stop();

    TvxAppFrame& frame() const { return frame_; }

    // ---- Life cycle ---------------------------------------------------------------------------
    bool running = false;  // from the entry of the message loop on
    bool starting = false;  // from creation until the message loop is entered
    bool stopping = false;  // set by stop(), never cleared

    // Docs refused at loading because they need a newer program (kept by the document library).
    int32_t newerDocsRefused = 0;

    // ---- Versions -----------------------------------------------------------------------------
    static float programVersion();
    static int32_t majorVersion();
    static std::string programVersionText();
    static std::string versionTextOf(float version);
    static constexpr int32_t docFormatVersion = 84;
    static constexpr int32_t indexFormatVersion = 2;

    // ---- Error report, recent messages and log ------------------------------------------------
    int32_t addMessage(const std::string& name, const std::string& text);
    int32_t addMessageText(const std::string& text);
    // The central report; each step runs only when its bit is set: 0x02 record, 0x04 write the
    // recent messages to the log, 0x08 log the current exception, 0x10 message box, 0x20 raise,
    // 0x40 stop.
    void reportError(uint8_t flags, const std::string& name, const std::string& message);
    [[noreturn]] void raiseRecorded(const std::string& name, const std::string& text);
    [[noreturn]] void raiseError(const std::string& name);
    [[noreturn]] void raiseMissingDocFile();
    [[noreturn]] void raiseMissingFileNamed(const std::string& fileName);
    void reportFileError(const std::string& text);
    void writeMessagesToLog(const std::string& title);
    void logException(const std::string& text);
    // One line "<name>: <text>" in the log at once.
    void logLine(const std::string& name, const std::string& text);
    const TvxTrackList* recentMessages() const { return tracks_.get(); }
    void initReport();
    void startLog();
    void doneLog();
    std::string logPath() const;

    // ---- Data folders -------------------------------------------------------------------------
    std::string sharedDir;
    std::string elementsDir;
    std::string userDir;
    std::string tempDir;
    std::bitset<64> missingFiles;

    std::string programDir() const;
    std::string programDrive() const;
    std::string presetDir() const;
    std::string presetCfgPath() const;
    std::string installedMarkerPath() const;
    std::string defaultElementsDir() const;
    std::string cfgDir() const;
    std::string cfgPath() const;
    std::string userTempDir() const;
    std::string outputDir() const;
    std::string recoveredDir() const;
    std::string timeLineDir() const;
    std::string scriptDir() const;
    std::string pyScriptDir() const;
    std::string pythonRootDir() const;
    std::string pythonStdDir() const;
    std::string pythonSpecialDir() const;
    std::string missingFilePath(int flag) const;
    std::string libFocsDir() const;
    std::string libraryFolder(int n) const;
    static constexpr int libraryFolderCount = 20;
    std::string embFocsDir() const;
    // The documents index "fcs.vx" in library folder 1.
    std::string listFilePath() const;
    // The canonical path of a library doc: library folder 1, whichever folder holds its file.
    std::string libDocPath(const std::string& id) const;
    // The canonical path of the doc with this id when its file exists in a library folder, else
    // that of an embedded doc when its file exists; empty when neither does.
    std::string findDocFile(const std::string& id) const;
    bool docFileExists(const std::string& id) const { return !findDocFile(id).empty(); }
    std::string imgLeavesDir() const;
    std::string delLibFocsDir() const;
    std::string nLinesDir() const;
    std::string editImgDir() const;
    std::string tempBaseDir() const;

    void findSharedDir();
    // At start: takes the preferred shared path, else the default one, else reports the write
    // protection.
    void takeSharedPath();
    // Whether the preferred, else the default, shared path is usable (its element folders are
    // made where missing); the path in use does not change.
    bool checkSharedPath();
    bool prepareElementsDir(const std::string& path) const;
    bool selectElementsDir(const std::string& path);
    void findUserDir();
    bool checkFreeSpace();
    // The free-space warning, also after a write that the disk had no room for.
    void warnFreeSpace();
    void makeTempDir();

    std::string prefUserPath();
    void setPrefUserPath(const std::string& path);
    std::string defaultUserPath();
    std::string prefSharedPath();
    void setPrefSharedPath(const std::string& path);
    static bool isUsersFolder(const std::string& path);
    std::string legacySharedPath() const;
    bool isSharedPathInUse(const std::string& path) const;
    bool isUserPathInUse(const std::string& path) const;
    int32_t probeUserDir(const std::string& path, int32_t& writerMajor, bool& needsNewer);
    int32_t userDirCode(const std::string& path);
    bool isNewerVersionPath(const std::string& path);
    static bool hasLibraryFolders(const std::string& path, bool all);
    int32_t importSharedElements(const std::string& source, const std::string& target);
    void warnMissingFiles();
    void setMissingFile(int flag) { missingFiles.set(static_cast<size_t>(flag)); }

    // The candidate roots of the folder searches, in order: program folder, its parent, the
    // user's documents folder, the shared documents folder. Empty entries are skipped.
    std::vector<std::string> candidateRoots() const;

    // ---- Settings store -----------------------------------------------------------------------
    std::unique_ptr<TcfgFile> cfg;  // the user's store, cfg/cfg.vx
    std::unique_ptr<TcfgFile> presetCfg;  // the copy in the shared data folder's preset/
    uint8_t integrationType = 0;  // 0 "Home-Base", 1 "Partial-Base"
    bool hasRootAuthor = false;
    void integrationStart();
    void integrationStop();
    // Writes the integration type into the settings store at once (the settings dialog's choice
    // counts also when the program does not stop normally).
    void saveIntegrationType();

    // ---- Cursors ------------------------------------------------------------------------------
    // The cursor step's Start: the toolkit's arrow becomes cursor 0 and its hand cursor -21, then
    // the object classes load their own cursors in their fixed order, the mouse frame last.
    void loadCursors();

    // ---- Fonts --------------------------------------------------------------------------------
    // Takes the installed fonts (enumerated when nobody has yet; a font's flags come from there),
    // builds the table of built-in font codes, makes the preferred font and its light copy from
    // the settings ("Arial", 10 pt, black and white while they hold none), chooses the Unicode and
    // monospaced fonts and the formula sizes.
    void fontsStart();
    // The preferred font's name, size, colours and bold bit and the first formula size.
    void fontsStop();
    const TvxFont* defaultFont() const override { return preferredFont.get(); }
    // The name of a built-in code; empty for a code without a font.
    std::string fontName(uint8_t code) const;
    // The code of a built-in name; 255 for any other name.
    uint8_t fontCode(const std::string& name) const;
    // The flags the installed-font list keeps for a font; 0 when it is not installed.
    int32_t fontFlags(const std::string& name) const;
    int32_t fontFlagsOfName(const std::string& name) override { return fontFlags(name); }
    // The font is offered in font lists (flag bit 0 is clear).
    bool isFontShown(const std::string& name) const { return (fontFlags(name) & 1) == 0; }
    bool fontFlagBit2(const std::string& name) const { return (fontFlags(name) & 4) != 0; }
    bool isFontInstalled(const std::string& name) const;
    // Every installed font that is shown, in the order of the installed list, with name
    // selected; a name that is not there is added at the end and selected.
    void fillFontList(TlistControl& control, const std::string& name) const;
    // The two metrics of a font at a character height of 200 pixels: kept once per built-in code
    // for unstyled fonts, measured at each call for any other font.
    void fontMetrics(const TvxFont& font, int32_t& ascent, int32_t& descent);
    bool fontAscentDescent(const TvxFont& font, int32_t& ascent, int32_t& descent) override;
    // Kind 1 or 2; kind 0 chooses by the preferred formula editor.
    double formulaSize(int32_t kind) const;
    // Only kind 1 can be set.
    void setFormulaSize(int32_t kind, double value);

    const TfontNameList* systemFonts = nullptr;  // owned by the font-list module
    std::unique_ptr<TfontNameList> fontCodes;  // built-in names, each with its code as flags
    std::unique_ptr<TvxFont> preferredFont;
    std::unique_ptr<TvxFont> preferredLightFont;
    std::string unicodeFontName;
    std::string monoFontName;
    double formulaSize1 = 0;
    double formulaSize2 = 0;
    double formulaSize3 = 0;
    uint8_t preferredFormulaEditor = 1;  // kept by the document library's settings

    // ---- Colours ------------------------------------------------------------------------------
    // The palette folders, the colour-window placement and the UI colours from the settings
    // (their defaults for what is missing), and back into them.
    void colorsStart();
    void colorsStop();
    // The first call loads the list of colour names from "readColors.dat" in the program folder
    // and tells the user when it stays empty; an empty list knows no name.
    bool colorOfName(const std::string& name, Tcolor32& color) override;
    bool colorByName(const std::string& name, Tcolor32& color) { return colorOfName(name, color); }
    // At least two characters, ending with ";s".
    static bool endsWithSemicolonS(const std::string& text);

    std::string paletteDir1, paletteDir2, paletteDir3, paletteDir4;  // full paths inside colors/
    TformPlacement colorWindowPlacement;

    // ---- Element libraries --------------------------------------------------------------------
    // The folders of the shared-elements folder (or of another base folder), with a trailing
    // delimiter; empty while no elements folder is known.
    std::string colorsDir() const { return colorsDirIn(elementsDir); }
    std::string symbolsDir() const { return symbolsDirIn(elementsDir); }
    std::string newSymbolsDir() const { return newSymbolsDirIn(elementsDir); }
    std::string texturesDir() const { return texturesDirIn(elementsDir); }
    std::string newTexturesDir() const { return newTexturesDirIn(elementsDir); }
    std::string hiddenIconsFile() const { return hiddenIconsFileIn(elementsDir); }
    std::string hiddenTexturesFile() const { return hiddenTexturesFileIn(elementsDir); }
    static std::string colorsDirIn(const std::string& base);
    static std::string symbolsDirIn(const std::string& base);
    static std::string newSymbolsDirIn(const std::string& base);
    static std::string iconLibDirIn(const std::string& base);
    static std::string texturesDirIn(const std::string& base);
    static std::string newTexturesDirIn(const std::string& base);
    static std::string textureLibDirIn(const std::string& base);
    static std::string hiddenIconsFileIn(const std::string& base);
    static std::string hiddenTexturesFileIn(const std::string& base);
    // The "*.txt" files of the colour and symbol button folders, by name.
    std::vector<std::string> colorButtonFiles() const;
    std::vector<std::string> symbolButtonFiles() const;

    // The open-file dialog for pictures; empty when cancelled.
    std::string chooseIconFile();
    std::string chooseTextureFile() { return chooseIconFile(); }
    // A picture file as a new bitmap of the icon library (at most 48 × 48 pixels) or of the
    // texture library; nullptr when it cannot be read or is too large for an icon.
    Tdib32File* importIconFile(const std::string& path);
    Tdib32File* importTextureFile(const std::string& path);
    Tdib32File* importIcon();
    Tdib32File* importTexture();
    // The texture dialog: the texture chosen, empty for "No texture", nothing when cancelled.
    // Afterwards the cached textures that nobody uses give their pixels back.
    std::optional<std::string> pickTexture();
    // A library bitmap by name, the texture library first, with one use more; nullptr when none.
    Tdib32Data* acquireBitmap(const std::string& name);
    void releaseBitmap(Tdib32Data*& bitmap) { releaseTexture(bitmap); }
    // The icon library's start: its cache lists the bitmaps of its folder (again after the
    // shared-elements folder changed).
    void iconLibraryStart();
    TiconFiles* iconLib() const { return iconLib_.get(); }
    TtexFiles* textureLib() const { return textureLib_.get(); }
    const TfillStyle* textureFill() const { return textureFill_.get(); }

    // ---- Quantity settings --------------------------------------------------------------------
    // The decimal separator and the money preferences of quantity texts: from the settings into
    // the quantities module (its defaults for what is missing or fails its test), and back.
    void quantitySettingsStart();
    void quantitySettingsStop();

    // ---- Screen -------------------------------------------------------------------------------
    double unitsPerScreenPx() const override;
    int32_t screenWidth() const override;

    // ---- Texture and icon libraries -----------------------------------------------------------
    // Inside the shared-elements folder; empty while that is not known.
    std::string textureLibDir() const override;
    std::string iconLibDir() const override;
    // The texture library's start: its cache lists the bitmaps of its folder (again after the
    // shared-elements folder changed).
    void textureLibraryStart();
    Tdib32Data* acquireTexture(const std::string& name) override;
    // Bitmaps that do not come from a library are not counted back; the reference is cleared.
    void releaseTexture(Tdib32Data*& bitmap) override;
    bool textureLibraryAlive() const override { return textureLib_ != nullptr; }
    bool isLibraryTexture(const Tdib32Data* bitmap) const override;

    // ---- Doc history --------------------------------------------------------------------------
    // Made at the start; the model and the views install its host.
    std::unique_ptr<TvxHistory> history;
    void historyStart();
    void historyStop();

    // ---- Timers -------------------------------------------------------------------------------
    // The timer service; nullptr when its creation failed (the user was told once).
    std::unique_ptr<TvxTimer> timer;
    int32_t timerPauseCount = 0;
    // The service from the timer device's capabilities (the system's when none are given).
    void timersStart(const TtimerCaps* caps = nullptr);
    void timersStop();
    // Pauses nest: the first takes the timer service's lock, the last resume releases it with the
    // slides prepared again. Both act only while the service exists; a resume without a pause
    // does nothing.
    void pauseTimers();
    void resumeTimers();

    // ---- Clipboard ----------------------------------------------------------------------------
    std::unique_ptr<TvxCB> clipboard;
    // Copied symbols carry their names and code points after their characters (the character
    // map's "Copy+").
    bool copySymbolsWithNames = false;
    // "Show alternative-paste dialog": ask for the link kind of pasted "url" files; and the last
    // answer, true for "Link to local url-file".
    bool showPasteDialog = false;
    bool pasteChoice = false;
    bool pasteFlag3 = false;
    // What the clipboard, the actions and the history ask of the layers above the core.
    TvxModelServices modelServices;
    // Start: the desktop clipboard and the object clipboard, whose render requests come through
    // hook slot 1 of the application window; the two paste options from the settings.
    void clipboardStart();
    // Writes each paste option only when it is set.
    void clipboardStop();
    // Renders what the desktop clipboard still asks of the program's content, then empties it.
    void clipboardEmpty();
    void clipboardDone();
    // WM_RENDERFORMAT renders the format in wParam, WM_RENDERALLFORMATS every format; 0 always.
    int32_t clipboardRenderHandler(int32_t message, int32_t wParam, int32_t lParam);
    TdesktopClipboard* desktopClipboard() const { return desktopClipboard_.get(); }
    void clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy) override;
    void clipboardPutStream(std::unique_ptr<TMemoryStream> stream, uint32_t format) override;
    void clipboardTakeColorList(std::unique_ptr<TvxColorList> copy) override;
    void clipboardTakeTexLinks(const TvxTexLinks& links) override;

    // ---- Window and view settings --------------------------------------------------------------
    // The default view configuration (its common zoom and its byte from the settings).
    void viewSettingsStart();
    void viewSettingsStop();
    std::unique_ptr<TvxViewCfg> defaultViewCfg;

    // ---- Windows and display settings ---------------------------------------------------------
    // The four window slots: 1 the main window, 2 and 3 further doc windows, 4 the help window.
    // The windows are the model's (vxWindowSlots.h); the system object keeps what is stored.
    static constexpr int32_t firstWindowSlot = 1;
    static constexpr int32_t lastWindowSlot = 4;
    // The main window's placement: read at Start and applied to the main window; the main
    // window's close question stores it anew and Stop writes it.
    TformPlacement mainWindowPlace{};
    // Repaints the current doc window (the window marked current, else the main window); the
    // window layer installs it while it exists. Style dialogs reach it through their dialog.
    std::function<void()> repaintCurrentViewHook;
    // Start: the placement (cleared when it is missing or the program was started maximised) is
    // applied to the main window, which is minimised when the program was started minimised.
    void windowPlacementStart();
    void windowPlacementStop();
    // The application's hints: their timing, and the status bar that shows them.
    void hintsStart();
    static constexpr int32_t hintDelayMs = 800;
    static constexpr int32_t hintHideMs = 5000;

    // The display settings of the settings dialogs.
    uint8_t pixImageQuality = 0;  // 0 "Basic (fast)", 1 "Medium", 3 "High (slow)"
    bool preciseHVLines = false;
    uint8_t mathPlotQuality = 0;  // 0 "Default", 1 "HighRes"
    int32_t vorxApiChoice = -1;  // the preferred 3D driver: -1 automatic, 0 Basic, 3 VulkanCPU, 4 Vulkan, 5 D3D
    int32_t vorxApiInUse = INT32_MIN;  // the 3D mode in use; none since the start
    std::string vorxApiMessage;  // the 3D library folder last used; empty while 3D was not used
    // Snapping (with the grid settings of the snap section): the maximum distances in pixels,
    // whether curves snap by their boundary.
    uint8_t snapLeftPx = 0;
    uint8_t snapTopPx = 0;
    uint8_t snapCentrePx = 3;
    uint8_t snapCurvePx = 0;
    bool snapToBoundary = true;
    uint8_t snapKnotPx = 0;
    double snapLength = unitsPerMm * 10;
    // Three bytes of the views, set at Start. The first two are the flags of restoring positions:
    // while either is on, a note view shows its doc where it was last scrolled to, and a window
    // keeps its caption when its doc leaves it.
    std::array<uint8_t, 3> viewBytes{0, 0, 1};
    bool restorePositions() const { return viewBytes[0] != 0 || viewBytes[1] != 0; }
    // Start reads the display and snap settings (a missing key keeps the default) and hands the
    // plot quality to the plot module; Stop writes them.
    void displaySettingsStart();
    void displaySettingsStop();
    void setMathPlotQuality(uint8_t quality);
    bool snapSideIs(bool boundary) const { return snapToBoundary == boundary; }
    // The folder of the canvas resources.
    std::string canvasFolder() const;
    // Fills the parameters' defaults (a negative font size becomes the preferred font's size, an
    // empty folder the output folder); with the name of a file that exists, opens the text viewer
    // on the file's lines and gives them as one text (joined by CR LF).
    void showTextWindow(const std::string& fileName, TtextViewParams& params, std::string& text);

    // ---- N-lines of the windows and the special N-lines (vxTvxNLines.cpp) ----------------------
    // The N-line through which each window slot steps, owned from Start to Done. Slots 1 to 3
    // keep their root file name and root position in the settings, the help window (slot 4)
    // steps through "help.nl" and keeps its position.
    std::array<std::unique_ptr<TNLine>, 4> windowNLines;
    void startWindowNLines();
    // The root (the bottom of the stack of N-lines entered, else the N-line itself) is written.
    void stopWindowNLines();
    void doneWindowNLines();
    // The N-line of a slot; slot 1's for any number but 1 to 4; nullptr outside Start to Done.
    TNLine* windowNLine(int32_t slot) const;
    void resetWindowNLinePosition(int32_t slot);
    // Moves through the slot's N-line by step (+1 or -1), entering sub-lines and returning to
    // their parents, and hands the reached doc link to open; the ends are told to the user.
    void stepNLine(int32_t slot, int32_t step, const std::function<void(TNLink& link)>& open);
    // The N-line of a file; false (and nullptr) when it has no links.
    bool loadNLine(const std::string& path, std::unique_ptr<TNLine>& line) const;
    // The ids of docs that could not be loaded and had no backup ("tempUnreadable.nl"; the file
    // goes with its last id) and of docs repaired from a backup package ("tempRestored.nl").
    void addUnreadable(const std::string& id);
    void addRestored(const std::string& id);
    void removeUnreadable(const std::string& id);
    bool isUnreadable(const std::string& id) const;
    int32_t unreadableCount() const;
    int32_t restoredCount() const;

    // ---- Settings of the library and view sections (vxTvxSettings.cpp) -------------------------
    // The library section: folders and programs.
    std::string basePathSetting;  // empty: the default base path
    std::string bmpEditor;  // programs that edit image leaves of each kind
    std::string emfEditor;
    std::string svgEditor;
    std::string exportFolder;  // the last destination folder of the export dialog
    std::string pictureDir;  // the folder of the last picture chosen
    // The text, number and equation defaults.
    double lineBreakWidth = unitsPerCm * 15;  // new and pasted text is broken into lines at it
    uint8_t connectorCorners = 0;  // 0 "Sharp", 1 "Round", 3 "Bevel"
    double connectorRadius = unitsPerMm * 3.5;
    uint8_t connectorTMarker = 0;
    bool prtQDigits = true;  // a quantity printed by a script shows 18 fraction digits
    std::string richEditFolder;  // a folder of an alternative rich-edit library
    uint8_t exportMathRtf = 1;  // equations in exported RTF: 0 "Plain", 1 "Mixed"
    static constexpr double fixedLength = unitsPerCm;
    // The view section: the optional tool buttons, the rich-text editors' font, the display.
    bool showNewTextItem = true;
    bool showNewEquation = true;
    bool showNewTable = true;
    bool showNewKnot = true;
    bool showNLineBack = true;
    bool showTick = true;
    std::string editorFontName = "Arial";  // also the font of a doc's HTML export
    double editorZoom = 1.0;
    int32_t editorFontSize = 17;
    bool treeFrame = false;  // always show the tree-subframes
    uint8_t objectLinkArea = 2;  // size levels 0..4 of the mouse area of link symbols
    uint8_t textLinkArea = 2;
    double lastViewZoom = 0.0;  // the start zoom of a doc put into a view
    // Display switches that are not stored: support drawings in all docs, two switches that
    // printing and export turn off while they run, the bend handles on all points of a curve.
    bool supportDrawingsShown = true;
    bool knobsShown = true;
    bool screenMarksShown = true;
    uint8_t bendHandleMode = 0;
    bool startZoomAtLeastOne() const { return lastViewZoom >= 1; }
    bool startZoomUnset() const { return lastViewZoom <= 0; }
    bool startZoomBelowOne() const { return lastViewZoom > 0 && lastViewZoom < 1; }

    // Start and Stop of these settings. Keys marked "written always" in the store are written at
    // every stop; the others only when they differ from their defaults, so that a key left out
    // means its default at the next start.
    void readLibrarySettings();
    void writeLibrarySettings();
    void readFolderSettings();
    void writeFolderSettings();
    void readExportFolders();
    void writeExportFolders();
    void readToolButtons();
    void writeToolButtons();
    void readEditorFont();
    void writeEditorFont();
    void readViewSettings();
    void writeViewSettings();
    // Stores a new choice of the equation editor and lets the equation side forget the state it
    // cached for the old one.
    void setEquationEditor(uint8_t choice);
    // The text's formulas install it: they forget their last equation-editor message.
    static inline std::function<void()> clearEquationEditorState;
    // The base path of relative links: the stored one, else the user's documents folder, else
    // the program's drive. Setting the default stores an empty text; enter makes it the
    // process's current folder.
    std::string relLinkPath() const;
    std::string defaultRelLinkPath() const;
    void setRelLinkPath(const std::string& path);
    bool enterBasePath() const;

    // ---- Export writers -----------------------------------------------------------------------
    // The writers' Init: the SVG writer from its registered maker.
    void writersInit();
    TsvgWriterServices* svgWriter() override;
    ThtmlWriterServices* htmlWriter() override;
    // An HTML export puts its own writer here while it runs and gives the previous one back
    // afterwards; nullptr puts the system object's own writer back. Returns the previous one.
    ThtmlWriterServices* setHtmlWriter(ThtmlWriterServices* writer);
    // The converters' Start: the system object's own HTML writer with its settings from the
    // store (a missing key keeps the writer's default), then the paste and export defaults.
    void createConverters();
    // Stop: the HTML writer's settings into the store, all of them at every stop.
    void saveConverterSettings();
    // Done: the writers and the equation servers' OLE container freed.
    void freeConverters();
    // The converter set, made by Start in this order (the HTML writer after the HTML reader, the
    // SVG writer with the system object) from the registered makers; empty where none is.
    std::unique_ptr<TObject> textReader;
    std::unique_ptr<TObject> textWriter;
    std::unique_ptr<TObject> rtfReader;
    std::unique_ptr<TObject> rtfWriter;
    std::unique_ptr<TObject> htmlReader;
    std::unique_ptr<TcDoc> cDoc;
    std::unique_ptr<TObject> hiddenEditor;
    std::unique_ptr<TObject> emfReader;
    std::unique_ptr<TObject> emfWriter;
    std::unique_ptr<TObject> svgReader;
    std::unique_ptr<TObject> pixReader;
    std::unique_ptr<TpixWriterServices> pixWriter;
    std::unique_ptr<TObject> domTree;
    // When set, pasted text keeps its fonts ("Harmonize font of pasted text" unchecked); not
    // stored.
    bool pasteFontAsIs = false;
    // The flags that the text and RTF writers take over each time they are prepared.
    uint32_t exportFlags = defaultExportFlags;
    static constexpr uint32_t defaultExportFlags = 0x4003;

    // ---- Deferred freeing and visible ids ------------------------------------------------------
    std::unique_ptr<TvxGC> gc;  // made at the start; collected with all and freed at the end
    std::unique_ptr<TgVisibleWids> visibleWids;
    void createGC();
    void freeGC();
    void createVisibleWids();
    void freeVisibleWids();

    // ---- Snap settings ------------------------------------------------------------------------
    // The grid snapping of moved objects: the x and y grid levels (0 no snapping) and which
    // point of an object snaps (0 left or top, 1 centre, 2 right or bottom).
    uint8_t snapXGridPx = 0;
    uint8_t snapYGridPx = 0;
    uint8_t snapXSide = 0;
    uint8_t snapYSide = 0;
    // The grid step of a level: size x level x 2 on both axes.
    static TcoP scaleByLevel(double size, uint8_t level) { return {size * level * 2, size * level * 2}; }

    // ---- Rendering settings -------------------------------------------------------------------
    // The pixel image quality as the canvas sees it: 0, 1 or 2 ("High (slow)").
    uint8_t renderQuality() const override { return pixImageQuality < 2 ? pixImageQuality : 2; }
    void setRenderQuality(uint8_t quality) { pixImageQuality = quality < 2 ? quality : 3; }
    bool exactRendering() const override { return exactRendering_; }
    void setExactRendering(bool on) { exactRendering_ = on; }
    uint8_t resampleFilter() const override { return resampleFilter_; }
    void setResampleFilter(uint8_t filter) { resampleFilter_ = filter < 4 ? filter : 4; }
    uint8_t glyphPlacement() const override { return glyphPlacement_; }
    void setGlyphPlacement(uint8_t placement) { glyphPlacement_ = placement; }
    // The point symbols of a curve being edited follow the bend-handle mode that F6 toggles.
    uint8_t curveHandleDisplay() const override { return bendHandleMode; }

    // ---- Document library: folders, paths and doc files ---------------------------------------
    // A library doc is addressed by its canonical path in library folder 1 and an embedded doc
    // by its path in "embFocs/"; resolveDocPath finds the library folder that really holds it.
    std::string embDocPath(const std::string& id) const;
    std::string docFilePath(const std::string& id, bool embedded) const;
    // "embFocs/" for a name whose extension is "fc", else "imgLeaves/".
    std::string leafFilePath(const std::string& name) const;
    // The file name without folder and extension, padded with blanks or cut to 36 characters.
    static std::string docIdOfPath(const std::string& path);
    // The number (1 to 20) of the library folder that holds the path; false for none.
    bool libFolderOfPath(const std::string& path, int32_t& n) const;
    bool isInLibFolder(const std::string& path) const;
    bool isInEmbFocs(const std::string& path) const;
    std::string pathInFolder(const std::string& path, int32_t n) const;
    // The path itself when n is the current folder, else the path's name in the current folder.
    std::string pathInCurrentFolder(const std::string& path, int32_t n) const;
    // The real file of a doc path: the path when its file exists, else the same name in another
    // library folder; empty when none holds it. When the user folder itself has vanished the
    // user is told "Close (Invalid Path)" and the operation ends with EAbort.
    std::string resolveDocPath(const std::string& path);
    bool docFileExistsAt(const std::string& path) { return !resolveDocPath(path).empty(); }
    // Resolves, or the doc library holds the doc in memory.
    bool docExists(const std::string& path);
    // Folders fill in order: the first folder that holds fewer files than the limit becomes
    // current, the limit rising from 16000 by 8000 up to 128000; folder 1 when all are full.
    void chooseLibFolder();
    void nextLibFolder();
    int32_t currentLibFolder = 1;
    int32_t countDocFiles() const;
    bool anyDocFile() const;
    // The names of all "*.fc" files, folder 1 first.
    std::unique_ptr<TstringListD> allDocFileNames() const;

    // A new doc file; refuses a doc that exists in any library folder ("duplicate denied").
    // A library path goes to the current folder, else to the first folder that takes it.
    std::unique_ptr<TvxFile> createDocFile(const std::string& path);
    // The real file opened; a doc path that resolves nowhere raises TvxEMissingFocFile.
    std::unique_ptr<TvxFile> openDocFileRead(const std::string& path);
    std::unique_ptr<TvxFile> openDocFileWrite(const std::string& path);
    std::unique_ptr<TvxFile> openDocFileReadWrite(const std::string& path);
    // Replaces the real file of a doc path with the bytes so that a reader finds either the old
    // file or the new one, never a part: the bytes go to a temporary file in the same folder,
    // are flushed to the disk and renamed over the file. A path that resolves nowhere is
    // created as createDocFile would. False (the old file unchanged) when anything fails.
    bool replaceDocFile(const std::string& path, const void* bytes, int64_t count);
    // The system error of the last replaceDocFile that failed (0 while none failed), and the
    // message that tells the person about it: a full disk (or a file-size limit) gives the
    // free-space warning, any other failure the file error naming the doc's file and the code.
    int32_t docWriteError = 0;
    void reportDocWriteFailure(const std::string& path);
    void deleteDocFile(const std::string& path);
    // Renames the real file to the new path's name inside its own folder; false, and both files
    // left as they are, when a file of that name exists in any library folder.
    bool renameDocFile(const std::string& path, const std::string& newPath);
    bool moveIntoLibrary(const std::string& source, const std::string& path);
    bool copyDocFileFrom(const std::string& source, const std::string& path);
    bool moveDocFileFrom(const std::string& source, const std::string& path);
    bool copyDocFileTo(const std::string& path, const std::string& target);
    // Removes the names whose file is missing from the lists of a used-files collection: embedded
    // docs, image leaves, icons and textures, each list scanned from its end.
    void dropMissingFiles(TusedFiles& files);

    // While set, image parts do not measure their image files when they are read.
    bool quickLoad = false;
    // The doc side of the library (the open-doc cache and the loading of docs), which the object
    // model builds; nullptr while the model is not part of the program.
    std::unique_ptr<TdocLibraryBase> docLibrary;
    // While cleared, links do not resolve their targets again (set around mass deletions).
    bool resolveLinks = true;
    // The progress callback of long library operations: the progress dialog sets it for the time
    // of a package operation, which calls it with its total number of steps after each step. The
    // library's Start clears it.
    std::function<void(int32_t total)> libraryProgress;

    // ---- Help domain and help package (the docs side: vxDocHelp.cpp of the model) ------------
    // The help doc that the help window shows first.
    static constexpr const char* fixedHelpDocId = "187E0A2C8ADD4EB4BB7FF5ADDB3E2204E1D8";
    // "trevixHelp.cab" in the program folder.
    std::string helpPackagePath() const;
    // The fixed id while the help doc's file exists in the library, else empty.
    std::string helpDocId();
    bool isInstalled() const;

    // ---- Power handling, log-off and the busy counter ------------------------------------------
    int32_t busyCount = 0;  // long operations in progress
    bool preparedForSuspend = false;  // from the preparation for a suspend until the resume
    // The documents index that the document library keeps open, whose file must be the same
    // after a suspend; nullptr while none is open.
    TfocRowsFile* docsIndex = nullptr;
    // The system's power manager; without one the busy counter counts and asks nothing.
    std::unique_ptr<TpowerManager> powerManager;
    // Start: the counter at 0, the power manager from the frame (a log line when there is none).
    void startPower();
    void donePower();
    // The first long operation keeps the system awake until the last one ends; an end without a
    // begin does nothing.
    void beginBusy();
    void endBusy();
    bool isIdle() const { return busyCount <= 0; }
    // The answers to a query before a suspend.
    static constexpr int32_t powerQueryGranted = 1;
    static constexpr int32_t powerQueryDenied = 0x424D5144;
    // A suspend or resume of the system; the answer for a query, else 0. A resume after which the
    // documents index file is not the same ends the process (see vxTvxPower.cpp).
    int32_t powerHandler(TpowerEvent event);

    // ---- Print pages ----------------------------------------------------------------------------
    TprintDoc* printDoc = nullptr;  // the doc of the page grid; not owned
    std::vector<TpageCell> pageCells;  // row by row
    int32_t currentCell = -1;  // index into pageCells, -1 for none
    double printZoom = 1.0;
    double pageWidth = 0;  // page size in doc units
    double pageHeight = 0;
    double pxPerUnitX = 0;  // printer pixels per doc unit
    double pxPerUnitY = 0;
    int32_t marginLeft = 0;  // printer pixels inside the printable area
    int32_t marginRight = 0;
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    // The selected pages always print as one job. It is titled with their count, except when this
    // is off and a single page is printed: then with that page's row and column.
    bool numberPages = false;
    std::unique_ptr<TprinterDib> printerDib;
    // The current printer, from the frame; nullptr when the program has none.
    std::unique_ptr<TprintDevice> printDevice;
    void printStart();
    void printDone();
    void preparePages(TprintDoc& doc);
    bool pagesPrepared() const;
    int32_t pageRowCount() const;
    int32_t pageColCount() const;
    // -1 when there is no such cell.
    int32_t findCell(int32_t row, int32_t col) const;
    int32_t selectedPageCount() const;
    // The cell under a doc point becomes the current one; false when no cell is there.
    bool selectCellAt(const TcoP& point);
    void selectAllCells(bool flag);
    void printPages();
    // Page number of total in the job: the first begins it, the last ends it. 0 when printed, -1
    // when the printer refused, -2 when the user gave up.
    int32_t printCell(const TpageCell& cell, int32_t number, int32_t total);
    // Cell geometry in doc units and in printer pixels of the drawing area.
    TcoRect cellRect(const TpageCell& cell) const;
    // The cell's rectangle over a drawing area.
    TcoRect cellRectIn(const TcoRect& area, const TpageCell& cell) const;
    TRect cellPixels(const TpageCell& cell) const;
    void setMarginLeft(double mm);
    void setMarginRight(double mm);
    void setMarginTop(double mm);
    void setMarginBottom(double mm);
    int32_t marginLeftMm();
    int32_t marginRightMm();
    int32_t marginTopMm();
    int32_t marginBottomMm();
    bool printerAvailable();
    std::string printerName();

    // ---- Image leaves and image import (vxTvxImages.cpp) ------------------------------------------
    // Pictures that docs show are kept in "imgLeaves/" as leaves named id + ".bmp", ".emf" or
    // ".svg", each with a gzip-compressed copy under the same name + ".gz". A proposed name that
    // is a 36-character id (a bare file name) is kept, any other gets a new id. The import
    // operations give the leaf name, empty when nothing was stored.
    // The open dialog's filter: kind 0 every picture, 1 raster pictures, 2 SVG shapes.
    static std::string pictureFilter(int32_t kind);
    // Runs the open dialog in the last picture folder (the desktop when that folder is gone);
    // the chosen file's folder becomes the last picture folder. Empty when cancelled.
    std::string pickPictureFile(int32_t kind);
    std::string importPictureFile(const std::string& path, const std::string& proposedName);
    // A metafile (TMetafile), an SVG picture (TvxSvgGraphic) or a bitmap (Tdib32Data).
    std::string importPictureObject(TObject& graphic, const std::string& proposedName);
    std::string storeBitmapLeaf(const TpictureData& bitmap, const std::string& proposedName);
    // The size of a picture in doc units by its extension ("bmp", "emf", "svg"); 0 and 0 when it
    // is not known.
    static void pictureFileSize(const std::string& path, double& width, double& height);
    static void pictureStreamSize(TStream* stream, const std::string& extension, double& width, double& height);

    // ---- MathML and equation servers (vxMathML.cpp) ---------------------------------------------
    // Made on first use, when the list of equation ProgIDs is built.
    TequationServers& equationServers();

private:
    std::unique_ptr<TequationServers> equationServers_;
    void emptyPageGrid();
    bool printerCaps(TprinterCaps& caps);
    // Margins from and to millimetres along the printer's x (horizontal) or y axis.
    void setMarginFromMm(int32_t& margin, double mm, bool horizontal);
    int32_t marginInMm(int32_t margin, bool horizontal);
    // The write-protection report (shown, then stop).
    void reportWriteProtection();
    std::string preferenceFilePath(const std::string& fileName) const;
    std::string readPreferenceFile(const std::string& fileName);
    bool usableUserDir(const std::string& path);

    TvxAppFrame& frame_;
    std::unique_ptr<TvxTrackList> tracks_;
    std::unique_ptr<TvxFile> log_;

    struct TfontMetric {
        bool measured = false;
        int32_t ascent = 0;
        int32_t descent = 0;
    };
    std::array<TfontMetric, 256> fontMetrics_{};
    std::unique_ptr<TvxColorList> colorNames_;
    std::unique_ptr<TiconFiles> iconLib_;
    std::unique_ptr<TtexFiles> textureLib_;
    std::unique_ptr<TfillStyle> textureFill_;
    Tdib32File* importPicture(const std::string& path, bool asIcon);
    std::unique_ptr<TsvgWriterServices> svgWriter_;
    std::unique_ptr<ThtmlWriterServices> ownHtmlWriter_;
    ThtmlWriterServices* htmlWriter_ = nullptr;
    std::unique_ptr<TdesktopClipboard> desktopClipboard_;
    bool exactRendering_ = false;
    uint8_t resampleFilter_ = 0;
    uint8_t glyphPlacement_ = 0;
};

// What the text viewer shows a file with.
struct TtextViewParams {
    int32_t fontSize = -1;  // negative: the preferred font's size
    std::string folder;  // empty: the output folder
    const void* owner = nullptr;  // the form the viewer opens over; nullptr: the current one
    std::string caption;  // empty: the viewer's own caption
};

// The plot module takes the plot quality ("Mathplot quality") at every change; it installs its
// receiver when it starts.
using TplotSamplingHook = void (*)(uint8_t quality);
void setPlotSamplingHook(TplotSamplingHook hook);

// The script quantities take the "print(Q) more digits" switch when the settings are read; they
// install their receiver when their module loads.
using TprtQDigitsHook = void (*)(bool on);
void setPrtQDigitsHook(TprtQDigitsHook hook);

// The system object; nullptr before its creation and after its destruction.
extern Tvx* vx;

}  // namespace trevix
