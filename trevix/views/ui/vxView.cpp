#include "trevix/views/ui/vxView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxHistory.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/core/vxCursors.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/uikit/ui/vxGlyphs.h"
#include "trevix/uikit/ui/vxPop.h"
#include "trevix/uikit/ui/vxSplitter.h"
#include "trevix/uikit/ui/vxStatusBar.h"
#include "trevix/core/vxNLine.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFontControls.h"
#include "trevix/views/ui/vxFxLinksCv.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxNLineWindow.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/vxSplitRules.h"
#include "trevix/views/vxViewInput.h"

namespace trevix {

namespace {

constexpr int32_t kindStartConnector = 411;
constexpr int32_t kindStopConnector = 412;
constexpr int32_t kindPlaceNew = 307;
constexpr int32_t kindGoToLinkedDoc = 13;
constexpr int32_t kindInsertEquation = 15;
constexpr int16_t modeNewObjectPlaced = 285;
constexpr int buttonMargin = 3;
constexpr QRgb linksBarColor = 0xFFE6E6E6;

struct TbuttonSpec {
    TvxView::TtoolButton id;
    int32_t glyph;
    const char* hint;
};

// The standard tool bar, left to right (the help-doc and about buttons are placed at the right).
const TbuttonSpec standardButtons[] = {
    {TvxView::tbHelpDoc, 25325, "Basic Help"},
    {TvxView::tbAbout, 25379, "Info"},
    {TvxView::tbGateFolder, 25392, "Folder"},
    {TvxView::tbGateGo, 0, "go"},
    {TvxView::tbMainFunctions, 25326, "Main functions"},
    {TvxView::tbPreDoc, 25302, "Go to recent Pre-Doc (r)"},
    {TvxView::tbDocs, 25305, "Docs"},
    {TvxView::tbLinkedDoc, 25306, "Go to Linked Doc (F2)"},
    {TvxView::tbZoomIn, 25327, "Zoom. Right-Click-Dialog"},
    {TvxView::tbZoomOut, 25328, "Zoom. Right-Click-Dialog"},
    {TvxView::tbSave, 25308, "Save now"},
    {TvxView::tbMainText, 25385, "Main Alpha Box (F4)"},
    {TvxView::tbTick, 25313, "Tick"},
    {TvxView::tbNewConnector, 25314, "New Connector"},
    {TvxView::tbNewTextItem, 25315, "New Text-Item"},
    {TvxView::tbNewEquation, 25316, "New Equation"},
    {TvxView::tbNewTable, 25317, "New Table"},
    {TvxView::tbNewOpenCurve, 25318, "New Open Curve"},
    {TvxView::tbNewClosedCurve, 25319, "New Closed Curve"},
    {TvxView::tbNewKnot, 25337, "New Knot"},
    {TvxView::tbMouseFrame, 25324, "Mouseframe-Mode|to create Mouseframe inside Panel"},
    {TvxView::tbPast, 25334, "Go into Past"},
    {TvxView::tbFuture, 25335, "Go into Future"},
    {TvxView::tbNLineBack, 25381, "N-Line/Back. Right-Click-Dialog"},
    {TvxView::tbNLineNext, 25380, "N-Line/Next. Right-Click-Dialog"},
    {TvxView::tbSupport, 25347, "Support-Drawings. Right-Click-Dialog"},
    {TvxView::tbCurvePrev, 25320, "Insert previous point|between white and red point"},
    {TvxView::tbCurveNext, 25321, "Insert next point|between red and black point"},
    {TvxView::tbCurveBend, 25322,
     "Create Bend|Bend with Symmetry-Mode, editable by 2 green Bend-Handles (visible depending on F6 press)"},
    {TvxView::tbCurveDelete, 25323, "Delete Point|Delete red point"},
    {TvxView::tbCurveDeleteBend, 25345, "Delete Bend-Handle|Delete selected Bend-Handle"},
    {TvxView::tbCurveMoveBend, 25346, "Move Bend-Handle|Move selected Bend-Handle to break Symmetry-Mode"},
};

std::string shortHint(const char* hint) {
    const std::string h = hint;
    return h.substr(0, h.find('|'));
}

// A new object is still being placed while it follows the pointer, until it is dropped.
bool placementRunning(const T2obj& obj) { return obj.mode == 285 || obj.newlyPlaced; }

bool isToggle(TvxView::TtoolButton b) { return b >= TvxView::tbTick && b <= TvxView::tbMouseFrame; }

// The popup of a window menu: its clicks go back to the window.
class TwindowPop : public TvxPop {
public:
    explicit TwindowPop(TvxView& window) : window_(window) {}

protected:
    void doCommand(TvxMenuItem* item) override {
        if (item) window_.menuCommand(item->tag);
    }

private:
    TvxView& window_;
};

}  // namespace

std::map<int32_t, TvxView::Tcommand>& TvxView::commandTable() {
    static std::map<int32_t, Tcommand> table;
    return table;
}

bool TvxView::runCommand(int32_t command) {
    const auto it = commandTable().find(command);
    if (it == commandTable().end() || !it->second) return false;
    const Tcommand run = it->second;
    run(*this);
    return true;
}

// ---- construction --------------------------------------------------------------------------------

// ---- the doc history's window ---------------------------------------------------------------------

// The doc history records the doc this window shows before each step and, going into the past
// or future, lets go of it while its files are restored and shows it again afterwards.
// What the note text box beside the note view asks of its window.
class TwindowNoteBoxHost : public TnoteBoxHost {
public:
    explicit TwindowNoteBoxHost(TvxView& window) : window_(window) {}
    bool noteDocShown() const override { return window_.noteDoc() != nullptr; }
    bool noteDocReadOnly() const override { return window_.noteDoc() && window_.noteDoc()->isReadOnly(); }
    void showStatus(const std::string& text) override {
        if (text.empty())
            window_.statusBar_->clearStatus();
        else
            window_.statusBar_->showStatus(QString::fromStdString(text), QString());
    }
    void activateWindow() override { window_.onActivate(); }
    void updatePastFuture(const TalphaBoxSL& signal) override {
        // The buttons step what has the keys: a note put into the box or taken out of it while
        // the doc has them leaves the doc's history on the buttons.
        if (window_.focusTarget() != window_.noteAlphaBox_) {
            window_.updatePastFuture();
            return;
        }
        if (TvxButton* b = window_.buttons_[TvxView::tbPast]) {
            b->setEnabled(signal.pastEnabled);
            b->setHint(QString::fromStdString(signal.pastHint));
        }
        if (TvxButton* b = window_.buttons_[TvxView::tbFuture]) {
            b->setEnabled(signal.futureEnabled);
            b->setHint(QString::fromStdString(signal.futureHint));
        }
    }
    void setPanelFont(const TvxFont& font) override { window_.setPanelFont(font); }
    void noteBoxEntered(QWidget* box) override {
        window_.keyboardInToolbar_ = false;
        QPalette p = window_.splitter_->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(0x808080));
        window_.splitter_->setPalette(p);
        window_.lastNoteControl_ = box;
    }
    bool isFocusTarget(const QWidget* box) const override { return window_.focusTarget() == box; }
    void focusMaster() override { window_.masterView_->setFocus(Qt::OtherFocusReason); }
    void sendKeyToMaster(int16_t keyCode) override {
        if (TSL* s = window_.masterView_->viewSignal()) s->sendKey(keyCode);
    }

private:
    TvxView& window_;
};

class TwindowHistoryHost : public ThistoryHost {
public:
    explicit TwindowHistoryHost(TvxView& window) : window_(window) {}

    TObject* currentView() override { return window_.historyObject(); }
    void recordState(TObject* view, TtimeJump& step) override {
        (void)view;
        Tfocus* doc = window_.masterDoc_;
        if (!doc) return;
        doc->save();
        step.docFileName = doc->fileName();
        step.shownDocId = doc->id;
    }
    void markShownChanged(TObject* view, bool always) override {
        (void)view;
        if (Tfocus* doc = window_.masterDoc_; doc && (always || doc->changed)) doc->markChanged();
    }
    void markObjectDocChanged(TObject* object) override {
        if (auto* obj = dynamic_cast<T2obj*>(object))
            if (Tfocus* doc = obj->u_nextCFoc()) doc->markChanged();
    }
    bool showsElsewhere(const TtimeJump& step, TObject* view) override {
        TfocWindows* windows = focWindows();
        if (!windows || step.shownDocId.empty()) return false;
        for (int32_t i = 0; i < windows->windowCount(); ++i) {
            TfocWindow* other = windows->windowAt(i);
            if (!other || other == &window_) continue;
            const Tfocus* doc = other->masterDoc();
            if (!doc || doc->id != step.shownDocId) continue;
            if (view) other->bringToFront();
            return true;
        }
        return false;
    }
    void deleteDoc(const std::string& id) override {
        TdocLibrary* library = TdocLibrary::current();
        const std::string path = vx && !id.empty() ? vx->findDocFile(id) : std::string();
        if (!library || path.empty()) return;
        // The window lets go of the doc first: the step's doc is shown again when the files are
        // back.
        if (Tfocus* shown = window_.masterDoc_; shown && shown->id == id) shown->leaveView();
        library->deleteDoc(path, false);
    }
    void releaseDocs(const TtimeJump& step) override {
        Tfocus* doc = window_.masterDoc_;
        if (!doc || step.shownDocId != doc->id) return;
        // The objects the signal points at go with the doc.
        restorePath_ = doc->filePath();
        window_.pending_ = nullptr;
        window_.pendingStep_ = -1;
        window_.resetSignal();
        window_.masterDoc_ = nullptr;
        if (TfocViewUser1* u = window_.masterUser()) u->setShown(nullptr);
        // A note shown beside the doc belongs to one of its objects and goes with it: the note
        // pane lets go of it first (its text taken from the note editor), so that it never paints
        // a freed note.
        if (Tfocus* note = window_.noteDoc_) note->leaveNoteView(nullptr);
        if (window_.noteDoc_) window_.setNoteDoc(nullptr);
        if (TdocLibrary* library = TdocLibrary::current()) library->releaseDoc(doc, false);
    }
    void showRestored(const TtimeJump& step, TObject* view) override {
        (void)view;
        if (window_.masterDoc_) return;
        // A window left empty by the step (the doc it created was deleted) shows the step's doc.
        if (restorePath_.empty() && vx && !step.shownDocId.empty()) restorePath_ = vx->findDocFile(step.shownDocId);
        if (restorePath_.empty()) return;
        const std::string path = std::exchange(restorePath_, {});
        TdocLibrary* library = TdocLibrary::current();
        Tfocus* doc = nullptr;
        try {
            doc = library ? library->getDoc(path) : nullptr;
        } catch (const std::exception& e) {
            window_.showStatus(QString::fromUtf8(e.what()).toStdU16String(), 0, 0);
        }
        if (doc) doc->showInView(window_);
        if (step.viewState >= 0) restoreViewState(step);
    }
    // The window whose doc view sends the signal; nullptr for a signal of no view.
    TObject* viewOfSignal(TSL& signal) override {
        auto* control = dynamic_cast<TfocViewCtl*>(signal.window);
        auto* window = control ? dynamic_cast<TvxView*>(control->focWindow()) : nullptr;
        return window ? window->historyObject() : nullptr;
    }
    // Keeps the place and the scale of the window's master view, with the doc it shows, under
    // the smallest number that no step uses; -1 when the window shows no doc.
    int32_t viewState(TObject* view) override {
        TvxView* window = windowOf(view);
        TfocViewUser1* user = window ? window->masterUser() : nullptr;
        if (!user || !window->masterDoc_ || !user->screen()) return -1;
        std::set<int32_t> used;
        if (vx && vx->history) {
            for (const auto& step : vx->history->steps) used.insert(step->viewState);
            if (vx->history->pendingStep) used.insert(vx->history->pendingStep->viewState);
        }
        std::erase_if(viewStates_, [&used](const auto& entry) { return !used.contains(entry.first); });
        int32_t number = 0;
        while (used.contains(number)) ++number;
        const TcoRect visible = user->visibleWorldRect();
        viewStates_[number] = TkeptView{window->masterDoc_->id, user->zoom(), visible.left, visible.top};
        return number;
    }
    void refreshHistoryControls() override { window_.updatePastFuture(); }
    void showStatus(const std::string& text) override {
        window_.showStatus(QString::fromStdString(text).toStdU16String(), 0, historyStatusId);
    }
    void clearStatus() override { window_.clearStatusOf(historyStatusId); }

private:
    // The place and scale of a master view when a step opened.
    struct TkeptView {
        std::string docId;
        double zoom = 1.0;
        double left = 0;
        double top = 0;
    };

    TvxView* windowOf(TObject* view) const {
        if (view == window_.historyObject()) return &window_;
        TfocWindows* windows = focWindows();
        for (int32_t i = 0; windows && i < windows->windowCount(); ++i)
            if (auto* other = dynamic_cast<TvxView*>(windows->windowAt(i)); other && other->historyObject() == view)
                return other;
        return nullptr;
    }
    // The restored doc comes back at the place and scale its window had when the step opened.
    void restoreViewState(const TtimeJump& step) {
        const auto it = viewStates_.find(step.viewState);
        TfocViewUser1* user = window_.masterUser();
        if (it == viewStates_.end() || !user || !window_.masterDoc_ || window_.masterDoc_->id != it->second.docId)
            return;
        user->setZoom(it->second.zoom);
        user->scrollToDocPoint(true, it->second.left, it->second.top);
    }

    // The owner of the history's texts in the status bar.
    static constexpr int32_t historyStatusId = 925;
    TvxView& window_;
    std::string restorePath_;
    std::map<int32_t, TkeptView> viewStates_;
};

TvxView::TvxView(QWidget* parent) : QWidget(parent), panelFont_(std::make_unique<TvxFont>()) {
    setObjectName(QStringLiteral("vxView"));
    // The tool bar's glyphs: the program's own, or the high-resolution library beside the program
    // on dense screens.
    if (!glyphModuleKnown())
        initGlyphModule(logicalDpiY(), QCoreApplication::applicationDirPath() + QStringLiteral("/libhiresglyphs.so"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);
    topPanel_ = new QWidget(this);
    topPanel_->setAutoFillBackground(true);
    QPalette pal = topPanel_->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(colorToArgb(uiBackground1) | 0xFF000000));
    topPanel_->setPalette(pal);

    mainPanel_ = new TalignPanel(this);
    masterView_ = new TfocViewCtl(mainPanel_, this, false);
    masterView_->setObjectName(QStringLiteral("masterView"));
    setAlign(*masterView_, Talign::alTop);
    masterView_->resize(masterView_->width(), 300);
    splitter_ = new TvxSplitter(mainPanel_);
    setAlign(*splitter_, Talign::alTop);
    splitter_->resize(splitter_->width(), TvxSplitter::barSize);
    notePanel_ = new TalignPanel(mainPanel_);
    setAlign(*notePanel_, Talign::alClient);
    splitter_->setControlFirst(masterView_);
    splitter_->setControlSecond(notePanel_);
    splitter_->topLeftLimit = 10;
    splitter_->bottomRightLimit = 2;
    noteView_ = new TfocViewCtl(notePanel_, this, true);
    noteView_->setObjectName(QStringLiteral("noteView"));
    setAlign(*noteView_, Talign::alLeft);
    noteView_->resize(322, noteView_->height());
    noteSplitter_ = new TvxNoteSplitter(notePanel_);
    setAlign(*noteSplitter_, Talign::alLeft);
    noteSplitter_->resize(7, noteSplitter_->height());
    auto* noteBox = new TnoteAlphaBox(notePanel_);
    noteBoxHost_ = std::make_unique<TwindowNoteBoxHost>(*this);
    noteBox->note().host = noteBoxHost_.get();
    noteAlphaBox_ = noteBox;
    noteAlphaBox_->setObjectName(QStringLiteral("noteAlphaBox"));
    setAlign(*noteAlphaBox_, Talign::alClient);
    noteSplitter_->setControlFirst(noteView_);
    noteSplitter_->setControlSecond(noteAlphaBox_);
    QObject::connect(splitter_, &TbaseSplitter::moved, this, [this] { onSplitterMoved(); });
    QObject::connect(noteSplitter_, &TbaseSplitter::moved, this, [this] { onNoteSplitterMoved(); });
    splitter_->installEventFilter(this);  // its right-button release switches the arrangement

    bottomPanel_ = new QWidget(this);
    linksBar_ = new TfxLinksCv(bottomPanel_);
    linksBar_->setObjectName(QStringLiteral("fxLinksCv"));
    linksBar_->setAutoFillBackground(true);
    QPalette lp = linksBar_->palette();
    lp.setColor(QPalette::Window, QColor::fromRgb(linksBarColor));
    linksBar_->setPalette(lp);
    linksBar_->onFocusDoc = [this] { masterView_->focus(); };
    linksBar_->onFollow = [this](TNLink& link, bool gate) { followLink(link, gate); };
    statusBar_ = new TvxStatusBar(bottomPanel_);
    statusBar_->installEventFilter(this);  // a right click opens the links bar's empty-bar menu
    noteBtn_ = new TvxSpacedBtn(bottomPanel_);
    noteBtn_->setText(QStringLiteral("TCN"));
    noteBtn_->resize(30, 22);
    noteBtn_->setHint(QStringLiteral("Note|Set preferred Note View (Text, Canvas, or both)"));
    QObject::connect(noteBtn_, &QAbstractButton::clicked, this, [this] { openMenu(menuNote, noteBtn_); });

    for (TfocViewCtl* v : {masterView_, noteView_})
        if (TfocViewUser1* u = v->viewUser()) u->createScreens();
    masterView_->installEventFilter(this);
    noteView_->installEventFilter(this);
    lastActiveView_ = masterView_;
    setMode(1);
}

TvxView::~TvxView() {
    if (vx && vx->history && historyHost_ && vx->history->host == historyHost_.get()) vx->history->host = nullptr;
    if (TvxWindows* windows = TvxWindows::current()) windows->removeWindow(*this);
    // The views and the note box go first, while the window they report to still exists.
    delete masterView_;
    delete noteView_;
    delete noteAlphaBox_;
    masterView_ = noteView_ = nullptr;
    noteAlphaBox_ = nullptr;
}

void TvxView::setMode(uint8_t m) {
    mode_ = m;
    noteLayout_ = noteLayoutUnset;
    fontControls_.reset();
    zoomPanel_.reset();
    for (TvxButton* b : buttons_) delete b;
    buttons_.clear();
    delete gateEdit_;
    gateEdit_ = nullptr;
    if (gateHelp_) gateHelp_->hideHelp();
    delete gateHelp_;
    gateHelp_ = nullptr;
    for (TvxButton* b : modeButtons_) delete b;
    modeButtons_.clear();
    buildStandardToolbar();
    buildModeButtons();
    applyArrangement(false, 1.0);
    relayoutToolbar();
}

namespace {

constexpr QRgb goButtonColor = 0xFFC8E6C8;  // pale green
constexpr QRgb closeButtonColor = 0xFFF0D2C8;  // pale red

}  // namespace

void TvxView::buildModeButtons() {
    // A result above 0 closes the window with it; the others act in the window.
    constexpr int32_t goToSlideDoc = 0, goToDkest = -1, runDkest = -2;
    struct Tspec {
        const char* caption;
        QRgb color;
        int32_t result;
    };
    std::vector<Tspec> specs;
    if (mode_ == 2)
        specs = {{"Go to Slide-Doc", goButtonColor, goToSlideDoc}, {"Close this Slide-Doc Editor", closeButtonColor, 1}};
    if (mode_ == 3)
        specs = {{"CLOSE with Selection = Viewed Doc", goButtonColor, 1}, {"CLOSE without Selection", closeButtonColor, 2}};
    if (mode_ == 4)
        specs = {{"Go to DKest", goButtonColor, goToDkest},
                 {"Run DKest", goButtonColor, runDkest},
                 {"Close this DKest Editor", closeButtonColor, 1}};
    for (const Tspec& spec : specs) {
        auto* button = new TvxToolBarBtn(topPanel_);
        button->setObjectName(QString::fromUtf8(spec.caption));
        button->setText(QString::fromUtf8(spec.caption));
        button->fitToText();
        button->resize(std::max(button->width(), 24), 22);
        button->setHint(QString::fromUtf8(spec.caption));
        button->setOwnColor(QColor::fromRgba(spec.color));
        button->installEventFilter(this);
        const int32_t result = spec.result;
        QObject::connect(button, &QAbstractButton::clicked, this, [this, result] {
            if (result > 0) return closeModal(result);
            if (result == runDkest) {
                if (dkest_) dkest_->runKest();
            } else if (Tfocus* doc = result == goToDkest ? dkestDoc_ : slideDoc_; doc && masterDoc_ != doc) {
                doc->showInView(*this);
            }
            focusActive();
        });
        modeButtons_.push_back(button);
    }
    updateSlideDocButton();
}

TvxButton* TvxView::modeButton(int index) const {
    return index >= 0 && index < static_cast<int>(modeButtons_.size()) ? modeButtons_[static_cast<size_t>(index)]
                                                                       : nullptr;
}

void TvxView::setSlideDoc(Tfocus* doc) {
    slideDoc_ = doc;
    updateSlideDocButton();
}

// "Go to Slide-Doc" is there while another doc than the slide's is shown.
void TvxView::updateSlideDocButton() {
    if (mode_ == 2 && !modeButtons_.empty()) modeButtons_.front()->setEnabled(slideDoc_ && masterDoc_ != slideDoc_);
}

bool TvxView::closeQueryAgrees() {
    // A copy runs: the question may put another one in place while it is asked.
    const TcloseQuery query = closeQuery_;
    return !query || query(*this) != 0;
}

void TvxView::closeModal(int32_t result) {
    if (!closeQueryAgrees()) return;
    modalResult_ = result;
    close();
}

TvxButton* TvxView::addToolButton(TtoolButton b, int32_t glyph, const char* hint) {
    auto* button = new TvxToolBarBtn(topPanel_);
    button->setObjectName(QString::fromUtf8(shortHint(hint).c_str()));
    if (glyph) {
        button->setGlyphFromResource(glyph, 1);
        if (button->glyph().isNull()) button->setText(QString::fromUtf8(shortHint(hint).c_str()).left(2));
    } else {
        button->setText(QString::fromUtf8(hint));
    }
    if (button->width() < 24 || button->height() < 22) button->resize(std::max(24, button->width()), 22);
    if (!glyph) button->fitToText();
    button->setHint(QString::fromUtf8(hint));
    if (isToggle(b)) button->makeToggle();
    button->installEventFilter(this);
    buttons_[b] = button;
    return button;
}

void TvxView::buildStandardToolbar() {
    buttons_.assign(toolButtonCount, nullptr);
    gateHelp_ = new TvxHelpBtn(topPanel_);
    gateHelp_->setHelpTitle(QStringLiteral("Gate "));
    gateHelp_->setHelpText(63);
    gateEdit_ = new QLineEdit(topPanel_);
    gateEdit_->resize(100, 22);
    for (const TbuttonSpec& spec : standardButtons) {
        addToolButton(spec.id, spec.glyph, spec.hint);
        if (spec.id == tbGateFolder) gateEdit_->raise();  // the edit follows the folder button
    }
    // The edit stands between the folder and the go button in the flow.
    gateEdit_->stackUnder(buttons_[tbGateGo]);
    for (TtoolButton b : {tbGateFolder, tbGateGo}) buttons_[b]->hide();
    gateEdit_->hide();
    gateHelp_->hide();
    for (int b = tbCurvePrev; b <= tbCurveMoveBend; ++b) buttons_[b]->hide();
    TfontControlsHost host;
    host.focusSignal = [this] { return focusSignal(); };
    host.focusBack = [this] { focusActive(); };
    host.clearStatus = [this] { clearStatus(); };
    host.keyboardNavigation = [this] { return keyboardInToolbar_; };
    host.setKeyboardNavigation = [this] { keyboardInToolbar_ = true; };
    host.releaseStyleBar = [](QWidget* bar) { bar->deleteLater(); };
    fontControls_ = std::make_unique<TfontControls>(*topPanel_, *panelFont_, std::move(host));
    showPreferredFontIfNone();
    if (!isHelpWindow() && vx) {
        fontControls_->addUserColorButtons(vx->colorsDir());
        fontControls_->addUserSymbolButtons(vx->symbolsDir());
    }
    zoomPanel_ = makeZoomPanel(*topPanel_);
    wireButtons();
}

std::unique_ptr<TzoomPanel> TvxView::makeZoomPanel(QWidget& panel) {
    return std::make_unique<TzoomPanel>(
        panel, [this] { return activeViewCtl() ? activeViewCtl()->zoom() : 1.0; },
        [this](double z) { return setZoomOfFocus(z); },
        // Steps snap to the community zoom of the view settings.
        [] {
            const TvxViewCfg* common = defaultViewCfg();
            return common ? common->zoom : 1.0;
        });
}

void TvxView::wireButtons() {
    const auto onClick = [this](TtoolButton b, auto&& f) {
        QObject::connect(buttons_[b], &QAbstractButton::clicked, this, f);
    };
    QObject::connect(gateEdit_, &QLineEdit::editingFinished, this, [this] { commitGateEdit(); });
    onClick(tbGateFolder, [this] {
        commitGateEdit();
        if (!masterDoc_ || masterDoc_->editMode != 2) return;
        const std::string current = wideToUtf8(masterDoc_->placeholderTarget);
        const size_t slash = current.find_last_of('/');
        const std::string chosen = openFileDialog({}, slash == std::string::npos ? std::string() : current.substr(0, slash));
        if (chosen.empty()) return;
        gateEdit_->setText(QString::fromStdString(chosen));
        gateEdit_->setModified(true);
        commitGateEdit();
    });
    onClick(tbGateGo, [this] {
        commitGateEdit();
        if (masterDoc_ && masterDoc_->editMode == 2) masterDoc_->openPlaceholderTarget();
    });
    onClick(tbHelpDoc, [this] {
        if (!runCommand(cmdHelpDoc)) openHelpDoc();
    });
    onClick(tbAbout, [this] {
        clearStatus();
        runCommand(cmdAbout);
        if (vx) vx->warnMissingFiles();
    });
    onClick(tbMainFunctions, [this] { openMenu(menuMain, buttons_[tbMainFunctions]); });
    onClick(tbDocs, [this] { openMenu(menuDocs, buttons_[tbDocs]); });
    onClick(tbPreDoc, [this] {
        goRecentPreDoc();
        focusActive();
    });
    onClick(tbLinkedDoc, [this] {
        if (TSL* s = activeSignal(); s && activeContainer()) s->sendKind(kindGoToLinkedDoc);
    });
    onClick(tbZoomIn, [this] { zoomStep(true); });
    onClick(tbZoomOut, [this] { zoomStep(false); });
    // A right click on either zoom button opens the zoom dialog on the zoom shown now.
    for (TtoolButton b : {tbZoomIn, tbZoomOut}) {
        buttons_[b]->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(buttons_[b], &QWidget::customContextMenuRequested, this, [this](const QPoint&) {
            TfocViewCtl* v = activeViewCtl();
            if (!v || !v->shownContainer() || !zoomPanel_) return;
            zoomPanel_->refresh();
            runCommand(cmdZoomDialog);
        });
    }
    onClick(tbSave, [this] {
        // The status bar tells that the doc went to its file; a file that could not be written is
        // told in a box, and the doc stays changed for the next save.
        if (masterDoc_) {
            if (masterDoc_->save())
                showSaved();
            else if (vx)
                vx->reportDocWriteFailure(masterDoc_->filePath());
        }
        focusActive();
    });
    onClick(tbMainText, [this] { runCommand(cmdMainText); });
    onClick(tbTick, [this] {
        if (TSL* s = focusSignal()) s->sendFlagKind12(buttons_[tbTick]->down() ? 1 : 0);
        if (buttons_[tbTick]->pressedByMouse()) focusActive();
    });
    for (TtoolButton b : {tbNewConnector, tbNewTextItem, tbNewEquation, tbNewTable, tbNewOpenCurve, tbNewClosedCurve,
                          tbNewKnot})
        onClick(b, [this, b] { toggleNewObject(b); });
    // A click with the mouse gives the keys back to the control that had them.
    onClick(tbPast, [this] {
        if (auto* s = dynamic_cast<TfocViewSL*>(focusSignal())) s->goIntoPast();
        updatePastFuture();
        if (isActiveWindow() && buttons_[tbPast]->pressedByMouse()) focusActive();
    });
    onClick(tbFuture, [this] {
        if (auto* s = dynamic_cast<TfocViewSL*>(focusSignal())) s->goIntoFuture();
        updatePastFuture();
        if (isActiveWindow() && buttons_[tbFuture]->pressedByMouse()) focusActive();
    });
    // Left click steps (through the open N-line dialog when there is one), right click opens it.
    for (const auto& [b, step] : {std::pair{tbNLineBack, -1}, std::pair{tbNLineNext, 1}}) {
        onClick(b, [this, b = b, step = step] {
            stepWindowNLine(*this, step);
            if (!nLineDialogOf(*this)) buttons_[b]->setFocus();
        });
        buttons_[b]->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(buttons_[b], &QWidget::customContextMenuRequested, this,
                         [this] { runCommand(cmdNLineDialog); });
    }
    // A right click on the support-drawings button opens the canvas support dialog.
    buttons_[tbSupport]->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(buttons_[tbSupport], &QWidget::customContextMenuRequested, this,
                     [this] { runCommand(cmdSupportDialog); });
    onClick(tbSupport, [this] {
        if (auto* doc = dynamic_cast<Tfocus*>(activeContainer())) {
            doc->viewCfg->toggleSwitch(3);
            if (TfocViewCtl* v = activeViewCtl()) v->repaintAll();
        }
        focusActive();
    });
    const std::pair<TtoolButton, int32_t> curveKinds[] = {{tbCurvePrev, 18},       {tbCurveNext, 17},
                                                          {tbCurveBend, 14},       {tbCurveDelete, 19},
                                                          {tbCurveDeleteBend, 399}, {tbCurveMoveBend, 400}};
    for (const auto& [b, kind] : curveKinds)
        onClick(b, [this, kind = kind] {
            if (TSL* s = activeSignal()) s->sendKind(kind);
        });
}

// ---- the tool bar --------------------------------------------------------------------------------

void TvxView::relayoutToolbar() {
    // The print controls hold the tool bar back while the preview lasts.
    if (preview_) {
        preview_->setGeometry(0, 0, width(), preview_->sizeHint().height());
        topPanel_->resize(width(), preview_->height());
        return;
    }
    // A visible optional button whose setting is off goes.
    for (size_t b = 0; b < buttons_.size(); ++b)
        if (buttons_[b] && !buttons_[b]->isHidden()) showOptionalButton(TtoolButton(b), true);
    // All visible controls take the height of the tallest.
    int tallest = 0;
    for (QWidget* w : topPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) tallest = std::max(tallest, w->height());
    for (QWidget* w : topPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) w->resize(w->width(), tallest);
    if (gateEdit_ && !gateEdit_->isHidden())
        gateEdit_->resize(std::max(40, width() - gateHelp_->width() - buttons_[tbGateFolder]->width() -
                                           buttons_[tbGateGo]->width() - 40),
                          tallest);
    flowToolbar(false);
}

int32_t TvxView::flowToolbar(bool measureOnly) {
    int y = buttonMargin, bottom = y, rows = 1;
    const auto place = [&](QWidget* w, int x, int top) {
        if (!measureOnly) w->move(x, top);
        bottom = std::max(bottom, top + w->height());
    };
    if (gateEdit_ && !gateEdit_->isHidden()) {
        int x = 1;
        for (QWidget* w : {static_cast<QWidget*>(gateHelp_), static_cast<QWidget*>(buttons_[tbGateFolder]),
                           static_cast<QWidget*>(gateEdit_), static_cast<QWidget*>(buttons_[tbGateGo])}) {
            place(w, x, y);
            x += w->width() + 1;
        }
        y = bottom + 1;
        rows = 2;
    }
    const int usable = std::max(0, width() - 10);
    TvxButton* about = buttons_[tbAbout];
    TvxButton* help = buttons_[tbHelpDoc];
    const int aboutX = usable - about->width();
    const int helpX = aboutX - 1 - help->width();
    place(about, aboutX, y);
    place(help, helpX, y);
    int limit = helpX - 2;
    int x = 1;
    for (QWidget* w : topPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w == about || w == help || w == gateHelp_ || w == gateEdit_ ||
            w == buttons_[tbGateFolder] || w == buttons_[tbGateGo])
            continue;
        if (x + w->width() > limit && x > 1) {
            y = bottom + 1;
            x = 1;
            ++rows;
            limit = usable;
        }
        place(w, x, y);
        x += w->width() + 1;
    }
    if (!measureOnly) topPanel_->resize(width(), bottom + buttonMargin);
    return rows;
}

namespace {

// The optional buttons and the setting of each; nullptr for any other button.
bool* optionalButtonSetting(TvxView::TtoolButton b) {
    if (!vx) return nullptr;
    switch (b) {
        case TvxView::tbNewTextItem: return &vx->showNewTextItem;
        case TvxView::tbNewEquation: return &vx->showNewEquation;
        case TvxView::tbNewTable: return &vx->showNewTable;
        case TvxView::tbNewKnot: return &vx->showNewKnot;
        case TvxView::tbNLineBack: return &vx->showNLineBack;
        case TvxView::tbTick: return &vx->showTick;
        default: return nullptr;
    }
}

}  // namespace

void TvxView::showOptionalButton(TtoolButton b, bool shown) {
    TvxButton* button = buttons_[b];
    if (!button) return;
    const bool* setting = optionalButtonSetting(b);
    button->setVisible(shown && (!setting || *setting));
}

void TvxView::applyButtonSettings(bool relayout) {
    if (!vx || preview_ || !buttons_[tbSave]) return;
    const bool groupShown = !buttons_[tbSave]->isHidden();
    for (TtoolButton b : {tbNewTextItem, tbNewEquation, tbNewTable, tbNewKnot, tbNLineBack, tbTick})
        showOptionalButton(b, groupShown);
    if (relayout) relayoutToolbar();
}

void TvxView::paintToolbar(Tcolor32 color) {
    QPalette pal = topPanel_->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(color | 0xFF000000));
    topPanel_->setPalette(pal);
    topPanel_->update();
}

void TvxView::setToolbarShown(bool shown) {
    TvxButton* probe = buttons_[tbSave];
    if (!probe || probe->isHidden() != shown) return;
    for (TtoolButton b : {tbSave, tbTick, tbNewConnector, tbNewTextItem, tbNewEquation, tbNewTable, tbNewOpenCurve,
                          tbNewClosedCurve, tbNewKnot, tbPast, tbFuture})
        buttons_[b]->setVisible(shown);
    setCurveEditShown(false, false);
    buttons_[tbGateFolder]->setEnabled(shown);
    if (gateEdit_) gateEdit_->setReadOnly(!shown);
    relayoutToolbar();
}

namespace {

bool docWasShown(uint16_t result) { return (result & 0xFF) != 0; }

}  // namespace

bool TvxView::goRecentPreDoc() {
    Tfocus* doc = masterDoc_;
    TvxWindows* windows = TvxWindows::current();
    if (!doc || !windows) return false;
    TfocWindow* target = windows->windowOfView(*this);
    if (!target) return false;
    bool shown = false;
    const std::string name = popHistory();
    if (!name.empty()) {
        int32_t index = -1;
        if (TupLink* up = doc->findUpLink(name, index)) shown = up->follow(*target, true);
        if (!shown) shown = docWasShown(windows->showDocById(name, target, true));
    }
    if (!shown && !doc->upLinks.empty()) {
        // Following a link shows another doc, which may release this one: nothing of it is
        // touched after a success.
        for (size_t i = doc->upLinks.size(); i-- > 0 && !shown;) {
            TupLink* up = doc->upLinks[i].get();
            if (!up->isCurrentVisit(*target)) shown = up->follow(*target, true);
        }
        if (!shown) {
            for (const auto& up : doc->upLinks) up->lastVisitId = -1;
            shown = doc->upLinks.front()->follow(*target, true);
        }
    } else if (!shown) {
        if (TfocRowsFile* index = vx ? vx->docsIndex : nullptr) {
            const bool helpWindow = target->slot() == 4;
            for (int32_t row = 0; row <= index->lastRow && !shown; ++row) {
                if (index->rowIsFree(row)) continue;
                if ((index->rowDomain(row) == helpDomainId) != helpWindow) continue;
                const std::string path = index->rowDocPath(row);
                if (path.empty() || path == doc->filePath()) continue;
                shown = docWasShown(windows->showDoc(path, target, true));
            }
        }
    }
    if (!shown && masterDoc_ == doc && doc->isStandalone() && !doc->accessFlag() && doc->upLinks.size() <= 1 &&
        !doc->isHelpDoc()) {
        // An empty doc that leads nowhere is not kept on screen.
        doc->leaveView();
        setMasterDoc(nullptr);
        if (TdocLibrary* lib = TdocLibrary::current()) lib->releaseDoc(doc, false);
        windows->showStartDoc(*this);
    }
    return shown;
}

namespace {

// The object the walk reaches next from at: the neighbour in the direction, or, for a
// connector, the object at its other end.
T2obj* tunnelNeighbour(T2obj& at, int32_t direction) {
    T2obj* next = at.focusNeighbour(direction);
    if (auto* wire = dynamic_cast<Twr*>(next)) {
        T2obj* other = wire->startObj() == &at ? wire->endObj() : wire->startObj();
        if (other) return other;
    }
    return next;
}

}  // namespace

bool TvxView::tunnelStep(bool forward) {
    if (!masterDoc_ || !vx) return false;
    TvxWindows* windows = TvxWindows::current();
    TdocLibrary* lib = TdocLibrary::current();
    if (!windows || !lib) return false;
    const std::string name = popHistory();
    if (name.empty()) return false;
    pushHistory(name);
    const std::string path = vx->findDocFile(name);
    Tfocus* parent = path.empty() ? nullptr : lib->getDoc(path);
    if (!parent) return false;
    // The doc stays in the library's cache, which lets it go when it needs the room.
    auto* start = dynamic_cast<T2obj*>(parent->lidTable->objAt(parent->viewCfg->focusObject));
    if (!start) return false;
    const int32_t direction = forward ? 3 : 2;
    std::vector<T2obj*> visited{start};
    std::string targetId;
    T2obj* found = nullptr;
    for (T2obj* at = start; !found;) {
        T2obj* next = tunnelNeighbour(*at, direction);
        if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) return false;
        visited.push_back(next);
        if (next->isDocLink())
            if (TlinkPart* l = dynamic_cast<TlinkPart*>(next->link())) {
                targetId = l->targetDocId();
                if (!targetId.empty()) found = next;
            }
        at = next;
    }
    parent->setFocusLid(found->u_Lid());
    parent->save();  // the next step starts from here, also after the doc was let go
    const std::string left = masterDoc_->id;
    const bool shown = docOpened(windows->showDocById(targetId, this, true));
    // A step aside keeps the doc reached from as the last one left.
    if (shown && historyTop() == left) popHistory();
    return shown;
}

void TvxView::openHelpDoc() {
    TvxWindows* windows = TvxWindows::current();
    if (!windows || !vx) return;
    if (auto* help = dynamic_cast<TvxView*>(windows->slotWindow(Tvx::lastWindowSlot));
        help && help != this && help->masterDoc()) {
        if (help->isMinimized()) help->showNormal();
        help->raise();
        help->activateWindow();
        return;
    }
    const std::string id = vx->helpDocId();
    if (!id.empty()) {
        windows->showInHelpWindow(id, false);
        return;
    }
    if (askYesNo("User path " + vx->userDir + "\r\ncontains no Basic Help. Should Trevix install it ?") != 6) return;
    std::string package = vx->helpPackagePath();
    if (!fileExists(package)) package = openFileDialog("Cabinet files (*.cab)|*.cab", vx->programDir());
    if (!package.empty()) installHelpFrom(package);
}

bool TvxView::installHelpFrom(const std::string& package) {
    TvxWindows* windows = TvxWindows::current();
    TdocLibrary* lib = TdocLibrary::current();
    if (!windows || !lib || !vx) return false;
    int32_t result = TdocPackages::failed;
    {
        setScreenCursor(crHourGlass);
        struct TcursorBack {
            ~TcursorBack() { setScreenCursor(crDefault); }
        } cursorBack;
        // The reader refuses names that leave the library and packages that unpack to far more
        // than they hold; either way nothing of the package is merged.
        result = lib->packages().importPackage(package, true);
    }
    if (result != TdocPackages::ok) {
        const std::string& why = lib->packages().lastErrorText;
        showError(why.empty() ? "The help package " + package + " could not be installed (" +
                                    std::to_string(result) + ")."
                              : why);
        return false;
    }
    const std::string id = vx->helpDocId();
    return !id.empty() && docOpened(windows->showInHelpWindow(id, false));
}

void TvxView::moveDocToSlot(int32_t n) {
    if (n == slotNo_ || n < 1 || n > 3 || !masterDoc_) return;
    TvxWindows* windows = TvxWindows::current();
    if (!windows) return;
    Tfocus* doc = masterDoc_;
    const std::string path = doc->filePath();
    goRecentPreDoc();
    if (masterDoc_ == doc) {
        doc->leaveView();
        setMasterDoc(nullptr);
    }
    windows->ensureWindow(n);
    if (TfocWindow* there = windows->slotWindow(n)) windows->showDoc(path, there, true);
    if (!masterDoc_) windows->showStartDoc(*this);
}

namespace {

// The documents index of the running library; nullptr before it is open.
TfocRowsFile* docsIndex() { return vx ? vx->docsIndex : nullptr; }

// The index's top doc or term doc shown in the window; a library without a term doc takes its top
// doc as the term doc.
bool showIndexDoc(TvxView& window, bool term) {
    TfocRowsFile* index = docsIndex();
    TvxWindows* windows = TvxWindows::current();
    if (window.isHelpWindow() || !index || !windows) return false;
    if (TdocLibrary* lib = TdocLibrary::current()) term ? lib->ensureTermDoc() : lib->ensureTopDoc();
    const std::string path = term ? index->termDocPath() : index->topDocPath();
    return !path.empty() && docOpened(windows->showDoc(path, &window, true));
}

}  // namespace

bool TvxView::showTopDoc() { return showIndexDoc(*this, false); }

bool TvxView::showTermDoc() { return showIndexDoc(*this, true); }

void TvxView::becomeTermDoc() {
    TfocRowsFile* index = docsIndex();
    if (isHelpWindow() || !index || !masterDoc_ || !masterDoc_->isStandalone()) return;
    // The doc needs its file and its row before the index may name it.
    masterDoc_->save();
    if (!vx || vx->findDocFile(masterDoc_->id).empty()) return;
    index->setTermDoc(masterDoc_->id);
}

void TvxView::toggleTermDoc() {
    TfocRowsFile* index = docsIndex();
    if (isHelpWindow() || !index) return;
    if (TdocLibrary* lib = TdocLibrary::current()) lib->ensureTermDoc();
    if (docName() != index->termDocId)
        showTermDoc();
    else
        showTopDoc();
}

void TvxView::pickFromLibrary(int32_t domain) {
    TvxWindows* windows = TvxWindows::current();
    if (!windows) return;
    windows->pickAndShow(0, domain, {}, *this);
}

void TvxView::followLink(TNLink& link, bool gate) {
    Tfocus* doc = linksBar_->doc();
    TvxWindows* windows = TvxWindows::current();
    // Nothing follows while the doc's window is in the print preview.
    if (!doc || !windows || (doc->viewFlags() & 0x20)) return;
    TfocWindow* target = windows->windowOfView(*this);
    if (!target) return;
    int32_t result = 0;
    // The doc keeps the link while another doc takes its place in the window.
    doc->setHeld(true);
    struct Tunhold {
        Tfocus* doc;
        ~Tunhold() { doc->setHeld(false); }
    } unhold{doc};
    if (auto* part = dynamic_cast<TnFocLink*>(link.target.get())) {
        // The link shows its doc in the current window: the window it is to open in.
        windows->setCurrent(target);
        result = part->followWith(gate ? 1 : 0);
        if (!part->lastMessage.empty()) showStatus(part->lastMessage, 0, 0);
    } else {
        const std::string path = link.docFilePath();
        result = path.empty() ? docOpenResult(docNotShown) : windows->showDoc(path, target, true);
    }
    const uint8_t code = docOpenCode(static_cast<uint16_t>(result));
    if (code == docNotShown || code == docNoWindow)
        if (vx) vx->frame().showInformation("invalid Link");
}

bool TvxView::gateRowShown() const { return gateEdit_ && !gateEdit_->isHidden(); }

void TvxView::showGateRow() {
    if (!gateEdit_) return;
    const bool shown = masterDoc_ && masterDoc_->editMode == 2;
    if (shown) {
        gateEdit_->setText(QString::fromStdU16String(masterDoc_->placeholderTargetText()));
        gateEdit_->setModified(false);
    }
    if (shown == gateRowShown()) return;
    for (QWidget* w : {static_cast<QWidget*>(gateHelp_), static_cast<QWidget*>(buttons_[tbGateFolder]),
                       static_cast<QWidget*>(gateEdit_), static_cast<QWidget*>(buttons_[tbGateGo])})
        w->setVisible(shown);
    relayoutToolbar();
}

void TvxView::commitGateEdit() {
    if (!gateEdit_ || !gateEdit_->isModified()) return;
    gateEdit_->setModified(false);
    if (!masterDoc_ || masterDoc_->editMode != 2) return;
    if (masterDoc_->setPlaceholderTarget(gateEdit_->text().toStdU16String()) == 1)
        if (TvxWindows* windows = TvxWindows::current()) windows->broadcastLinkChange(masterDoc_->id, nullptr);
}

void TvxView::setCurveEditShown(bool shown, bool relayout) {
    if (!buttons_[tbCurvePrev] || buttons_[tbCurvePrev]->isVisible() == shown) return;
    const int32_t rows = flowToolbar(true);
    for (int b = tbCurvePrev; b <= tbCurveMoveBend; ++b) buttons_[b]->setVisible(shown);
    static const TtoolButton optional[] = {tbTick,     tbNewTextItem, tbNewEquation,  tbNewTable,
                                           tbNewKnot,  tbNLineBack,   tbNLineNext,    tbNewConnector,
                                           tbMainText, tbZoomIn,      tbZoomOut,      tbDocs};
    if (!shown) {
        for (TtoolButton b : optional) showOptionalButton(b, true);
    } else {
        for (TtoolButton b : optional) {
            if (flowToolbar(true) <= rows) break;
            buttons_[b]->hide();
        }
    }
    if (relayout) relayoutToolbar();
}

bool TvxView::mouseFrameMode() const { return buttons_[tbMouseFrame] && buttons_[tbMouseFrame]->down(); }

// While the mouse-frame toggle is down a drag on a panel's body draws a rubber band.
bool TvxView::bandFromObjectAllowed() const { return mouseFrameMode(); }

void TvxView::zoomStep(bool larger) {
    TfocViewCtl* v = activeViewCtl();
    if (!v || !v->shownContainer() || !zoomPanel_) return;
    zoomPanel_->step(larger);
}

double TvxView::setZoomOfFocus(double zoom) {
    TfocViewCtl* v = activeViewCtl();
    return v ? v->setZoomFactor(zoom) : zoom;
}

void TvxView::save() {
    if (masterDoc_) masterDoc_->save();
}

void TvxView::showSaved() {
    statusBar_->showStatus(QStringLiteral("Doc saved at: ") + QLocale().toString(QTime::currentTime(), QLocale::LongFormat),
                           QString());
}

void TvxView::updatePastFuture() {
    const ThistoryButtonState past = TfocViewSL::pastButtonState();
    const ThistoryButtonState future = TfocViewSL::futureButtonState();
    if (TvxButton* b = buttons_[tbPast]) {
        b->setEnabled(past.enabled);
        b->setHint(QString::fromStdString(past.hint));
    }
    if (TvxButton* b = buttons_[tbFuture]) {
        b->setEnabled(future.enabled);
        b->setHint(QString::fromStdString(future.hint));
    }
}

// ---- new objects ---------------------------------------------------------------------------------

void TvxView::toggleNewObject(TtoolButton b) {
    TvxButton& button = *buttons_[b];
    const bool down = button.down();
    if (b == tbNewConnector) {
        TSL* s = activeSignal();
        if (!s || !activeContainer()) {
            button.setDown(false);
            return;
        }
        // With no object in focus the container's placeholder starts the connector.
        if (!s->target) s->setTarget(activeContainer()->placeholder.get());
        s->sendKind(down ? kindStartConnector : kindStopConnector);
        return;
    }
    if (!down) {
        cancelPlacement();
        return;
    }
    std::unique_ptr<T2obj> obj;
    switch (b) {
        case tbNewTextItem: obj = Tbitem::createRichText(); break;
        case tbNewEquation:
            // In a rich text being edited the formula goes in at the caret; elsewhere a new
            // equation item is placed.
            if (TSL* s = activeSignal(); s && dynamic_cast<TrichDoc*>(s->target)) {
                s->sendKind(kindInsertEquation);
                button.setDown(false);
                focusActive();
                if (vx) vx->warnMissingFiles();
                return;
            }
            obj = Tbitem::createEquation();
            break;
        case tbNewTable:
            // "Table", two rows and two columns
            if (treeKinds().table) obj = treeKinds().table();
            break;
        case tbNewOpenCurve:
        case tbNewClosedCurve: {
            auto curve = std::make_unique<TgeFreeCurve>();
            if (b == tbNewOpenCurve)
                curve->initOpenLine();
            else
                curve->initClosedLine();
            obj = std::move(curve);
            break;
        }
        case tbNewKnot: obj = std::make_unique<Tknot>(); break;
        default: return;
    }
    placeNewObject(button, std::move(obj));
    // Equations draw with a file of the program: a missing one is told now.
    if (b == tbNewEquation && vx) vx->warnMissingFiles();
}

void TvxView::placeNewObject(TvxButton& button, std::unique_ptr<T2obj> obj) {
    if (placing_) return;  // the new object goes unused
    // A placement that ended (its object dropped) leaves only its toggle to release.
    if (pending_ && !placementRunning(*pending_)) {
        if (pendingButton_ && pendingButton_ != &button) pendingButton_->setDown(false);
        pending_ = nullptr;
        pendingButton_ = nullptr;
        pendingStep_ = -1;
    } else if (pending_) {
        cancelPlacement();
        if (pendingButton_) pendingButton_->setDown(false);
    }
    TfocViewCtl* view = activeViewCtl();
    TCSystem* cs = activeContainer();
    auto* s = view ? dynamic_cast<TfocViewSL*>(view->viewSignal()) : nullptr;
    if (!cs || !s || !obj) {
        button.setDown(false);
        return;
    }
    // The object in charge lets go before the new one takes the signal: it goes idle and drops
    // its marks (a selected text's highlight, an edit's caret), so that it does not stay shown
    // selected beside the new object.
    if (s->target && s->target != cs->placeholder.get()) s->sendKind(TSL::kindReleaseFocus);
    newHistoryStep(shortHint(button.toolTip().toStdString().c_str()));
    pendingStep_ = vx && vx->history ? vx->history->stepIndex : -1;
    struct Tguard {
        bool& flag;
        ~Tguard() { flag = false; }
    } guard{placing_};
    placing_ = true;
    pending_ = obj.get();
    pendingButton_ = &button;
    cs->addObject(obj.release());
    pending_->setMode(modeNewObjectPlaced);
    // The object starts at the pointer, or at the middle of what the view shows.
    TcoP at;
    double x = 0, y = 0;
    if (view->cursorWorldPos(x, y)) {
        at = {x, y};
    } else {
        const TcoRect v = view->visibleWorldRect();
        at = {(v.left + v.right) / 2, (v.top + v.bottom) / 2};
    }
    s->reset();
    s->setPoint(at.x, at.y);
    s->local = at;
    s->target = pending_;
    s->kind = kindPlaceNew;
    s->dispatch();
    placing_ = false;
    if (s->target != pending_) {
        button.setDown(false);
        cancelPlacement();
    }
}

void TvxView::cancelPlacement() {
    if (placing_ || !pending_) return;
    T2obj* obj = std::exchange(pending_, nullptr);
    pendingButton_ = nullptr;
    // A dropped object stays where it was put: only a placement still running is undone.
    if (!placementRunning(*obj)) {
        pendingStep_ = -1;
        return;
    }
    TCSystem* cs = obj->foc();
    if (TSL* s = activeSignal(); s && s->target == obj) s->target = cs ? cs->placeholder.get() : nullptr;
    if (cs && cs->layers->indexOf(obj) >= 0) {
        Tobjs list;
        list.add(obj);
        cs->deleteObjects(list);
    }
    // The step opened for the placement goes, and nothing after it.
    if (vx && vx->history && pendingStep_ >= 0 && vx->history->stepIndex == pendingStep_)
        vx->history->goBackAndDrop(historyObject());
    pendingStep_ = -1;
    if (TfocViewCtl* v = activeViewCtl()) v->repaintAll();
}

// Until an object in focus shows its font, the font controls show the preferred font. A panel
// font that nothing has set yet has no size (its name is the font record's default).
void TvxView::showPreferredFontIfNone() {
    if (fontControls_ && panelFont_->getSize() <= 0 && vx && vx->preferredFont)
        fontControls_->setPanelFont(*vx->preferredFont, 0);
}

void TvxView::placementEnded(T2obj& obj) {
    if (&obj != pending_ || placing_) return;
    // A new text item dropped by the pointer is edited at once, as one made by Insert: once the
    // drop has run to its end, it takes the focus and the caret, so typing goes into it. A new
    // equation stays selected with its placeholder showing, as one made by Insert does: editing
    // its text would hide the placeholder and leave an empty item behind.
    const bool textItem = pendingButton_ && pendingButton_ == buttons_[tbNewTextItem];
    if (textItem && !obj.newlyPlaced) {  // dropped, not taken away
        T2obj* item = &obj;
        QTimer::singleShot(0, this, [this, item] {
            TCSystem* cs = activeContainer();
            TSL* s = activeSignal();
            if (!cs || !cs->layers || cs->layers->indexOf(item) < 0 || !s || item->newlyPlaced) return;
            item->takeFocus(*s);
            item->editQ(*s, false, false);
            if (TfocViewCtl* v = activeViewCtl()) v->repaintAll();
        });
    }
    if (pendingButton_) pendingButton_->setDown(false);
    pending_ = nullptr;
    pendingButton_ = nullptr;
    pendingStep_ = -1;
}

void TvxView::releaseConnectorButton() {
    if (TvxButton* b = buttons_[tbNewConnector]) b->setDown(false);
}

// ---- focus routing -------------------------------------------------------------------------------

TfocViewUser1* TvxView::masterUser() const { return masterView_ ? masterView_->viewUser() : nullptr; }
TfocViewUser1* TvxView::noteUser() const { return noteView_ ? noteView_->viewUser() : nullptr; }

TfocViewCtl* TvxView::activeViewCtl() const {
    if (!masterView_) return nullptr;
    if (!masterView_->hasFocus() && noteDoc_ && (noteView_->hasFocus() || lastActiveView_ == noteView_))
        return noteView_;
    return masterView_;
}

TfocView* TvxView::activeView() const { return activeViewCtl(); }

Tfocus* TvxView::activeDoc() const {
    TfocViewCtl* v = activeViewCtl();
    return v ? dynamic_cast<Tfocus*>(v->shownContainer()) : nullptr;
}

TSL* TvxView::activeSignal() const {
    TfocViewCtl* v = activeViewCtl();
    return v ? v->viewSignal() : nullptr;
}

TCSystem* TvxView::activeContainer() const {
    TfocViewCtl* v = activeViewCtl();
    if (!v) return nullptr;
    TSL* s = v->viewSignal();
    if (auto* d = s ? dynamic_cast<Tdim*>(s->target) : nullptr)
        if (TCSystem* cs = d->foc()) return cs;
    return v->shownContainer();
}

QWidget* TvxView::focusTarget() const {
    if (!masterView_ || masterView_->hasFocus() || !noteDoc_) return masterView_;
    if (noteView_->hasFocus()) return noteView_;
    if (noteAlphaBox_->hasFocus()) return noteAlphaBox_;
    if (lastNoteControl_) return lastNoteControl_;
    return masterView_;
}

TSL* TvxView::focusSignal() const {
    if (auto* v = dynamic_cast<TfocViewCtl*>(focusTarget())) return v->viewSignal();
    if (auto* box = dynamic_cast<TalphaBox*>(focusTarget())) return box->alpha().signal.get();
    return masterView_ ? masterView_->viewSignal() : nullptr;
}

void TvxView::focusActive() {
    QWidget* w = focusTarget();
    if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::OtherFocusReason);
}

void TvxView::viewEntered(TfocViewCtl& view) {
    onActivate();
    keyboardInToolbar_ = false;
    lastActiveView_ = &view;
    lastNoteControl_ = &view;
    if (view.isNote() && !noteDoc_)
        statusBar_->showStatus(QStringLiteral("Please select an object before using the object note."), QString());
    updatePastFuture();
}

void TvxView::onActivate() {
    TvxWindows* windows = TvxWindows::current();
    if (windows) {
        TfocWindow* current = windows->currentWindow();
        if (current && current != this)
            if (auto* other = dynamic_cast<TvxView*>(current); other && other->activeDoc())
                if (TSL* s = other->activeSignal()) {
                    s->clear();
                    s->kind = 338;
                    s->subKind = 2;
                    s->send();
                }
        windows->setCurrent(this);
    }
    active_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<TvxView*>(w); v && v != this) v->active_ = false;
}

void TvxView::repaintPartnerOf(TfocViewCtl& view) {
    TfocViewCtl* partner = &view == masterView_ ? noteView_ : masterView_;
    if (!partner) return;
    if (TCSystem* cs = partner->shownContainer(); cs && cs->layers->changed) partner->repaint();
}

LogFont TvxView::panelLogFont(double zoom) const {
    LogFont f;
    // The panel font's size in points at 96 pixels per inch, 10 points before any is set.
    const double points = panelFont_ && panelFont_->sizePtF() > 0 ? panelFont_->sizePtF() : 10.0;
    f.height = -static_cast<int32_t>(std::lround(points * 96.0 / 72.0 * zoom));
    const std::string name = panelFont_ ? panelFont_->name : std::string("Arial");
    f.faceName = QString::fromStdString(name).left(31).toStdU16String();
    return f;
}

// ---- window events -------------------------------------------------------------------------------

bool TvxView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool plain = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (k->key() == Qt::Key_F4 && plain && (watched == masterView_ || watched == noteView_)) {
            runCommand(cmdMainText);
            return true;
        }
        if (k->key() == Qt::Key_F10 && plain) {
            const bool inDoc = watched == masterView_ || watched == noteView_ || watched == noteAlphaBox_;
            if (inDoc) {
                for (QWidget* w : topPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w == buttons_[tbHelpDoc] || w == buttons_[tbAbout] || w->isHidden() || !w->isEnabled() ||
                        w->focusPolicy() == Qt::NoFocus)
                        continue;
                    w->setFocus(Qt::ShortcutFocusReason);
                    keyboardInToolbar_ = true;
                    break;
                }
            } else {
                focusActive();
            }
            return true;
        }
    }
    if (watched == splitter_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !splitter_->dragging()) {
        mainPanel_->setUpdatesEnabled(false);
        struct Tunlock {
            QWidget& panel;
            ~Tunlock() { panel.setUpdatesEnabled(true); }
        } unlock{*mainPanel_};
        toggleArrangement();
        onSplitterMoved();
        onNoteSplitterMoved();
        return true;
    }
    if (watched == statusBar_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && linksBar_) {
        linksBar_->popupAt(nullptr, 0, linksBar_->height() + statusBar_->height());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TvxView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    onResize();
}

void TvxView::onResize() {
    if (resizing_ || isMinimized()) return;
    struct Tguard {
        TvxView& w;
        ~Tguard() {
            w.resizing_ = false;
            w.lastHeight_ = w.height();
        }
    } guard{*this};
    resizing_ = true;
    relayoutToolbar();
    const int linksHeight = 24, statusHeight = 24;
    const int bottomHeight = linksHeight + statusHeight;
    bottomPanel_->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    linksBar_->setGeometry(0, 0, width(), linksHeight);
    statusBar_->setGeometry(0, linksHeight, width(), statusHeight);
    noteBtn_->move(std::max(0, statusBar_->width() - noteBtn_->width() - 3), linksHeight + 1);
    noteBtn_->raise();
    const int top = topPanel_->height();
    mainPanel_->setGeometry(0, top, width(), std::max(0, height() - top - bottomHeight));
    realignChildren(*mainPanel_);
    if (masterDoc_) {
        TvxViewCfg& cfg = *masterDoc_->viewCfg;
        const bool reapply = cfgPending_ || (lastHeight_ > 0 && !cfg.sideBySide &&
                                             resizeReappliesSplit(sideBySide_, lastHeight_, height()));
        if (reapply) {
            const bool applying = cfg.applying;
            cfg.applying = true;
            // The doc's arrangement is not one the user left: the other keeps its ratio.
            const double keptStacked = stackedRatio_, keptSide = sideRatio_;
            applyArrangement(cfg.sideBySide != 0, cfg.splitRatio);
            (sideBySide_ ? stackedRatio_ : sideRatio_) = sideBySide_ ? keptStacked : keptSide;
            cfg.applying = applying;
            cfgPending_ = false;
        }
    }
    keepMainRatio();
    if (noteLayout_ != noteLayoutUnset) noteSplitter_->setRatio(float(noteRatioForLayout(noteLayout_, noteRatio_)));
    realignChildren(*notePanel_);
}

void TvxView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) onActivate();
    // A window laid out while minimised (started as an icon) gets its layout when it comes back,
    // also when its size stayed the same, and is activated as any window from then on.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        onResize();
    }
}

void TvxView::closeEvent(QCloseEvent* event) {
    // Asked to close while in print preview, the window leaves the preview and stays (unless the
    // program is closing its windows).
    if (preview_ && !(focWindows() && focWindows()->closingWindows())) {
        endPrintPreview();
        event->ignore();
        return;
    }
    // The user's close asks first; the program's own (quitting, a request to end) does not.
    if (event->spontaneous() && !closeQueryAgrees()) {
        event->ignore();
        return;
    }
    event->accept();
    // A closed window of slots 2 to 4 leaves its slot and is freed; hidden only, it would stay
    // made (a help doc's window of some 20 MB each time the help is opened again).
    if (slot() > Tvx::firstWindowSlot && slot() <= Tvx::lastWindowSlot)
        if (TvxWindows* windows = TvxWindows::current()) windows->windowClosed(*this);
}

void TvxView::customEvent(QEvent* event) {
    if (auto* m = dynamic_cast<TviewMessage*>(event); m && m->message() == viewMsgFreeObject) {
        m->takeObject();  // freed here
        return;
    }
    QWidget::customEvent(event);
}

void TvxView::postDeferredFree(std::unique_ptr<TObject> object) {
    QCoreApplication::postEvent(this, new TviewMessage(viewMsgFreeObject, std::move(object)));
}

// ---- split ---------------------------------------------------------------------------------------

void TvxView::applyArrangement(bool sideBySide, double ratio) {
    if (sideBySide != sideBySide_) toggleArrangement();
    setMainRatio(ratio);
}

void TvxView::toggleArrangement() {
    (sideBySide_ ? sideRatio_ : stackedRatio_) = mainRatio_;
    double& noteLeaving = sideBySide_ ? noteRatioSide_ : noteRatioStacked_;
    double& noteEntering = sideBySide_ ? noteRatioStacked_ : noteRatioSide_;
    switchNoteRatios(noteLayout_, noteSplitter_->getRatio(false), noteLeaving, noteEntering);
    sideBySide_ = !sideBySide_;
    const Talign first = sideBySide_ ? Talign::alLeft : Talign::alTop;
    const Talign inner = sideBySide_ ? Talign::alTop : Talign::alLeft;
    setAlign(*masterView_, first);
    setAlign(*splitter_, first);
    splitter_->setAlignKind(first);
    setAlign(*noteView_, inner);
    setAlign(*noteSplitter_, inner);
    noteSplitter_->setAlignKind(inner);
    if (sideBySide_)
        splitter_->resize(TvxSplitter::barSize, splitter_->height());
    else
        splitter_->resize(splitter_->width(), TvxSplitter::barSize);
    for (TbaseSplitter* bar : {static_cast<TbaseSplitter*>(splitter_), static_cast<TbaseSplitter*>(noteSplitter_)})
        bar->setCursor(alignOf(*bar) == Talign::alLeft ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    realignChildren(*mainPanel_);
    setMainRatio(sideBySide_ ? sideRatio_ : stackedRatio_);
    if (noteLayout_ != noteLayoutUnset) {
        noteRatio_ = noteEntering;
        noteSplitter_->setRatio(float(noteRatioForLayout(noteLayout_, noteRatio_)));
        realignChildren(*notePanel_);
    }
}

void TvxView::onSplitterMoved() {
    mainRatio_ = splitter_->getRatio(false);
    if (masterDoc_ && !masterDoc_->viewCfg->applying) {
        masterDoc_->viewCfg->sideBySide = sideBySide_ ? 1 : 0;
        masterDoc_->viewCfg->splitRatio = float(mainRatio_);
    }
    for (TfocViewCtl* v : {masterView_, noteView_})
        if (TfocViewUser1* u = v->viewUser()) u->afterRangeChange();
    masterView_->update();
    if (noteDoc_) noteView_->update();
}

void TvxView::onNoteSplitterMoved() {
    if (TfocViewUser1* u = noteView_->viewUser()) u->afterRangeChange();
    if (noteDoc_ && !noteDoc_->viewCfg->applying) {
        TvxViewCfg& cfg = *noteDoc_->viewCfg;
        const float ratio = noteSplitter_->getSaveRatio();
        if (cfg.sideBySide != (sideBySide_ ? 1 : 0) || std::fabs(cfg.splitRatio - ratio) > 1e-4f) {
            cfg.sideBySide = sideBySide_ ? 1 : 0;
            cfg.splitRatio = ratio;
            noteDoc_->markChanged();
        }
    }
    if (noteDoc_) noteView_->update();
}

void TvxView::setMainRatio(double ratio) {
    splitter_->setRatio(float(ratio));
    realignChildren(*mainPanel_);
    realignChildren(*notePanel_);
    mainRatio_ = ratio;
}

void TvxView::keepMainRatio() {
    const double now = splitter_->getRatio(false);
    const double kept = keptMainRatio(mainRatio_, now);
    if (std::fabs(kept - now) > 1e-6) {
        splitter_->setRatio(float(kept));
        realignChildren(*mainPanel_);
    }
}

void TvxView::setNoteLayout(double ratio) {
    mainRatio_ = clampMainRatio(mainRatio_);
    applyNoteLayout(ratio);
}

void TvxView::applyNoteLayout(double ratio) {
    noteRatio_ = ratio;
    noteLayout_ = noteLayoutOfRatio(ratio);
    noteSplitter_->setRatio(float(ratio));
    realignChildren(*notePanel_);
    updateNoteBtnCaption();
}

void TvxView::chooseNotePaneLayout(int32_t objectCount, bool noteEmpty) {
    // Until a layout is chosen the pane shows canvas and text, as the window started.
    if (!noteLayoutChosen_) return;
    const int32_t chosen = noteLayoutOfRatio(chosenNoteRatio_);
    const bool hidesObjects = chosen == noteTextOnly && objectCount > 0;
    const bool hidesText = chosen == noteCanvasOnly && !noteEmpty;
    // The main split stays as it is: a collapsed note panel stays collapsed.
    applyNoteLayout(hidesObjects || hidesText ? 0.8 : chosenNoteRatio_);
}

void TvxView::updateNoteBtnCaption() {
    const std::string caption = noteButtonCaption(noteLayout_);
    if (!caption.empty()) noteBtn_->setText(QString::fromStdString(caption));
}

QString TvxView::noteButtonText() const { return noteBtn_->text(); }

// ---- menus ---------------------------------------------------------------------------------------

TwindowMenuState TvxView::menuState() const {
    TwindowMenuState s;
    s.mode = windowMode();
    s.slot = slotNo_;
    s.targetSlot = targetSlotNo_;
    s.helpWindow = isHelpWindow();
    s.hasDoc = activeDoc() != nullptr;
    s.standalone = masterDoc_ && masterDoc_->isStandalone();
    s.noteLayout = noteLayout_;
    // The library's kind is the installation's integration type: 0 a home base, 1 a partial base.
    if (vx && vx->integrationType <= 1) s.libraryKind = static_cast<uint8_t>(vx->integrationType + 1);
    return s;
}

void TvxView::buildMenu(TvxPopModel& menu, int32_t which) const {
    const TwindowMenuState s = menuState();
    if (which == menuMain) buildMainMenu(menu, s);
    if (which == menuDocs) buildDocsMenu(menu, s);
    if (which == menuNote) buildNoteMenu(menu, s);
}

void TvxView::openMenu(int32_t which, QWidget* under) {
    openPop_ = std::make_unique<TwindowPop>(*this);
    buildMenu(*openPop_, which);
    openPop_->popUp(under, 0, under->height() - 1);
}

bool TvxView::menuCommand(int32_t command) {
    using namespace windowCmd;
    switch (command) {
        case noteTextCmd:
        case noteCanvasCmd:
        case noteBothCmd:
            noteLayoutChosen_ = true;
            chosenNoteRatio_ = command == noteTextCmd ? 0 : command == noteCanvasCmd ? 1 : 0.8;
            setNoteLayout(chosenNoteRatio_);
            return true;
        case window1:
        case window1 + 1:
        case window1 + 2:
            if (mode_ == 1 && !isHelpWindow()) moveDocToSlot(command - window1 + 1);
            return true;
        case targetWindow1:
        case targetWindow1 + 1:
        case targetWindow1 + 2: targetSlotNo_ = command - targetWindow1 + 1; return true;
        case closeProgram:
            // As the window's close button does: the "End?" question first.
            if (slotNo_ == 1 && closeQueryAgrees()) close();
            return true;
        case printPreview: beginPrintPreview(); return true;
        case topDoc: showTopDoc(); focusActive(); return true;
        case termDoc: showTermDoc(); focusActive(); return true;
        case windowCmd::becomeTermDoc: becomeTermDoc(); focusActive(); return true;
        default: break;
    }
    const bool taken = runCommand(command);
    focusActive();
    return taken;
}

// ---- print preview --------------------------------------------------------------------------------

namespace {

// The other doc windows of the slots.
std::vector<TvxView*> otherSlotWindows(const TvxView& self) {
    std::vector<TvxView*> others;
    TfocWindows* windows = focWindows();
    for (int32_t i = 0; windows && i < windows->windowCount(); ++i)
        if (auto* w = dynamic_cast<TvxView*>(windows->windowAt(i)); w && w != &self && w->hasSlot()) others.push_back(w);
    return others;
}

}  // namespace

void TvxView::beginPrintPreview() {
    if (!vx) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printer = vx->printerAvailable();
    QApplication::restoreOverrideCursor();
    if (!printer) {
        vx->frame().showInformation("Computer has no installed printer");
        return;
    }
    // The preview shows the doc of the active view in that view.
    TfocViewCtl* view = activeViewCtl();
    Tfocus* doc = activeDoc();
    if (!view || !doc || preview_) return;
    if (TfocWindows* windows = focWindows())
        for (int32_t i = 0; i < windows->windowCount(); ++i)
            if (auto* w = dynamic_cast<TvxView*>(windows->windowAt(i)); w && w->inPrintPreview()) return;
    if (hasSlot())
        for (TvxView* w : otherSlotWindows(*this)) {
            w->setEnabled(false);
            if (w->slot() > 1 && !w->isModal()) w->showMinimized();
        }
    noteAlphaBox_->setEnabled(false);
    if (view == masterView_)
        noteView_->setEnabled(false);
    else
        masterView_->setEnabled(false);
    for (QWidget* w : topPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) {
            printHidden_.push_back(w);
            w->hide();
        }
    previewDoc_ = std::make_unique<TfocusPrintDoc>(*doc);
    preview_ = new TprintPreviewBar(*previewDoc_, topPanel_);
    preview_->repaintView = [view] { view->update(); };
    preview_->closePreview = [this] { endPrintPreview(); };
    preview_->setZoomPanel(makeZoomPanel(*preview_));
    preview_->zoomDialog = [this] { runCommand(cmdZoomDialog); };
    preview_->bringIntoView = [view](const TcoRect& page) {
        TcoP topLeft;
        if (previewScrollPoint(view->visibleWorldRect(), page, topLeft))
            view->scrollToDocPoint(true, topLeft.x, topLeft.y);
    };
    preview_->show();
    relayoutToolbar();
    onResize();
    preview_->rebuildPages();
}

void TvxView::endPrintPreview() {
    if (!preview_) return;
    if (vx) {
        vx->pageCells.clear();
        vx->currentCell = -1;
        vx->printDoc = nullptr;
    }
    for (QWidget* w : {static_cast<QWidget*>(masterView_), static_cast<QWidget*>(noteView_), noteAlphaBox_})
        if (!w->isEnabled()) w->setEnabled(true);
    // The close button may be handling its click: the bar goes once the event is done.
    preview_->hide();
    preview_->repaintView = nullptr;
    preview_->closePreview = nullptr;
    preview_->bringIntoView = nullptr;
    preview_->marginsDialog = nullptr;
    preview_->zoomDialog = nullptr;
    preview_->deleteLater();
    preview_ = nullptr;
    for (QWidget* w : printHidden_) w->show();
    printHidden_.clear();
    relayoutToolbar();
    onResize();
    masterView_->update();
    noteView_->update();
    if (hasSlot())
        for (TvxView* w : otherSlotWindows(*this)) w->setEnabled(true);
    // previewDoc_ stays until the next preview: the bar freed later still refers to it.
}

// ---- TfocWindow ----------------------------------------------------------------------------------

std::string TvxView::docName() const { return masterDoc_ ? masterDoc_->id : std::string(); }

void TvxView::setMasterDoc(Tfocus* doc) {
    // The main window is the doc history's window.
    if (slotNo_ == 1 && vx && vx->history && !vx->history->host) {
        if (!historyHost_) historyHost_ = std::make_unique<TwindowHistoryHost>(*this);
        vx->history->host = historyHost_.get();
    }
    if (masterDoc_ && masterDoc_ != doc) pushHistory(masterDoc_->id);
    commitGateEdit();  // the edit belongs to the doc that is left
    masterDoc_ = doc;
    pending_ = nullptr;
    showPreferredFontIfNone();
    if (TfocViewUser1* u = masterUser()) u->setShown(doc);
    showGateRow();
    cfgPending_ = true;
    if (doc) {
        setToolbarShown(!(doc->viewCfg->switches & TvxViewCfg::swFromDoc));
        if (isVisible()) onResize();
    }
    showLinks(doc);
    updateSlideDocButton();
}

void TvxView::setNoteDoc(Tfocus* doc) {
    noteDoc_ = doc;
    if (TfocViewUser1* u = noteUser()) u->setShown(doc);
}

TfocView* TvxView::masterView() const { return masterView_; }
TfocView* TvxView::noteView() const { return noteView_; }

void TvxView::setCaption(const std::u16string& caption) {
    const QString title = QString::fromStdU16String(caption);
    setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName()
                                   : title + QStringLiteral(" - ") + QApplication::applicationDisplayName());
}

void TvxView::forgetViewState() {
    if (!vx || !vx->restorePositions()) setCaption({});
}

void TvxView::resetSignal() {
    if (TSL* s = masterView_->viewSignal()) {
        s->reset();
        s->target = nullptr;
    }
}

void TvxView::setSignalContainer(TObject* container) {
    if (TSL* s = masterView_->viewSignal()) s->container = container;
}

TRect TvxView::bounds() const {
    const QRect g = frameGeometry();
    return TRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

void TvxView::bringToFront() {
    raise();
    activateWindow();
}

void TvxView::takeFocus() {
    if (closing_ || (vx && vx->stopping)) return;
    activateWindow();
    focusActive();
}

void TvxView::showOver(TfocWindow* owner) {
    (void)owner;
    show();
}

void TvxView::beginClose(const std::string& reason) {
    struct Tguard {
        bool& flag;
        ~Tguard() { flag = false; }
    } guard{closing_};
    closing_ = true;
    if (Tfocus* d = masterDoc_) {
        d->leaveView();
        if (TdocLibrary* lib = TdocLibrary::current()) lib->releaseDoc(d, false);
    }
    setWindowTitle(QString::fromStdString(reason));
}

void TvxView::showLinks(Tfocus* doc, bool focus) {
    if (!doc && !linksBar_->doc()) return;
    linksBar_->showDoc(doc);
    if (focus && doc) linksBar_->setFocus(Qt::OtherFocusReason);
}

void TvxView::refreshLinksBar() { linksBar_->showDoc(masterDoc_); }

// ---- the note window and the note pane ------------------------------------------------------------

TfocEmbDocDlg* TvxView::shownNoteWindow() const {
    return shownMainTextEditor(this);
}

bool TvxView::noteWindowOpen() const { return shownNoteWindow() != nullptr; }

void TvxView::closeNoteWindow() {
    // Its close stores the text into its doc and saves the doc.
    if (TfocEmbDocDlg* dlg = shownNoteWindow()) dlg->close();
}

void TvxView::takeNoteFromWindow() {
    if (TfocEmbDocDlg* dlg = shownNoteWindow()) dlg->saveText();
}

TnoteAlphaBox* TvxView::noteBox() const { return static_cast<TnoteAlphaBox*>(noteAlphaBox_); }

TnoteEditor* TvxView::noteEditor() const { return noteBox(); }

bool TvxView::noteEditorChanged() const { return noteBox() && noteBox()->document()->isModified(); }

void TvxView::refreshNotePane() {
    TnoteAlphaBox* box = noteBox();
    if (!box) return;
    // Without a note doc there is nothing the box could write into.
    box->setReadOnly(!noteDoc_ || noteDoc_->isReadOnly());
    box->viewport()->update();
    noteView_->invalidate();
}

// ---- status --------------------------------------------------------------------------------------

void TvxView::showStatus(const std::u16string& text, Tcolor32 color, int32_t id) {
    // Colour 0 is no swatch; a colour comes as ARGB.
    statusBar_->setStatus(QString::fromStdU16String(text), QString(), id, color ? argbToColor(color) : clNone);
}

void TvxView::clearStatus() { statusBar_->clearStatus(); }

void TvxView::clearStatusOf(int32_t id) { statusBar_->clearStatusOf(id); }

std::function<void(int32_t)> TvxView::historyStep(int32_t direction) {
    TvxButton* b = buttons_[direction < 0 ? tbPast : tbFuture];
    if (!b || !b->isEnabled()) return {};
    return [this](int32_t d) {
        if (auto* s = dynamic_cast<TfocViewSL*>(focusSignal())) d < 0 ? s->goIntoPast() : s->goIntoFuture();
    };
}

// ---- TwindowControls ---------------------------------------------------------------------------

void TvxView::setPanelFont(const TvxFont& font) { setPanelFont(font, 0); }
void TvxView::setPanelFont(const TvxFont& font, uint8_t state) {
    if (fontControls_) fontControls_->setPanelFont(font, state);
    else font.assignTo(*panelFont_);
}
void TvxView::showTextFont(const TtextPart& text) {
    if (const TvxFont* font = text.shownFont()) setPanelFont(*font, 0);
}

void TvxView::showEmbDocDialog() { runCommand(cmdMainText); }
void TvxView::showTickButton(bool down) {
    if (TvxButton* b = buttons_[tbTick]) b->setDown(down);
}
bool TvxView::stepFontSize(TSL& signal, bool up) {
    return fontControls_ && fontControls_->fontKeyToSignal(up ? u'+' : u'-', signal);
}
void TvxView::showInfoLabel(Tcolor32 color, const std::u16string& text) { showStatus(text, color, 0); }

}  // namespace trevix
