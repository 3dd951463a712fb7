// TvxView: the doc window. Its master view shows the doc the user navigates, its note view the
// note doc of the object in focus; above them the tool bar, below them the links bar and the
// status bar. It routes the focus and the tool-bar commands to the active view, keeps the back
// history of the docs it left and the split between master view and note panel.
//
// Commands whose dialogs belong to other parts of the program go through one command table,
// which those parts fill when they install themselves; an entry not filled does nothing.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trevix/gdi/fontCache.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/views/vxBackHistory.h"
#include "trevix/views/vxWindowMenus.h"

class QLineEdit;

namespace trevix {

class TfocusPrintDoc;
class TprintPreviewBar;
class TalignPanel;
class TfocViewCtl;
class TfocViewUser1;
class TvxButton;
class TvxSplitter;
class TvxNoteSplitter;
class TvxStatusBar;
class TvxSpacedBtn;
class TvxHelpBtn;
class TvxPop;
class TvxFont;
class TfxLinksCv;
class TfontControls;
class TzoomPanel;
class T2obj;
class TwindowHistoryHost;
class TwindowNoteBoxHost;
class TnoteAlphaBox;
class TfocEmbDocDlg;
class TNLink;
class TdkestAction;

class TvxView : public QWidget, public TfocWindow, public TwindowControls {
public:
    // Commands without a menu number.
    static constexpr int32_t cmdMarginDialog = -1;
    static constexpr int32_t cmdAbout = -2;
    static constexpr int32_t cmdMainText = -3;
    static constexpr int32_t cmdNLineDialog = -4;
    static constexpr int32_t cmdSupportDialog = -5;
    static constexpr int32_t cmdHelpDoc = -6;
    static constexpr int32_t cmdZoomDialog = -7;
    using Tcommand = std::function<void(TvxView& window)>;
    static std::map<int32_t, Tcommand>& commandTable();
    // Runs the table's entry of the command; false when there is none.
    bool runCommand(int32_t command);

    // Glyph ids of the tool bar.
    enum TtoolButton : int32_t {
        tbHelpDoc,
        tbAbout,
        tbGateFolder,
        tbGateGo,
        tbMainFunctions,
        tbPreDoc,
        tbDocs,
        tbLinkedDoc,
        tbZoomIn,
        tbZoomOut,
        tbSave,
        tbMainText,
        tbTick,
        tbNewConnector,
        tbNewTextItem,
        tbNewEquation,
        tbNewTable,
        tbNewOpenCurve,
        tbNewClosedCurve,
        tbNewKnot,
        tbMouseFrame,
        tbPast,
        tbFuture,
        tbNLineBack,
        tbNLineNext,
        tbSupport,
        tbCurvePrev,
        tbCurveNext,
        tbCurveBend,
        tbCurveDelete,
        tbCurveDeleteBend,
        tbCurveMoveBend,
        toolButtonCount
    };

    explicit TvxView(QWidget* parent = nullptr);
    ~TvxView() override;

    // ---- modes and slots
    void setMode(uint8_t mode);
    uint8_t mode() const { return mode_; }
    // The modal modes' buttons after the standard tool bar: "Go to Slide-Doc" and "Close this
    // Slide-Doc Editor" (mode 2), "CLOSE with Selection = Viewed Doc" and "CLOSE without
    // Selection" (mode 3), "Go to DKest", "Run DKest" and "Close this DKest Editor" (mode 4);
    // nullptr in other modes.
    TvxButton* modeButton(int index) const;
    // The DKest that the DKest editor edits, and its doc: "Go to DKest" shows the doc here again,
    // "Run DKest" runs the DKest.
    void setDkest(TdkestAction* action, Tfocus* doc) {
        dkest_ = action;
        dkestDoc_ = doc;
    }
    // The doc the slide-doc editor edits; "Go to Slide-Doc" shows it again once another doc is
    // shown.
    void setSlideDoc(Tfocus* doc);
    Tfocus* slideDoc() const { return slideDoc_; }
    // A close button of a modal mode: the window's close question runs, then it closes with the
    // result (1 with the viewed doc as selection, 2 without). 0 until then, and after a close by
    // the window manager.
    void closeModal(int32_t result);
    int32_t modalResult() const { return modalResult_; }
    void setSlot(int32_t n) { slotNo_ = targetSlotNo_ = n; }
    void setTargetSlot(int32_t n) { targetSlotNo_ = n; }
    bool hasSlot() const { return slotNo_ > 0; }
    bool hasTargetSlot() const { return targetSlotNo_ >= 0; }
    bool isHelpWindow() const { return slotNo_ == 4; }

    // ---- docs and views
    Tfocus* doc() const { return masterDoc_; }
    std::string docName() const;
    TfocViewCtl* masterViewCtl() const { return masterView_; }
    TfocViewCtl* noteViewCtl() const { return noteView_; }
    TfocViewUser1* masterUser() const;
    TfocViewUser1* noteUser() const;
    TfocViewCtl* activeViewCtl() const;
    Tfocus* activeDoc() const;
    TSL* activeSignal() const;
    TCSystem* activeContainer() const;
    QWidget* focusTarget() const;
    TSL* focusSignal() const;
    void focusActive();
    bool isActiveMaster() const { return activeViewCtl() == masterView_; }

    // ---- back history
    void pushHistory(const std::string& name) { history_.push(name); }
    // Back to the doc this one was reached from: the last doc left (through its up-link when it
    // is a pre-doc), else an up-link not followed last, else the first doc of the index the
    // window may show; an empty doc left behind is released. True when a doc was shown.
    bool goRecentPreDoc();
    // Ctrl+Page Up / Down: in the doc this one was reached from, the object remembered as
    // current walks up (or down) through its neighbours, across connectors, to the next one
    // with a link to a doc; that object is remembered instead and its doc shown here. The
    // history keeps the doc reached from, so that the steps can go on. True when a doc was shown.
    bool tunnelStep(bool forward);
    // The "Basic Help" button: raises the help window, else shows the help doc there, else
    // offers to install the help package first.
    void openHelpDoc();
    // Installs the help docs from a package (a cabinet) and shows the help doc; a package that
    // cannot be read is reported and changes nothing. True when the help doc is shown.
    bool installHelpFrom(const std::string& package);
    // Moves the shown doc into window slot n; this window goes back to its recent pre-doc.
    void moveDocToSlot(int32_t n);
    // "Top-Doc" and "Term-Doc": the documents index's top doc or term doc shown here; nothing in
    // the help window. True when the doc is shown.
    bool showTopDoc();
    bool showTermDoc();
    // "Become Term-Doc": the stand-alone doc shown here becomes the index's term doc.
    void becomeTermDoc();
    // The term doc, or the top doc when the term doc is shown already (the T key).
    void toggleTermDoc();
    // The library picker on a domain (the A key); the doc chosen there is shown here.
    void pickFromLibrary(int32_t domain);
    // A link of the links bar followed (with gate, to its gate doc itself) in this window or its
    // target window; a link that leads nowhere says "invalid Link".
    void followLink(TNLink& link, bool gate);
    std::string historyTop() const { return history_.top(); }
    std::string popHistory() { return history_.pop(); }
    void clearHistory() { history_.clear(); }
    const TbackHistory& history() const { return history_; }

    // ---- tool bar
    TvxButton* toolButton(TtoolButton b) const { return buttons_[b]; }
    void relayoutToolbar();
    // The rows the tool bar needs; places the controls unless measuring.
    int32_t flowToolbar(bool measureOnly);
    void setToolbarShown(bool shown);
    void setCurveEditShown(bool shown, bool relayout);
    // The six optional buttons (new text item, equation, table, knot, N-line back, tick) are
    // shown only while the font group is and the program's setting of each is on.
    void applyButtonSettings(bool relayout);
    // Shows or hides a button, an optional one only as its setting allows.
    void showOptionalButton(TtoolButton b, bool shown);
    // The tool bar's background (the settings' view tool-bar colour).
    void paintToolbar(Tcolor32 color);
    bool mouseFrameMode() const;
    bool bandFromObjectAllowed() const override;
    void zoomStep(bool larger);
    void save();
    // The status bar's sign that the shown doc was saved, with the time.
    void showSaved();
    void updatePastFuture();
    // Places a new object from a tool-bar toggle; releasing the toggle cancels it.
    void placeNewObject(TvxButton& button, std::unique_ptr<T2obj> obj);
    void cancelPlacement();
    T2obj* pendingObject() const { return pending_; }
    // The gate row of a placeholder doc: the target edit between the folder and the go button,
    // shown only while the master view shows a placeholder doc.
    QLineEdit* gateEdit() const { return gateEdit_; }
    bool gateRowShown() const;
    void showGateRow();
    // A modified edit becomes the placeholder's target; the links to the doc are refreshed when
    // that changed the stored target.
    void commitGateEdit();

    // ---- split
    bool isSideBySide() const { return sideBySide_; }
    void applyArrangement(bool sideBySide, double ratio);
    // Stacked to side by side and back, each arrangement with the ratios it had last (the main
    // splitter's right-button release).
    void toggleArrangement();
    // A dragged split is kept in the shown doc's (and the note doc's) view configuration.
    void onSplitterMoved();
    void onNoteSplitterMoved();
    void setMainRatio(double ratio);
    double mainRatio() const { return mainRatio_; }
    void keepMainRatio();
    void setNoteLayout(double ratio);
    int32_t noteLayout() const { return noteLayout_; }
    void updateNoteBtnCaption();
    QString noteButtonText() const;

    // ---- menus: built as they open; the chosen command runs
    static constexpr int32_t menuMain = 1, menuDocs = 2, menuNote = 3;
    void buildMenu(TvxPopModel& menu, int32_t which) const;
    // False when no handler takes the command.
    bool menuCommand(int32_t command);
    TwindowMenuState menuState() const;

    // ---- for the doc views
    void viewEntered(TfocViewCtl& view);
    void repaintPartnerOf(TfocViewCtl& view);
    LogFont panelLogFont(double zoom) const;
    // What the doc history knows this window by.
    TObject* historyObject() const { return &historyTag_; }
    // The links bar shows the doc's links; with focus it takes the focus.
    void showLinks(Tfocus* doc, bool focus = false);
    // Frees an object once the current event is done.
    void postDeferredFree(std::unique_ptr<TObject> object);

    // ---- TdocWindow
    void showStatus(const std::u16string& text, Tcolor32 color, int32_t id) override;
    void clearStatus() override;
    void clearStatusOf(int32_t id) override;
    bool inPrintPreview() const override { return preview_ != nullptr; }
    // Print preview (main menu command 26): the tool bar gives way to the print controls.
    void beginPrintPreview();
    void endPrintPreview() override;
    TprintPreviewBar* printPreviewBar() const { return preview_; }
    std::function<void(int32_t)> historyStep(int32_t direction) override;
    TvxStatusBar* statusBar() const { return statusBar_; }
    TfxLinksCv* linksBar() const { return linksBar_; }

    // ---- TfocWindow
    int32_t slot() const override { return slotNo_; }
    int32_t navigationNumber() const override { return history_.changes(); }
    Tfocus* masterDoc() const override { return masterDoc_; }
    void setMasterDoc(Tfocus* doc) override;
    Tfocus* noteDoc() const override { return noteDoc_; }
    void setNoteDoc(Tfocus* doc) override;
    TfocView* masterView() const override;
    TfocView* noteView() const override;
    bool isActive() const override { return active_; }
    void setCaption(const std::u16string& caption) override;
    void forgetViewState() override;
    void resetSignal() override;
    void setSignalContainer(TObject* container) override;
    uint8_t windowMode() const override { return mode_ ? mode_ : 1; }
    int32_t targetSlot() const override { return targetSlotNo_; }
    TfocView* activeView() const override;
    TRect bounds() const override;
    bool isMinimised() const override { return isMinimized(); }
    void minimise() override { showMinimized(); }
    void restore() override { showNormal(); }
    void bringToFront() override;
    void takeFocus() override;
    void showOver(TfocWindow* owner) override;
    void beginClose(const std::string& reason) override;
    void setCloseQuery(TcloseQuery query) override { closeQuery_ = std::move(query); }
    void refreshStatus() override {}
    void refreshLinksBar() override;
    // The note window is the main-text editor ("Main Alpha Box") of the window; the note pane's
    // editor is the note text box beside the note view.
    bool noteWindowOpen() const override;
    void closeNoteWindow() override;
    void takeNoteFromWindow() override;
    TnoteEditor* noteEditor() const override;
    bool noteEditorChanged() const override;
    // A note is shown in the layout chosen with the note button, unless that layout would hide
    // what the note holds (its objects behind the text alone, its text behind the canvas alone):
    // then canvas and text.
    void chooseNotePaneLayout(int32_t objectCount, bool noteEmpty) override;
    void refreshNotePane() override;
    TnoteAlphaBox* noteBox() const;
    // A doc that asks for it ("1st Show") opens its main-text editor as it is shown.
    void showEmbDocDialog() override;

    // ---- TwindowControls
    void setPanelFont(const TvxFont& font) override;
    void showTextFont(const TtextPart& text) override;
    void showTickButton(bool down) override;
    bool stepFontSize(TSL& signal, bool up) override;
    void showInfoLabel(Tcolor32 color, const std::u16string& text) override;

    // The font the font controls show (the doc's objects set it); size 0 until one is set.
    const TvxFont* panelFont() const { return panelFont_.get(); }
    void setPanelFont(const TvxFont& font, uint8_t state);
    // The font controls and the zoom control of the tool bar (rebuilt with it).
    TfontControls* fontControls() const { return fontControls_.get(); }
    TzoomPanel* zoomPanel() const { return zoomPanel_.get(); }
    // Sets the focus view's zoom and gives the zoom it took.
    double setZoomOfFocus(double zoom);
    void setActive(bool on) { active_ = on; }
    void onActivate();
    void releaseConnectorButton();
    // The object placed by a new-object toggle was dropped or is going: the toggle comes up and
    // the next press on it places another object.
    void placementEnded(T2obj& obj);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPreferredFontIfNone();
    void buildStandardToolbar();
    void buildModeButtons();
    void updateSlideDocButton();
    // The window's close question, when it has one: false when the answer keeps the window open.
    bool closeQueryAgrees();
    TvxButton* addToolButton(TtoolButton b, int32_t glyph, const char* hint);
    // A zoom control on the panel that zooms the active view; the tool bar has one, the print
    // preview another.
    std::unique_ptr<TzoomPanel> makeZoomPanel(QWidget& panel);
    void wireButtons();
    void onResize();
    void layoutMain();
    void toggleNewObject(TtoolButton b);
    void openMenu(int32_t which, QWidget* under);
    // The main-text editor while it is shown; nullptr otherwise.
    TfocEmbDocDlg* shownNoteWindow() const;
    bool doCommand(int32_t command);

    uint8_t mode_ = 0;
    std::vector<TvxButton*> modeButtons_;
    Tfocus* slideDoc_ = nullptr;
    TdkestAction* dkest_ = nullptr;
    Tfocus* dkestDoc_ = nullptr;
    int32_t modalResult_ = 0;
    int32_t slotNo_ = -1;
    int32_t targetSlotNo_ = -1;
    bool active_ = false;
    bool closing_ = false;
    bool resizing_ = false;
    int32_t lastHeight_ = 0;
    bool cfgPending_ = true;
    double mainRatio_ = 0.5;
    double sideRatio_ = 0.5;
    double stackedRatio_ = 0.5;
    double noteRatio_ = 0;
    double noteRatioStacked_ = 0.8;
    double noteRatioSide_ = 0.8;
    int32_t noteLayout_ = -1;
    bool noteLayoutChosen_ = false;  // through the note button's menu
    double chosenNoteRatio_ = 0.8;
    // The note splitter and the note button take the layout of the note ratio.
    void applyNoteLayout(double ratio);
    bool sideBySide_ = false;
    bool keyboardInToolbar_ = false;
    TbackHistory history_;
    Tfocus* masterDoc_ = nullptr;
    Tfocus* noteDoc_ = nullptr;
    TfocViewCtl* lastActiveView_ = nullptr;
    QWidget* lastNoteControl_ = nullptr;
    TcloseQuery closeQuery_;
    T2obj* pending_ = nullptr;
    TvxButton* pendingButton_ = nullptr;
    int32_t pendingStep_ = -1;
    bool placing_ = false;

    QWidget* topPanel_ = nullptr;
    // While in print preview: the bar, the doc it prints, and the tool-bar controls it hid.
    TprintPreviewBar* preview_ = nullptr;
    std::unique_ptr<TfocusPrintDoc> previewDoc_;
    std::vector<QWidget*> printHidden_;
    TalignPanel* mainPanel_ = nullptr;
    TfocViewCtl* masterView_ = nullptr;
    TvxSplitter* splitter_ = nullptr;
    TalignPanel* notePanel_ = nullptr;
    TfocViewCtl* noteView_ = nullptr;
    TvxNoteSplitter* noteSplitter_ = nullptr;
    QWidget* noteAlphaBox_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    TfxLinksCv* linksBar_ = nullptr;
    TvxStatusBar* statusBar_ = nullptr;
    TvxSpacedBtn* noteBtn_ = nullptr;
    TvxHelpBtn* gateHelp_ = nullptr;
    QLineEdit* gateEdit_ = nullptr;
    std::vector<TvxButton*> buttons_;
    std::unique_ptr<TvxPop> openPop_;
    std::unique_ptr<TvxFont> panelFont_;
    std::unique_ptr<TfontControls> fontControls_;
    std::unique_ptr<TzoomPanel> zoomPanel_;
    mutable TObject historyTag_;
    std::unique_ptr<TwindowHistoryHost> historyHost_;
    friend class TwindowHistoryHost;
    std::unique_ptr<TwindowNoteBoxHost> noteBoxHost_;
    friend class TwindowNoteBoxHost;
};

// The window the program runs in and the doc windows it makes: installs the main-window factory
// of the application frame and, once the main window exists, the system's window section.
void installDocWindows();

// The library picker the doc windows run, installed by the dialogs: modal over owner, in a view
// mode with a value (a domain), and with a search text for gate and special-doc names when it is
// not empty; its placement comes from and goes back to placement. The library path of the doc
// chosen, or empty; followGate is set when a gate doc is to be followed rather than shown.
using TlibraryPickerDialog = std::function<std::string(uint8_t mode, int32_t value, const std::u16string& filter,
                                                       TformPlacement& placement, QWidget* owner, bool& followGate)>;
TlibraryPickerDialog& libraryPickerDialog();

}  // namespace trevix
