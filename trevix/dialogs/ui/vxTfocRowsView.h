// "Doc Library": the modal browser of the documents index. It paints one page of rows at a time
// (link access, gate and mark columns, then the label), pages through the chosen view with a
// scroll bar and the keys, searches labels, whole docs or gate and special-doc names stepwise or
// collecting, and offers the row commands through its popup.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/core/vxFocRows.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxPop.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace trevix {

class TfocRowsView;

// The surface the rows are painted on.
class TfocPagePanel : public QWidget {
public:
    explicit TfocPagePanel(TfocRowsView& view, QWidget* parent) : QWidget(parent), view_(view) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TfocRowsView& view_;
};

class TfocRowPop : public TvxPop {
public:
    enum : int32_t {
        cmdGoToDoc = 34,
        cmdCopyItem = 35,
        cmdDelete = 36,
        cmdBecomeTopDoc = 306,
        cmdChangeDomain = 342,
        cmdSelect = 350,
        cmdGoToGateDoc = 553
    };
    explicit TfocRowPop(TfocRowsView& owner) : owner_(owner) {}
    // The items for a row, in menu order.
    void rebuild(const TfocRow& row, bool selected);

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    TfocRowsView& owner_;
};

class TfocRowsView : public TvxDlg {
public:
    // View modes: all docs or one domain, selected docs, docs without link access, results of the
    // last collecting search.
    enum : uint8_t { modeDomain = 0, modeSelection = 1, modeLinkless = 2, modeFound = 4 };
    enum : uint8_t { searchDownStepwise = 0, searchDownCollecting = 1, searchUpStepwise = 2 };

    TfocRowsView(TfocRowsFile& index, uint8_t mode, int32_t domain, QWidget* parent = nullptr);
    ~TfocRowsView() override;

    // ---- what the view asks of the user and the library; replaced where no dialog may show
    // An integer from the input dialog; false when cancelled.
    static std::function<bool(const std::string& caption, int32_t min, int32_t max, int32_t start, int32_t& value)>
        askInteger;
    // A Yes/No or OK/Cancel question; true for Yes or OK.
    static std::function<bool(const std::string& text)> askQuestion;
    // Loads the doc of a library path, lets change change it, saves it; false when it cannot be had.
    static std::function<bool(const std::string& path, const std::function<void(Tfocus&)>& change)> changeDoc;
    // Whether the doc file of a library path exists.
    static std::function<bool(const std::string& path)> docFileExists;
    // Puts items linking to the docs (id, label) on the object clipboard: one linking item for one
    // doc, else an item of layout 0 holding one linking item per doc.
    static std::function<void(const std::vector<std::pair<std::string, std::u16string>>& docs)> copyLinkItems;
    // Opens an N-line file in the N-line dialog.
    static std::function<void(const std::string& path)> openNLine;
    // The N-line file chooser in the N-line folder; empty when cancelled.
    static std::function<std::string()> chooseNLineFile;

    // What the program keeps of the list between showings: its placement and the view.
    struct Tremembered {
        TformPlacement placement{};
        uint8_t mode = modeDomain;
        int32_t domain = -1;
    };
    static Tremembered& remembered();

    // ---- state
    std::string result;  // the library path of the doc opened from the view
    // "Go to Doc" on a gate doc: the window follows the gate to what it stands for ("Go to
    // Gate-Doc" shows the gate doc itself).
    bool followGate = false;
    int32_t pageSize() const { return pageSize_; }
    int32_t rowHeight() const { return rowHeight_; }
    int32_t cursor() const { return cursor_; }
    const std::vector<std::unique_ptr<TfocRow>>& page() const { return page_; }
    // The ordinal of the first row of the page in the view.
    int32_t firstOrdinal() const { return firstOrdinal_; }
    bool searching() const { return searching_; }

    // ---- controls
    QComboBox* cursorModeCBox = nullptr;
    QLabel* captionLabel = nullptr;
    QLabel* searchStateLabel = nullptr;
    TfocPagePanel* pagePanel = nullptr;
    QScrollBar* scrollBar = nullptr;
    QLineEdit* searchEdit = nullptr;
    TvxHelpBtn* searchHelpBtn = nullptr;
    TvxHelpBtn* cursorHelpBtn = nullptr;
    QComboBox* searchContentCBox = nullptr;
    QComboBox* searchModeCBox = nullptr;
    QPushButton* searchBtn = nullptr;
    QPushButton* searchStopBtn = nullptr;
    QPushButton* searchResultBtn = nullptr;
    QPushButton* closeBtn = nullptr;
    QWidget* selPanel = nullptr;
    QPushButton* selUnSelBtn = nullptr;
    QPushButton* selDomainBtn = nullptr;
    QPushButton* addNLineBtn = nullptr;
    QPushButton* selCopyBtn = nullptr;
    QPushButton* crSelNLineBtn = nullptr;
    QGroupBox* domainGrpBox = nullptr;
    QPushButton* dnChangeBtn = nullptr;
    QPushButton* dnDelBtn = nullptr;
    QWidget* helpPanel = nullptr;
    QPushButton* delHelpBtn = nullptr;
    QPushButton* restoreHelpBtn = nullptr;
    QWidget* rplcPanel = nullptr;
    QPushButton* rplcDelBtn = nullptr;
    QPushButton* crSearchNLineBtn = nullptr;

    // ---- moving through the view
    void rowDown();
    void rowUp();
    void pageDown();
    void pageUp();
    // The page starting at the ordinal (clamped to the view).
    void scrollToOrdinal(int32_t ordinal);
    void highlight(int32_t row);
    // Rebuilds the view selector and shows the view of the item.
    void chooseView(int item);
    void refill(int32_t startOrdinal);
    // Searches with the texts and modes of the search controls.
    void startSearch();
    void stopSearch();
    void popupAt(int32_t row, const QPoint& at);
    void runRowCommand(int32_t command);
    // "Change domain" of the domain shown, or of the selected docs.
    void changeWholeDomain(bool selection = false);
    void unselectAll();
    // "Create N-Line": the selected or found docs, in view order, as "tempSelection.nl" or
    // "tempSearch.nl", opened in the N-line dialog.
    void createNLine(bool fromSearch);
    // "Add from N-Line": the docs a chosen N-line links to become selected.
    void addFromNLine();
    // The doc ids of the shown view, in view order.
    std::vector<std::string> viewIds();
    // The same with the docs' labels.
    std::vector<std::pair<std::string, std::u16string>> viewRows();
    void deleteHelp();
    void restoreHelp();

    void paintPage(QPainter& p);
    void pageClicked(const QPoint& pos, bool right);
    // A double click on a row goes to its doc.
    void pageDoubleClicked(const QPoint& pos);
    void pageWheel(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Closing drops the rows of docs found missing meanwhile; refused while a search runs.
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void fillSelector();
    int32_t viewCount();
    void syncScrollBar();
    void loadPage();
    std::unique_ptr<TfocSearch> makeSearch();
    void setSearchControlsEnabled(bool on);
    void afterDomainChange(int32_t oldDomain, int32_t newDomain);
    void markStale(const TfocRow& row);
    // Refills at the neighbour of the highlighted row after it left the view.
    void refillAtNeighbour();
    void showHelpDomain();

    TfocRowsFile& index_;
    uint8_t initialMode_;
    int32_t initialDomain_;
    uint8_t mode_ = modeDomain;
    int32_t domain_ = -1;
    std::vector<std::unique_ptr<TfocRow>> page_;
    int32_t pageSize_ = 1;
    int32_t rowHeight_ = 16;
    int32_t margin_ = 1;
    int32_t cursor_ = -1;
    int32_t firstOrdinal_ = 0;
    int32_t lastFound_ = -1;  // slot of the row a stepwise search found last
    bool searching_ = false;
    bool keyHandled_ = false;
    int wheelNotches_ = 0;
    bool laidOut_ = false;
    std::unique_ptr<TfocRowPop> pop_;
    std::vector<std::pair<int32_t, std::string>> stale_;  // slot and id of rows whose doc is missing
};

// Opens the view modally over parent; the library path of the doc opened from it, or "", and
// whether the window is to follow that gate doc to its target.
std::string showDocList(TfocRowsFile& index, uint8_t mode, int32_t domain, QWidget* parent, bool& followGate);

}  // namespace trevix
