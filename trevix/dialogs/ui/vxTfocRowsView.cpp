#include "trevix/dialogs/ui/vxTfocRowsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/dialogs/ui/vxIntInputDlg.h"
#include "trevix/dialogs/ui/vxNLinesDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxFocLink.h"

namespace trevix {

namespace {

constexpr int32_t docListSearchHelp = 30;
constexpr const char* docListCaption = "Doc Library   (sorted: recent views on top)";

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str()); }

uint8_t walkModeOf(uint8_t viewMode) {
    switch (viewMode) {
        case TfocRowsView::modeSelection: return fwmGates;  // the index keeps the selected flag there
        case TfocRowsView::modeLinkless: return fwmNoLinkAccess;
        case TfocRowsView::modeFound: return fwmSelected;
        default: return fwmDomain;
    }
}

// The library paths of the index's file names ("<id>.fc").
// A stored label without the blanks that pad it.
std::u16string docListLabel(const TUnicodeCharArray& title) {
    std::u16string s = unicodeCharsToWide(title);
    while (!s.empty() && (s.back() == u' ' || s.back() == 0)) s.pop_back();
    return s;
}

std::vector<std::string> docPathsOf(const std::vector<std::string>& fileNames) {
    std::vector<std::string> paths;
    if (!vx) return paths;
    for (const std::string& name : fileNames)
        if (name.size() > 3) paths.push_back(vx->libDocPath(name.substr(0, name.size() - 3)));
    return paths;
}

// Restores the cursor shape on every way out of a long walk.
struct TwaitCursor {
    TwaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TwaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- what the view asks of the user and the library ----------------------------------------------

std::function<bool(const std::string&, int32_t, int32_t, int32_t, int32_t&)> TfocRowsView::askInteger =
    [](const std::string& caption, int32_t min, int32_t max, int32_t start, int32_t& value) {
        value = start;
        return askIntegerInput(caption, min, max, value, QApplication::activeWindow());
    };

std::function<bool(const std::string&)> TfocRowsView::askQuestion = [](const std::string& text) {
    return QMessageBox::question(QApplication::activeWindow(), "Confirm", qs(text)) == QMessageBox::Yes;
};

std::function<bool(const std::string&, const std::function<void(Tfocus&)>&)> TfocRowsView::changeDoc =
    [](const std::string& path, const std::function<void(Tfocus&)>& change) {
        TdocLibrary* library = TdocLibrary::current();
        if (!library) return false;
        bool notCached = false;
        Tfocus* doc = library->getDocEx(path, false, notCached);
        if (!doc) return false;
        change(*doc);
        doc->changed = true;
        doc->save();
        if (notCached) library->releaseDoc(doc, false);
        return true;
    };

std::function<bool(const std::string&)> TfocRowsView::docFileExists = [](const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
};

std::function<void(const std::vector<std::pair<std::string, std::u16string>>&)> TfocRowsView::copyLinkItems =
    [](const std::vector<std::pair<std::string, std::u16string>>& docs) {
        // The items are made in a scratch doc and copied from there as any copied objects are.
        Tfocus scratch;
        scratch.initNew(nullptr, {});
        auto linking = [&scratch](const std::pair<std::string, std::u16string>& doc) {
            Tbitem* item = Tbitem::createWithWideText(doc.second, nullptr, false).release();
            scratch.addObject(item);
            item->linkPart = makePart(TpartKind::link, item);
            if (auto* link = dynamic_cast<TnFocLink*>(item->linkPart.get())) link->setDocTarget(doc.first, true);
            return item;
        };
        if (docs.size() == 1) {
            linking(docs.front())->copyToClipboard();
            return;
        }
        Tbitem* holder = Tbitem::createWithTextAndLayout(std::string(), 0).release();
        scratch.addObject(holder);
        T2obj* after = nullptr;
        for (const auto& doc : docs) {
            Tbitem* item = linking(doc);
            item->joinTree(holder, after);
            after = item;
        }
        holder->copyPartToClipboard(0);
    };

std::function<void(const std::string&)> TfocRowsView::openNLine = [](const std::string& path) {
    if (docLaunchers().openNLine) docLaunchers().openNLine(path);
};

std::function<std::string()> TfocRowsView::chooseNLineFile = [] {
    if (!vx) return std::string();
    TNLinesDlg dlg(QApplication::activeWindow());
    dlg.init(vx->nLinesDir(), {}, false);
    if (dlg.showModal() != 1 || dlg.selectedName.empty()) return std::string();
    return dlg.folder + dlg.selectedName;
};

// ---- the page surface ----------------------------------------------------------------------------

void TfocPagePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    view_.paintPage(p);
}

void TfocPagePanel::mousePressEvent(QMouseEvent* event) {
    view_.pageClicked(event->position().toPoint(), event->button() == Qt::RightButton);
}

void TfocPagePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) view_.pageDoubleClicked(event->position().toPoint());
}

void TfocPagePanel::wheelEvent(QWheelEvent* event) {
    view_.pageWheel(event->angleDelta().y());
    event->accept();
}

// ---- the row popup --------------------------------------------------------------------------------

void TfocRowPop::rebuild(const TfocRow& row, bool selected) {
    if (menu()) return;
    const TColor back = argbToColor(themeWhite);
    if (row.editMode == femPlaceholder) addItem(nullptr, "Go to Gate-Doc", cmdGoToGateDoc, back);
    addItemShortcut(nullptr, "Go to Doc", "F2", cmdGoToDoc, back);
    addSeparator(nullptr, back);
    addItemShortcut(nullptr, "Copy Item", "C", cmdCopyItem, back);
    addItemShortcut(nullptr, selected ? "Unselect" : "Select", "S", cmdSelect, back);
    if (row.editMode != femPlaceholder) addItem(nullptr, "Become Top-Doc", cmdBecomeTopDoc, back);
    addItem(nullptr, "Change Doc domain", cmdChangeDomain, back);
    addSeparator(nullptr, back);
    addItem(nullptr, row.editMode == femPlaceholder ? "Delete Gate-Doc" : "Delete Doc", cmdDelete, back);
}

void TfocRowPop::doCommand(TvxMenuItem* item) { owner_.runRowCommand(item->tag); }

// ---- setting up ------------------------------------------------------------------------------------

TfocRowsView::TfocRowsView(TfocRowsFile& index, uint8_t mode, int32_t domain, QWidget* parent)
    : TvxDlg(parent), index_(index), initialMode_(mode), initialDomain_(domain) {
    setWindowTitle(docListCaption);
    index_.onStep = nullptr;
    cursorModeCBox = new QComboBox(this);
    cursorModeCBox->setMaxVisibleItems(14);
    captionLabel = new QLabel(this);
    searchStateLabel = new QLabel(this);
    pagePanel = new TfocPagePanel(*this, this);
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setFocusPolicy(Qt::StrongFocus);
    scrollBar->installEventFilter(this);
    searchEdit = new QLineEdit(this);
    searchEdit->installEventFilter(this);
    searchHelpBtn = new TvxHelpBtn(this);
    searchHelpBtn->setHelpTitle(docListCaption);
    searchHelpBtn->addHelpText(docListSearchHelp);
    cursorHelpBtn = new TvxHelpBtn(this);
    searchContentCBox = new QComboBox(this);
    searchContentCBox->addItems({"Label", "Whole doc", "Gate / Special-doc name"});
    searchModeCBox = new QComboBox(this);
    searchModeCBox->addItems({"Down-search,   stepwise", "Down-search,    collecting", "Up-search,        stepwise"});
    searchBtn = new QPushButton("Start search", this);
    searchStopBtn = new QPushButton("Stop", this);
    searchResultBtn = new QPushButton("Show result", this);
    closeBtn = new QPushButton("Close", this);
    selPanel = new QWidget(this);
    selUnSelBtn = new QPushButton("Unselect all", selPanel);
    selDomainBtn = new QPushButton("Change domain of selected docs", selPanel);
    addNLineBtn = new QPushButton("Add from N-Line", selPanel);
    selCopyBtn = new QPushButton("Copy items", selPanel);
    crSelNLineBtn = new QPushButton("Create N-Line", selPanel);
    selPanel->hide();
    domainGrpBox = new QGroupBox("Apply to domain:", this);
    dnChangeBtn = new QPushButton("Change domain", domainGrpBox);
    dnDelBtn = new QPushButton("Delete all", domainGrpBox);
    helpPanel = new QWidget(this);
    delHelpBtn = new QPushButton("Delete help", helpPanel);
    restoreHelpBtn = new QPushButton("Restore help", helpPanel);
    helpPanel->hide();
    rplcPanel = new QWidget(this);
    rplcDelBtn = new QPushButton("Delete replaced docs", rplcPanel);
    crSearchNLineBtn = new QPushButton("Create N-Line", this);
    searchStopBtn->hide();
    searchResultBtn->hide();
    domainGrpBox->hide();
    rplcPanel->hide();
    crSearchNLineBtn->hide();

    connect(cursorModeCBox, &QComboBox::activated, this, [this](int i) { chooseView(i); });
    connect(scrollBar, &QScrollBar::actionTriggered, this, [this](int) {
        if (!searching_) scrollToOrdinal(scrollBar->sliderPosition());
    });
    connect(searchBtn, &QPushButton::clicked, this, [this] { startSearch(); });
    connect(searchStopBtn, &QPushButton::clicked, this, [this] { stopSearch(); });
    connect(searchResultBtn, &QPushButton::clicked, this, [this] { chooseView(cursorModeCBox->count() - 1); });
    connect(searchEdit, &QLineEdit::textEdited, this, [this] { lastFound_ = -1; });
    connect(closeBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(dnChangeBtn, &QPushButton::clicked, this, [this] { changeWholeDomain(); });
    connect(selUnSelBtn, &QPushButton::clicked, this, [this] { unselectAll(); });
    connect(selDomainBtn, &QPushButton::clicked, this, [this] { changeWholeDomain(true); });
    connect(addNLineBtn, &QPushButton::clicked, this, [this] { addFromNLine(); });
    connect(selCopyBtn, &QPushButton::clicked, this, [this] {
        const auto rows = viewRows();
        if (!rows.empty() && copyLinkItems) copyLinkItems(rows);
    });
    connect(crSelNLineBtn, &QPushButton::clicked, this, [this] { createNLine(false); });
    connect(crSearchNLineBtn, &QPushButton::clicked, this, [this] { createNLine(true); });
    connect(delHelpBtn, &QPushButton::clicked, this, [this] { deleteHelp(); });
    connect(restoreHelpBtn, &QPushButton::clicked, this, [this] { restoreHelp(); });
    connect(dnDelBtn, &QPushButton::clicked, this, [this] {
        const std::string q = "ALL Docs of the domain will be deleted.\r\nDo you really want the deletion ?";
        if (!askQuestion(q) || !askQuestion(q)) return;
        TdocLibrary* library = TdocLibrary::current();
        if (!library) return;
        TwaitCursor wait;
        for (const std::string& path : docPathsOf(index_.domainFileNames(domain_))) library->deleteDoc(path, false);
        chooseView(0);
    });
    connect(rplcDelBtn, &QPushButton::clicked, this, [this] {
        if (!askQuestion("Delete all replaced Docs ?")) return;
        TdocLibrary* library = TdocLibrary::current();
        if (!library) return;
        TwaitCursor wait;
        for (const std::string& path : docPathsOf(index_.domainFileNames(TfocRowsFile::replacedDomain)))
            library->deleteDoc(path, false);
        chooseView(0);
    });
    resize(640, 480);
}

TfocRowsView::~TfocRowsView() { index_.onStep = nullptr; }

// ---- layout ----------------------------------------------------------------------------------------

void TfocRowsView::resizeEvent(QResizeEvent* event) {
    TvxDlg::resizeEvent(event);
    if (width() <= 400 && height() <= 300) return;
    layoutControls();
    if (cursorModeCBox->count() == 0) {
        fillSelector();
        int item = 0;
        if (initialMode_ == modeSelection)
            item = cursorModeCBox->findText("Selection");
        else if (initialMode_ == modeLinkless)
            item = cursorModeCBox->findText("Linkless");
        else if (initialMode_ == modeFound)
            item = cursorModeCBox->count() - 1;
        else if (initialDomain_ != -1)
            item = std::max(0, cursorModeCBox->findData(initialDomain_));
        chooseView(std::max(item, 0));
    } else {
        refill(firstOrdinal_);
    }
}

void TfocRowsView::layoutControls() {
    laidOut_ = true;
    const int w = width();
    const int h = height();
    const int selH = cursorModeCBox->sizeHint().height();
    cursorModeCBox->setGeometry(10, 10, 260, selH);
    const int panelX = cursorModeCBox->geometry().right() + 1 + 20;
    for (QWidget* panel :
         {selPanel, static_cast<QWidget*>(domainGrpBox), rplcPanel, static_cast<QWidget*>(crSearchNLineBtn), helpPanel})
        panel->move(panelX, 10);
    delHelpBtn->setGeometry(0, 0, 110, selH);
    restoreHelpBtn->setGeometry(115, 0, 110, selH);
    helpPanel->resize(225, selH);
    selUnSelBtn->setGeometry(0, 0, 120, selH);
    selDomainBtn->setGeometry(125, 0, 220, selH);
    addNLineBtn->setGeometry(350, 0, 120, selH);
    crSelNLineBtn->setGeometry(475, 0, 110, selH);
    selCopyBtn->setGeometry(590, 0, 100, selH);
    selPanel->resize(690, selH);
    domainGrpBox->resize(260, 2 * selH + 10);
    dnChangeBtn->setGeometry(8, selH, 120, selH);
    dnDelBtn->setGeometry(132, selH, 120, selH);
    rplcDelBtn->setGeometry(0, 0, 180, selH);
    rplcPanel->resize(180, selH);
    crSearchNLineBtn->resize(crSearchNLineBtn->sizeHint());
    cursorHelpBtn->move(w - cursorHelpBtn->width() - 10, 10 + domainGrpBox->height() / 2);
    captionLabel->setGeometry(10, 10 + selH + 4, w - 20, selH);

    // The search rows at the bottom, 5 pixels apart and 10 above the bottom.
    const int rowH = searchBtn->sizeHint().height();
    const int row2 = h - 10 - rowH;
    const int row1 = row2 - 5 - rowH;
    searchEdit->setGeometry(10, row1, 260, rowH);
    searchHelpBtn->move(searchEdit->geometry().right() + 6, row1);
    searchContentCBox->setGeometry(10, row2, 180, rowH);
    searchModeCBox->setGeometry(195, row2, 200, rowH);
    searchBtn->setGeometry(400, row2, 100, rowH);
    searchStopBtn->setGeometry(400, row2, 100, rowH);
    searchResultBtn->setGeometry(505, row2, 100, rowH);
    searchStateLabel->setGeometry(400, row1, w - 410, rowH);
    closeBtn->setGeometry(w - 20 - 80, row1, 80, rowH);

    const int top = captionLabel->geometry().bottom() + static_cast<int>(1.2 * selH);
    const int sbW = scrollBar->sizeHint().width();
    scrollBar->setGeometry(w - 10 - sbW, top, sbW, std::max(10, closeBtn->y() - 10 - top));
    pagePanel->setGeometry(10, top, scrollBar->x() - 10, scrollBar->height());

    rowHeight_ = QFontMetrics(font()).boundingRect("A").height() + logicalDpiY() / 40;
    pageSize_ = std::max(1, (pagePanel->height() - 2 * margin_) / std::max(1, rowHeight_));
}

// ---- views ------------------------------------------------------------------------------------------

void TfocRowsView::fillSelector() {
    QSignalBlocker block(cursorModeCBox);
    cursorModeCBox->clear();
    cursorModeCBox->addItem("All Domains", -1);
    for (const auto& d : index_.domains) cursorModeCBox->addItem(qs(d->caption()), d->id);
    cursorModeCBox->addItem("Selection", -4);
    cursorModeCBox->addItem("Linkless", -2);
    cursorModeCBox->addItem("Results of collecting search", -3);
}

void TfocRowsView::chooseView(int item) {
    if (item < 0 || item >= cursorModeCBox->count()) return;
    if (cursorModeCBox->currentIndex() != item) {
        QSignalBlocker block(cursorModeCBox);
        cursorModeCBox->setCurrentIndex(item);
    }
    const int data = cursorModeCBox->itemData(item).toInt();
    cursorHelpBtn->setHelpTitle(cursorModeCBox->itemText(item));
    cursorHelpBtn->clearHelpText();
    if (data == -4) {
        mode_ = modeSelection;
        domain_ = -1;
        for (int id : {80, 126, 127}) cursorHelpBtn->addHelpText(id);
    } else if (data == -2) {
        mode_ = modeLinkless;
        domain_ = -1;
        cursorHelpBtn->addHelpText(81);
    } else if (data == -3) {
        mode_ = modeFound;
        domain_ = -1;
        cursorHelpBtn->addHelpText(82);
        cursorHelpBtn->addHelpText(126);
    } else {
        mode_ = modeDomain;
        domain_ = data;
        cursorHelpBtn->addHelpText(data == -1                                 ? 78
                                       : data == TfocRowsFile::helpDomain     ? 83
                                       : data == TfocRowsFile::replacedDomain ? 125
                                                                              : 79);
    }
    selPanel->setVisible(mode_ == modeSelection);
    helpPanel->setVisible(mode_ == modeDomain && domain_ == TfocRowsFile::helpDomain);
    rplcPanel->setVisible(mode_ == modeDomain && domain_ == TfocRowsFile::replacedDomain);
    domainGrpBox->setVisible(mode_ == modeDomain && domain_ >= 1 && domain_ <= 2000000000);
    crSearchNLineBtn->setVisible(mode_ == modeFound);
    remembered().mode = mode_;
    remembered().domain = domain_;
    refill(0);
}

int32_t TfocRowsView::viewCount() {
    switch (mode_) {
        case modeSelection: return index_.gateCount;
        case modeLinkless: return index_.linklessCount;
        case modeFound: return index_.selectedCount;
        default:
            if (domain_ != -1) return index_.domainDocCount(domain_);
            int32_t n = 0;
            for (const auto& d : index_.domains) n += d->count;
            return n;
    }
}

void TfocRowsView::refill(int32_t startOrdinal) {
    captionLabel->setText(mode_ == modeDomain          ? "L = has Link-Access, G = Gate, S = Selected"
                              : mode_ == modeSelection ? "Selected Docs"
                              : mode_ == modeLinkless  ? "Docs without Link-Access"
                                                       : "");
    scrollToOrdinal(startOrdinal);
    cursor_ = page_.empty() ? -1 : 0;
    pagePanel->update();
}

void TfocRowsView::loadPage() {
    page_.clear();
    if (index_.current < 0) return;
    const TfocWalkState first = index_.saveWalk();
    page_.push_back(index_.currentRow());
    while (static_cast<int32_t>(page_.size()) < pageSize_ && index_.walkNext()) page_.push_back(index_.currentRow());
    index_.restoreWalk(first);
}

void TfocRowsView::scrollToOrdinal(int32_t ordinal) {
    TwaitCursor wait;
    const int32_t count = viewCount();
    ordinal = std::clamp(ordinal, 0, std::max(0, count - 1));
    index_.startWalk(walkModeOf(mode_), domain_);
    index_.walkToPos(ordinal);
    firstOrdinal_ = index_.walkPos;
    loadPage();
    cursor_ = page_.empty() ? -1 : std::clamp(cursor_, 0, static_cast<int32_t>(page_.size()) - 1);
    syncScrollBar();
    pagePanel->update();
}

void TfocRowsView::syncScrollBar() {
    QSignalBlocker block(scrollBar);
    scrollBar->setRange(0, std::max(0, viewCount() - 1));
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(std::max(1, pageSize_));
    scrollBar->setValue(firstOrdinal_);
}

// ---- moving -----------------------------------------------------------------------------------------

void TfocRowsView::highlight(int32_t row) {
    if (page_.empty()) return;
    cursor_ = std::clamp(row, 0, static_cast<int32_t>(page_.size()) - 1);
    pagePanel->update();
}

void TfocRowsView::rowDown() {
    const auto n = static_cast<int32_t>(page_.size());
    if (n == 0) return;
    if (cursor_ < n - 1) return highlight(cursor_ + 1);
    if (firstOrdinal_ + n >= viewCount()) return;
    scrollToOrdinal(firstOrdinal_ + 1);
    highlight(static_cast<int32_t>(page_.size()) - 1);
}

void TfocRowsView::rowUp() {
    if (page_.empty()) return;
    if (cursor_ > 0) return highlight(cursor_ - 1);
    if (firstOrdinal_ == 0) return;
    scrollToOrdinal(firstOrdinal_ - 1);
    highlight(0);
}

void TfocRowsView::pageDown() {
    const auto n = static_cast<int32_t>(page_.size());
    if (n == 0) return;
    if (cursor_ < n - 1) return highlight(n - 1);
    if (firstOrdinal_ + n >= viewCount()) return;
    scrollToOrdinal(firstOrdinal_ + pageSize_);
    highlight(static_cast<int32_t>(page_.size()) - 1);
}

void TfocRowsView::pageUp() {
    if (page_.empty()) return;
    if (cursor_ > 0) return highlight(0);
    scrollToOrdinal(std::max(0, firstOrdinal_ - pageSize_));
    highlight(0);
}

void TfocRowsView::pageClicked(const QPoint& pos, bool right) {
    if (searching_) return;
    scrollBar->setFocus();
    if (page_.empty()) return;
    const int32_t row = std::min((pos.y() - margin_) / std::max(1, rowHeight_), static_cast<int32_t>(page_.size()) - 1);
    highlight(std::max(0, row));
    if (right) popupAt(cursor_, pos);
}

void TfocRowsView::pageDoubleClicked(const QPoint& pos) {
    if (searching_ || page_.empty()) return;
    pageClicked(pos, false);
    runRowCommand(TfocRowPop::cmdGoToDoc);
}

void TfocRowsView::pageWheel(int delta) {
    if (searching_ || delta == 0) return;
    const int dir = delta > 0 ? 1 : -1;
    if (wheelNotches_ * dir < 0) wheelNotches_ = 0;  // a change of direction counts again
    wheelNotches_ += dir * std::max(1, std::abs(delta) / 120);
    while (std::abs(wheelNotches_) >= 3) {
        if (wheelNotches_ > 0) {
            rowUp();
            wheelNotches_ -= 3;
        } else {
            rowDown();
            wheelNotches_ += 3;
        }
    }
}

// ---- painting ----------------------------------------------------------------------------------------

void TfocRowsView::paintPage(QPainter& p) {
    const QRect r = pagePanel->rect();
    p.fillRect(r, Qt::white);
    if (scrollBar->hasFocus()) {
        p.setPen(QPen(QColor(192, 192, 192), margin_));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const int col = rowHeight_;
    for (size_t i = 0; i < page_.size(); ++i) {
        const TfocRow& row = *page_[i];
        const int y = static_cast<int>(i) * rowHeight_ + margin_;
        auto mark = [&](int column, const char* text, QColor color) {
            p.setPen(color);
            p.drawText(QRect(margin_ + column * col, y, col, rowHeight_), Qt::AlignCenter, text);
        };
        if (row.hasLinkAccess) mark(0, "L", QColor(0, 128, 0));
        if (row.editMode == femPlaceholder) mark(1, "G", Qt::black);
        if (row.gate) mark(2, "S", QColor(0, 0, 255));
        const QRect text(margin_ + 3 * col, y, r.width() - 3 * col - 2 * margin_, rowHeight_);
        const bool lit = static_cast<int32_t>(i) == cursor_;
        if (lit) p.fillRect(text, QColor(0, 0, 128));
        p.setPen(lit ? Qt::white : Qt::black);
        // Stored labels are padded with blanks.
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdU16String(unicodeCharsToWide(row.title)).trimmed());
    }
}

// ---- keys ---------------------------------------------------------------------------------------------

bool TfocRowsView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) pagePanel->update();
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) keyHandled_ = false;
    if (event->type() != QEvent::KeyPress) return TvxDlg::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == searchEdit) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            startSearch();
            return true;
        }
        if (key->key() == Qt::Key_Escape && closeBtn->isEnabled()) {
            done(1);
            return true;
        }
        return TvxDlg::eventFilter(watched, event);
    }
    // On "Start search" Page Up leads to the search text; other keys act as in the list.
    if (watched == searchBtn && !searching_ && key->key() == Qt::Key_PageUp) {
        searchEdit->setFocus();
        return true;
    }
    if ((watched != scrollBar && watched != searchBtn) || searching_) return TvxDlg::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Down: rowDown(); return true;
        case Qt::Key_Up: rowUp(); return true;
        case Qt::Key_PageDown: pageDown(); return true;
        case Qt::Key_PageUp: pageUp(); return true;
        case Qt::Key_Home: refill(0); return true;
        case Qt::Key_End:
            scrollToOrdinal(viewCount() - 1);
            highlight(0);
            return true;
        case Qt::Key_Escape:
            if (closeBtn->isEnabled()) done(1);
            return true;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter: runRowCommand(TfocRowPop::cmdGoToDoc); return true;
        case Qt::Key_C: runRowCommand(TfocRowPop::cmdCopyItem); return true;
        case Qt::Key_S:
            // Once per press in the Selection view, where the row leaves the view; repeating elsewhere.
            if (mode_ == modeSelection && (keyHandled_ || key->isAutoRepeat())) return true;
            keyHandled_ = true;
            runRowCommand(TfocRowPop::cmdSelect);
            return true;
        case Qt::Key_Menu:
            if (cursor_ >= 0) popupAt(cursor_, QPoint(0, cursor_ * rowHeight_ + margin_ + 1));
            return true;
        default: return TvxDlg::eventFilter(watched, event);
    }
}

void TfocRowsView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && searching_) return;
    TvxDlg::keyPressEvent(event);
}

void TfocRowsView::keyReleaseEvent(QKeyEvent* event) {
    keyHandled_ = false;
    TvxDlg::keyReleaseEvent(event);
}

// ---- searching -------------------------------------------------------------------------------------------

std::unique_ptr<TfocSearch> TfocRowsView::makeSearch() {
    TUnicodeCharArray text = wideToUnicodeChars(searchEdit->text().toUpper().toStdU16String());
    if (text.empty()) return nullptr;
    if (searchContentCBox->currentIndex() == 2) return TfocSearch::createTarget(text);
    return TfocSearch::createText(text, searchContentCBox->currentIndex() == 0);
}

void TfocRowsView::setSearchControlsEnabled(bool on) {
    cursorModeCBox->setEnabled(on);
    scrollBar->setEnabled(on);
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != searchStopBtn) b->setEnabled(on);
    crSearchNLineBtn->setEnabled(false);
}

void TfocRowsView::stopSearch() { index_.stopFlag = 1; }

void TfocRowsView::startSearch() {
    if (searching_ || page_.empty()) return;
    std::unique_ptr<TfocSearch> search = makeSearch();
    if (!search) return;
    const bool collecting = searchModeCBox->currentIndex() == searchDownCollecting;
    const bool up = searchModeCBox->currentIndex() == searchUpStepwise;
    const bool labelsOnly = searchContentCBox->currentIndex() == 0;
    searching_ = true;
    setSearchControlsEnabled(false);
    searchStopBtn->show();
    searchStopBtn->setFocus();
    searchResultBtn->hide();
    int32_t foundSoFar = 0;
    const int32_t rows = viewCount();
    // The progress callback and the disabled controls end with the search on every way out.
    struct TsearchEnd {
        TfocRowsView& view;
        ~TsearchEnd() {
            view.index_.onStep = nullptr;
            view.searchStopBtn->hide();
            view.searching_ = false;
            view.setSearchControlsEnabled(true);
        }
    } searchEnd{*this};
    index_.onStep = [&](int32_t ordinal) {
        const int32_t every = !labelsOnly ? 10 : ordinal <= 100 ? 20 : ordinal <= 9999 ? 250 : 500;
        if (ordinal % every != 0) return;
        QString s = QString(" doc-count %1   doc-no. %2").arg(rows).arg(ordinal);
        if (collecting) s += QString("   found docs %1").arg(foundSoFar);
        searchStateLabel->setText(s);
        QApplication::processEvents();
    };

    // Position the walk on the highlighted row.
    index_.startWalk(walkModeOf(mode_), domain_);
    index_.walkToPos(firstOrdinal_ + cursor_);
    const int32_t startSlot = index_.current;
    QString state;
    if (collecting) {
        index_.beginSelection();
        if (index_.matchCurrent(*search)) {
            index_.selectRow(index_.current);
            ++foundSoFar;
        }
        index_.stopFlag = 0;
        // Each walk clears the stop flag, so it is checked between the hits as well.
        while (!index_.stopFlag && index_.searchNext(*search)) {
            index_.selectRow(index_.current);
            ++foundSoFar;
            QApplication::processEvents();
        }
        index_.commitSelection();
        state = foundSoFar > 0 ? QString("(%1)").arg(foundSoFar) : QString("not found");
        index_.onStep = nullptr;
        if (mode_ == modeFound)
            refill(0);
        else
            scrollToOrdinal(firstOrdinal_);
        searchResultBtn->setVisible(foundSoFar > 0);
    } else {
        bool found = false;
        if (startSlot != lastFound_ && index_.matchCurrent(*search))
            found = true;
        else
            found = up ? index_.searchPrev(*search) : index_.searchNext(*search);
        index_.onStep = nullptr;
        if (found) {
            lastFound_ = index_.current;
            const int32_t ordinal = index_.walkPos;
            const auto n = static_cast<int32_t>(page_.size());
            if (ordinal >= firstOrdinal_ && ordinal < firstOrdinal_ + n) {
                highlight(ordinal - firstOrdinal_);
            } else {
                scrollToOrdinal(ordinal);
                highlight(0);
            }
        } else {
            // Nothing further: the row found last still counts.
            found = startSlot == lastFound_ && lastFound_ >= 0;
            scrollToOrdinal(firstOrdinal_);
        }
        state = found ? "found" : "not found";
    }
    searchStateLabel->setText(state);
    searchStopBtn->hide();
    searching_ = false;
    setSearchControlsEnabled(true);
    searchBtn->setFocus();
    syncScrollBar();
}

// ---- row commands ------------------------------------------------------------------------------------------

void TfocRowsView::popupAt(int32_t row, const QPoint& at) {
    if (row < 0 || row >= static_cast<int32_t>(page_.size()) || searching_) return;
    pop_ = std::make_unique<TfocRowPop>(*this);
    pop_->rebuild(*page_[static_cast<size_t>(row)], page_[static_cast<size_t>(row)]->gate);
    pop_->popUp(pagePanel, at.x(), at.y());
}

void TfocRowsView::markStale(const TfocRow& row) { stale_.emplace_back(row.slot, row.id); }

void TfocRowsView::refillAtNeighbour() { refill(std::max(0, firstOrdinal_ + std::max(cursor_, 0) - 1)); }

void TfocRowsView::afterDomainChange(int32_t oldDomain, int32_t newDomain) {
    const bool oldGone = !index_.hasDomain(oldDomain) || index_.domainDocCount(oldDomain) == 0;
    const bool appeared = cursorModeCBox->findData(newDomain) < 0;
    const int keep = cursorModeCBox->currentIndex();
    fillSelector();
    if (oldGone && mode_ == modeDomain && domain_ == oldDomain)
        chooseView(0);
    else if (appeared)
        chooseView(std::min(keep, cursorModeCBox->count() - 1));
    else
        refillAtNeighbour();
}

void TfocRowsView::runRowCommand(int32_t command) {
    if (cursor_ < 0 || cursor_ >= static_cast<int32_t>(page_.size())) return;
    const TfocRow row = *page_[static_cast<size_t>(cursor_)];
    const std::string path = index_.rowDocPath(row.slot);
    switch (command) {
        case TfocRowPop::cmdGoToDoc:
        case TfocRowPop::cmdGoToGateDoc:
            if (docFileExists(path)) {
                result = path;
                followGate = command == TfocRowPop::cmdGoToDoc && row.editMode == femPlaceholder;
                done(1);
            } else {
                markStale(row);
            }
            break;
        case TfocRowPop::cmdCopyItem:
            if (copyLinkItems) copyLinkItems({{row.id, docListLabel(row.title)}});
            break;
        case TfocRowPop::cmdSelect: {
            const bool on = !row.gate;
            if (!docFileExists(path) || !changeDoc(path, [on](Tfocus& doc) { doc.isSelected = on; })) {
                markStale(row);
                break;
            }
            if (mode_ == modeSelection) {
                refillAtNeighbour();
            } else {
                page_[static_cast<size_t>(cursor_)]->gate = on;
                pagePanel->update();
            }
            break;
        }
        case TfocRowPop::cmdBecomeTopDoc:
            if (index_.topDocId == row.id) break;
            if (!askQuestion("Become Top-Doc of Trevix?")) break;
            if (docFileExists(path)) {
                index_.setTopDoc(row.id);
                index_.writeHeader();
            } else {
                markStale(row);
            }
            break;
        case TfocRowPop::cmdChangeDomain: {
            int32_t value = 0;
            if (!askInteger("Free domain numbers: 1 ... 2 000 000 000", 1, 2000000002, row.domain, value)) break;
            if (value < 1 || value > TfocRowsFile::helpDomain || value == row.domain) break;
            if (!changeDoc(path, [value](Tfocus& doc) { doc.domainId = value; })) {
                if (!docFileExists(path)) markStale(row);
                break;
            }
            afterDomainChange(row.domain, value);
            break;
        }
        case TfocRowPop::cmdDelete: {
            if (row.hasLinkAccess) {
                if (!askQuestion("There are still links to this Doc.\r\nDo you really want to delete this Doc ?"))
                    break;
            } else if (!askQuestion("Delete ?")) {
                break;
            }
            TdocLibrary* library = TdocLibrary::current();
            if (library && docFileExists(path))
                library->deleteDoc(path, false);
            else
                index_.deleteRow(row.slot, row.id);
            const int32_t oldDomain = row.domain;
            if (mode_ == modeDomain && domain_ == oldDomain && index_.domainDocCount(oldDomain) == 0) {
                fillSelector();
                chooseView(0);
            } else {
                refillAtNeighbour();
            }
            break;
        }
        default: break;
    }
}

void TfocRowsView::unselectAll() {
    {
        TwaitCursor wait;
        for (const std::string& path : docPathsOf(index_.gateFileNames()))
            changeDoc(path, [](Tfocus& doc) { doc.isSelected = false; });
    }
    refill(0);
}

void TfocRowsView::showHelpDomain() {
    fillSelector();
    chooseView(std::max(0, cursorModeCBox->findData(TfocRowsFile::helpDomain)));
}

void TfocRowsView::deleteHelp() {
    if (TdocLibrary* library = TdocLibrary::current()) {
        TwaitCursor wait;
        library->cleanHelpDomain(true);
    }
    showHelpDomain();
}

void TfocRowsView::restoreHelp() {
    TdocLibrary* library = TdocLibrary::current();
    if (!library || !vx || !docFileExists(vx->helpPackagePath())) return;
    const QString caption = windowTitle();
    setWindowTitle("Running Action: Restore Help...");
    {
        TwaitCursor wait;
        library->packages().importHelpPackage();
    }
    setWindowTitle(caption);
    showHelpDomain();
}

void TfocRowsView::changeWholeDomain(bool selection) {
    int32_t value = 0;
    if (!askInteger("Target Domain (1 ... 2 000 000 000)", 1, 2000000001, 1, value)) return;
    if (value < 1 || value > 2000000000) return;
    if (!selection &&
        !askQuestion("ALL Docs of this domain will move to the new domain.\r\nDo you really want this multi-change?"))
        return;
    const int32_t oldDomain = domain_;
    {
        TwaitCursor wait;
        const auto names = selection ? index_.gateFileNames() : index_.domainFileNames(oldDomain);
        for (const std::string& path : docPathsOf(names))
            changeDoc(path, [value](Tfocus& doc) {
                if (doc.domainId != value) doc.domainId = value;
            });
    }
    const int keep = cursorModeCBox->currentIndex();
    fillSelector();
    if (selection)
        chooseView(std::max(0, cursorModeCBox->findText("Selection")));
    else
        chooseView(index_.domainDocCount(oldDomain) == 0 ? 0
                                                         : std::max(0, std::min(keep, cursorModeCBox->count() - 1)));
}

// ---- N-lines -------------------------------------------------------------------------------------------------

std::vector<std::string> TfocRowsView::viewIds() {
    std::vector<std::string> ids;
    const TfocWalkState saved = index_.saveWalk();
    index_.startWalk(walkModeOf(mode_), domain_);
    if (index_.current >= 0) do {
            if (auto row = index_.currentRow()) ids.push_back(row->id);
        } while (index_.walkNext());
    index_.restoreWalk(saved);
    return ids;
}

std::vector<std::pair<std::string, std::u16string>> TfocRowsView::viewRows() {
    std::vector<std::pair<std::string, std::u16string>> rows;
    const TfocWalkState saved = index_.saveWalk();
    index_.startWalk(walkModeOf(mode_), domain_);
    if (index_.current >= 0) do {
            if (auto row = index_.currentRow()) rows.emplace_back(row->id, docListLabel(row->title));
        } while (index_.walkNext());
    index_.restoreWalk(saved);
    return rows;
}

void TfocRowsView::createNLine(bool fromSearch) {
    if (!vx) return;
    const std::string path =
        vx->nLinesDir() + (fromSearch ? TNLine::searchLineName() : TNLine::selectionLineName());
    {
        TwaitCursor wait;
        TNLine::createFromIds(path, true, viewIds())->save();
    }
    if (openNLine) openNLine(path);
}

void TfocRowsView::addFromNLine() {
    const std::string path = chooseNLineFile ? chooseNLineFile() : std::string();
    if (path.empty() || !vx) return;
    {
        TwaitCursor wait;
        auto line = TNLine::open(path);
        for (int32_t i = 0; i < line->count(); ++i) {
            const std::string id = line->linkAt(i)->targetId();
            if (id.empty()) continue;
            const std::string docPath = vx->libDocPath(id);
            if (docFileExists(docPath)) changeDoc(docPath, [](Tfocus& doc) { doc.isSelected = true; });
        }
    }
    refill(0);
}

// ---- closing ---------------------------------------------------------------------------------------------------

void TfocRowsView::closeEvent(QCloseEvent* event) {
    if (searching_) {
        event->ignore();
        return;
    }
    TvxDlg::closeEvent(event);
}

void TfocRowsView::done(int r) {
    if (searching_) return;
    // Rows whose docs are still missing leave the index, those a content search found as well.
    for (const auto& [slot, id] : stale_)
        if (!docFileExists(index_.rowDocPath(slot))) index_.deleteRow(slot, id);
    stale_.clear();
    index_.purgeMissingDocs();
    if (width() > 400 || height() > 300) remembered().placement = getFormPlacement(*this);
    TvxDlg::done(r);
}

TfocRowsView::Tremembered& TfocRowsView::remembered() {
    static Tremembered memory;
    return memory;
}

std::string showDocList(TfocRowsFile& index, uint8_t mode, int32_t domain, QWidget* parent, bool& followGate) {
    TfocRowsView view(index, mode, domain, parent);
    const TformPlacement& place = TfocRowsView::remembered().placement;
    if (place.right > place.left && place.bottom > place.top) setFormPlacement(view, place);
    view.showModal();
    followGate = view.followGate;
    return view.result;
}

}  // namespace trevix
