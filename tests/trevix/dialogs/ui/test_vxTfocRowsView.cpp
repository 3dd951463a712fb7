#include "trevix/dialogs/ui/vxTfocRowsView.h"

#include "trevix/core/coreTestSupport.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxFocus.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace trevix {
namespace {

// A library index of 300 docs: every third in domain 7, the rest in domain 1; three labels hold
// "Smith".
class DocListTest : public testing::TcoreHome {
protected:
    static constexpr int32_t docCount = 300;

    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        index = std::make_unique<TfocRowsFile>(new TMemoryStream);
        index->openIndex(true);
        for (int32_t n = 0; n < docCount; ++n) {
            TfocRowInfo r;
            r.id = idOf(n);
            const bool smith = n == 40 || n == 150 || n == 260;
            r.title = wideToUnicodeChars(smith ? u"Smith " + num(n) : u"Doc " + num(n));
            r.domain = n % 3 == 0 ? 7 : n == 5 ? TfocRowsFile::helpDomain : 1;
            r.hasLinkAccess = n % 2 == 0;
            if (n == 296) r.editMode = femPlaceholder;  // a gate doc
            docSlots.push_back(index->addRow(r));
        }
        saved = {TfocRowsView::askInteger, TfocRowsView::askQuestion, TfocRowsView::changeDoc,
                 TfocRowsView::docFileExists};
        TfocRowsView::askQuestion = [](const std::string&) { return true; };
        TfocRowsView::docFileExists = [this](const std::string& path) { return !missing.count(path); };
        // A doc that stores a new domain rewrites its row, as saving a doc does.
        TfocRowsView::changeDoc = [this](const std::string& path, const std::function<void(Tfocus&)>& change) {
            for (int32_t slot : docSlots)
                if (!index->rowIsFree(slot) && index->rowDocPath(slot) == path) {
                    Tfocus doc;
                    doc.domainId = index->rowDomain(slot);
                    doc.isSelected = index->rowIsGate(slot);
                    change(doc);
                    auto row = index->readRow(slot);
                    TfocRowInfo info;
                    info.id = row->id;
                    info.title = row->title;
                    info.domain = doc.domainId;
                    info.hasLinkAccess = row->hasLinkAccess;
                    info.gate = doc.isSelected;  // where the index keeps the selected flag
                    int32_t at = slot;
                    return index->updateRow(at, info);
                }
            return false;
        };
        view = std::make_unique<TfocRowsView>(*index, TfocRowsView::modeDomain, -1);
        view->resize(700, 520);
        view->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        view.reset();
        std::tie(TfocRowsView::askInteger, TfocRowsView::askQuestion, TfocRowsView::changeDoc,
                 TfocRowsView::docFileExists) = saved;
        index.reset();
        stopAndDestroy();
        TcoreHome::TearDown();
    }
    static std::string idOf(int32_t n) {
        std::string s = std::to_string(n);
        return std::string(36 - s.size(), 'A') + s;
    }
    static std::u16string num(int32_t n) {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    std::u16string highlighted() const {
        // Stored labels are padded with blanks.
        std::u16string s = unicodeCharsToWide(view->page()[static_cast<size_t>(view->cursor())]->title);
        while (!s.empty() && s.back() == u' ') s.pop_back();
        return s;
    }
    void key(Qt::Key k) { QTest::keyClick(view->scrollBar, k); }
    void search(const QString& text, int mode) {
        if (view->searchEdit->text() != text) {
            view->searchEdit->clear();
            QTest::keyClicks(view->searchEdit, text);  // typing forgets the row found last
        }
        view->searchModeCBox->setCurrentIndex(mode);
        QTest::mouseClick(view->searchBtn, Qt::LeftButton);
    }

    std::unique_ptr<TfocRowsFile> index;
    std::vector<int32_t> docSlots;
    std::set<std::string> missing;
    std::unique_ptr<TfocRowsView> view;
    std::tuple<decltype(TfocRowsView::askInteger), decltype(TfocRowsView::askQuestion),
               decltype(TfocRowsView::changeDoc), decltype(TfocRowsView::docFileExists)>
        saved;
};

TEST_F(DocListTest, pagesDownAndUpThroughAllDocs) {
    const int32_t page = view->pageSize();
    ASSERT_GT(page, 3);
    ASSERT_EQ(static_cast<int32_t>(view->page().size()), page);
    EXPECT_EQ(view->cursor(), 0);
    EXPECT_EQ(view->scrollBar->maximum(), docCount - 1);
    EXPECT_EQ(view->captionLabel->text(), "L = has Link-Access, G = Gate, S = Selected");
    // The newest doc comes first.
    EXPECT_EQ(highlighted(), u"Doc 299");

    key(Qt::Key_PageDown);  // to the last row of the page
    EXPECT_EQ(view->cursor(), page - 1);
    EXPECT_EQ(view->firstOrdinal(), 0);
    key(Qt::Key_PageDown);  // a whole page further
    EXPECT_EQ(view->firstOrdinal(), page);
    EXPECT_EQ(view->scrollBar->value(), page);
    key(Qt::Key_Down);
    EXPECT_EQ(view->firstOrdinal(), page + 1);
    key(Qt::Key_PageUp);
    EXPECT_EQ(view->cursor(), 0);
    key(Qt::Key_PageUp);
    key(Qt::Key_Up);
    EXPECT_EQ(view->firstOrdinal(), 0);
    EXPECT_EQ(view->cursor(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(view->firstOrdinal(), docCount - 1);
    EXPECT_EQ(view->page().size(), 1u);
    key(Qt::Key_Home);
    EXPECT_EQ(highlighted(), u"Doc 299");
}

TEST_F(DocListTest, clicksAndTheWheelMoveTheHighlight) {
    const int rowY = 3 * view->rowHeight() + view->rowHeight() / 2;
    QTest::mouseClick(view->pagePanel, Qt::LeftButton, {}, QPoint(40, rowY));
    EXPECT_EQ(view->cursor(), 3);
    EXPECT_TRUE(view->scrollBar->hasFocus());
    // Three notches one way move one row; a turn back starts counting again.
    auto wheel = [this](int delta) {
        QWheelEvent e(QPointF(40, 10), view->pagePanel->mapToGlobal(QPointF(40, 10)), {}, {0, delta}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->pagePanel, &e);
    };
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(view->cursor(), 3);
    wheel(120);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(view->cursor(), 3);
    wheel(-120);
    EXPECT_EQ(view->cursor(), 4);

    // A window of 400 x 300 pixels or less is not laid out: the view stays unfilled.
    TfocRowsView small(*index, TfocRowsView::modeDomain, -1);
    small.resize(400, 300);
    small.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(small.cursorModeCBox->count(), 0);
    EXPECT_TRUE(small.page().empty());
}

TEST_F(DocListTest, domainsAndTheLinklessViewFilterTheRows) {
    const int item = view->cursorModeCBox->findText("Domain 7");
    ASSERT_GE(item, 0);
    view->chooseView(item);
    EXPECT_TRUE(view->domainGrpBox->isVisible());
    EXPECT_EQ(view->scrollBar->maximum(), docCount / 3 - 1);
    EXPECT_EQ(highlighted(), u"Doc 297");
    EXPECT_FALSE(view->helpPanel->isVisible());
    view->chooseView(view->cursorModeCBox->findText("Help"));
    EXPECT_TRUE(view->helpPanel->isVisible());
    EXPECT_FALSE(view->domainGrpBox->isVisible());
    EXPECT_EQ(highlighted(), u"Doc 5");
    view->chooseView(view->cursorModeCBox->findText("Linkless"));
    EXPECT_FALSE(view->domainGrpBox->isVisible());
    EXPECT_EQ(view->captionLabel->text(), "Docs without Link-Access");
    EXPECT_EQ(highlighted(), u"Doc 299");
    key(Qt::Key_Down);
    EXPECT_EQ(highlighted(), u"Doc 297");
    // An empty view shows no rows and no popup.
    view->chooseView(view->cursorModeCBox->count() - 1);
    EXPECT_TRUE(view->page().empty());
    EXPECT_EQ(view->cursor(), -1);
}

TEST_F(DocListTest, stepwiseLabelSearchesFindAndMiss) {
    search("smith", TfocRowsView::searchDownStepwise);
    EXPECT_EQ(view->searchStateLabel->text(), "found");
    EXPECT_EQ(highlighted(), u"Smith 260");
    search("smith", TfocRowsView::searchDownStepwise);
    EXPECT_EQ(highlighted(), u"Smith 150");
    search("smith", TfocRowsView::searchDownStepwise);
    EXPECT_EQ(highlighted(), u"Smith 40");
    // Nothing further down: the row found last still counts.
    search("smith", TfocRowsView::searchDownStepwise);
    EXPECT_EQ(view->searchStateLabel->text(), "found");
    EXPECT_EQ(highlighted(), u"Smith 40");
    search("smith", TfocRowsView::searchUpStepwise);
    EXPECT_EQ(highlighted(), u"Smith 150");
    search("nobody", TfocRowsView::searchDownStepwise);
    EXPECT_EQ(view->searchStateLabel->text(), "not found");
    EXPECT_FALSE(view->searchStopBtn->isVisible());
    EXPECT_TRUE(view->searchBtn->isEnabled());
}

TEST_F(DocListTest, aCollectingSearchCountsAndShowsItsResults) {
    search("SMITH", TfocRowsView::searchDownCollecting);
    EXPECT_EQ(view->searchStateLabel->text(), "(3)");
    ASSERT_TRUE(view->searchResultBtn->isVisible());
    QTest::mouseClick(view->searchResultBtn, Qt::LeftButton);
    EXPECT_EQ(view->cursorModeCBox->currentText(), "Results of collecting search");
    ASSERT_EQ(view->page().size(), 3u);
    EXPECT_EQ(highlighted(), u"Smith 260");
    EXPECT_TRUE(view->crSearchNLineBtn->isVisible());

    // Stop ends a collecting search early; what was found so far stays the result.
    view->chooseView(0);
    QTimer::singleShot(0, view.get(), [this] { QTest::mouseClick(view->searchStopBtn, Qt::LeftButton); });
    search("DOC", TfocRowsView::searchDownCollecting);
    EXPECT_FALSE(view->searching());
    const QString state = view->searchStateLabel->text();
    ASSERT_TRUE(state.startsWith("(")) << state.toStdString();
    EXPECT_LT(state.mid(1, state.size() - 2).toInt(), docCount - 3);
    EXPECT_GT(state.mid(1, state.size() - 2).toInt(), 0);
}

TEST_F(DocListTest, changeDocDomainMovesTheDoc) {
    int32_t asked = 0;
    const int32_t slot = docSlots[299 - 1];  // "Doc 298", domain 1, the second row
    TfocRowsView::askInteger = [&](const std::string& caption, int32_t min, int32_t max, int32_t start,
                                   int32_t& value) {
        EXPECT_EQ(caption, "Free domain numbers: 1 ... 2 000 000 000");
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 2000000002);
        EXPECT_EQ(start, index->rowDomain(slot));  // the doc's own domain
        value = asked;
        return true;
    };
    key(Qt::Key_Down);
    ASSERT_EQ(highlighted(), u"Doc 298");
    asked = 2000000002;  // the replaced-docs domain is not for the user to choose
    view->runRowCommand(TfocRowPop::cmdChangeDomain);
    EXPECT_EQ(index->rowDomain(slot), 1);
    asked = 9;
    view->runRowCommand(TfocRowPop::cmdChangeDomain);
    EXPECT_EQ(index->rowDomain(slot), 9);
    ASSERT_GE(view->cursorModeCBox->findText("Domain 9"), 0);
    view->chooseView(view->cursorModeCBox->findText("Domain 9"));
    ASSERT_EQ(view->page().size(), 1u);
    EXPECT_EQ(highlighted(), u"Doc 298");
    // The last doc of a domain leaves it: the view goes back to all domains.
    asked = 2000000001;
    view->runRowCommand(TfocRowPop::cmdChangeDomain);
    EXPECT_EQ(index->rowDomain(slot), TfocRowsFile::helpDomain);
    EXPECT_EQ(view->cursorModeCBox->currentText(), "All Domains");
}

TEST_F(DocListTest, selectingAndUnselectingFollowTheSelectionView) {
    key(Qt::Key_S);
    key(Qt::Key_Down);
    key(Qt::Key_S);
    key(Qt::Key_Down);
    key(Qt::Key_S);
    EXPECT_TRUE(view->page()[0]->gate);
    EXPECT_TRUE(index->rowIsGate(docSlots[297]));
    view->chooseView(view->cursorModeCBox->findText("Selection"));
    EXPECT_TRUE(view->selPanel->isVisible());
    EXPECT_EQ(view->captionLabel->text(), "Selected Docs");
    ASSERT_EQ(view->page().size(), 3u);
    // Unselecting the last row removes it and highlights its neighbour.
    key(Qt::Key_End);
    ASSERT_EQ(highlighted(), u"Doc 297");
    key(Qt::Key_S);
    ASSERT_EQ(view->page().size(), 1u);
    EXPECT_EQ(highlighted(), u"Doc 298");
    EXPECT_FALSE(index->rowIsGate(docSlots[297]));
    // The selected docs move to another domain together.
    TfocRowsView::askInteger = [](const std::string& caption, int32_t, int32_t, int32_t, int32_t& value) {
        EXPECT_EQ(caption, "Target Domain (1 ... 2 000 000 000)");
        value = 12;
        return true;
    };
    QTest::mouseClick(view->selDomainBtn, Qt::LeftButton);
    EXPECT_EQ(index->rowDomain(docSlots[298]), 12);
    EXPECT_EQ(index->rowDomain(docSlots[299]), 12);
    EXPECT_EQ(index->rowDomain(docSlots[297]), 7);  // no longer selected
    EXPECT_EQ(view->cursorModeCBox->currentText(), "Selection");
    QTest::mouseClick(view->selUnSelBtn, Qt::LeftButton);
    EXPECT_TRUE(view->page().empty());
}

// "Create N-Line" writes the selected docs in view order and opens the line; "Add from N-Line"
// selects the docs a line links to; the list remembers its view and placement for the next
// showing.
TEST_F(DocListTest, nLinesFromTheSelectionAndBack) {
    std::vector<std::string> opened;
    const auto savedOpen = TfocRowsView::openNLine;
    const auto savedChoose = TfocRowsView::chooseNLineFile;
    TfocRowsView::openNLine = [&](const std::string& path) { opened.push_back(path); };
    key(Qt::Key_S);
    key(Qt::Key_Down);
    key(Qt::Key_S);
    view->chooseView(view->cursorModeCBox->findText("Selection"));
    QTest::mouseClick(view->crSelNLineBtn, Qt::LeftButton);
    const std::string path = vx->nLinesDir() + "tempSelection.nl";
    ASSERT_EQ(opened, std::vector<std::string>{path});
    auto line = TNLine::open(path);
    ASSERT_EQ(line->count(), 2);
    EXPECT_EQ(line->linkAt(0)->targetId(), view->page()[0]->id);
    EXPECT_EQ(line->linkAt(1)->targetId(), view->page()[1]->id);

    QTest::mouseClick(view->selUnSelBtn, Qt::LeftButton);
    ASSERT_TRUE(view->page().empty());
    TfocRowsView::chooseNLineFile = [&] { return path; };
    QTest::mouseClick(view->addNLineBtn, Qt::LeftButton);
    EXPECT_EQ(view->page().size(), 2u);
    EXPECT_EQ(TfocRowsView::remembered().mode, TfocRowsView::modeSelection);

    view->resize(650, 500);
    QTest::mouseClick(view->closeBtn, Qt::LeftButton);
    const TformPlacement place = TfocRowsView::remembered().placement;
    EXPECT_GT(place.right - place.left, 0.f);
    TfocRowsView::openNLine = savedOpen;
    TfocRowsView::chooseNLineFile = savedChoose;
    TfocRowsView::remembered() = {};
}

// "Copy Item" (C) puts one item linking to the highlighted doc on the clipboard; "Copy items"
// one item holding a linking item per selected doc.
TEST_F(DocListTest, copiedItemsLinkToTheirDocs) {
    installModel();
    installShapes();
    installText();
    // The doc ids the copied objects link to, in clipboard order.
    auto clipboardIds = [] {
        std::vector<std::string> ids;
        TclipContainer& objects = vx->clipboard->objects();
        for (int32_t i = 0; i < objects.objectCount(); ++i)
            if (auto* obj = dynamic_cast<T2obj*>(objects.objectAt(i)))
                if (auto* link = dynamic_cast<TlinkPart*>(obj->link())) ids.push_back(link->targetDocId());
        return ids;
    };
    const std::string first = view->page()[0]->id;
    key(Qt::Key_C);
    EXPECT_EQ(vx->clipboard->content(), 3);
    EXPECT_EQ(clipboardIds(), std::vector<std::string>{first});

    key(Qt::Key_S);
    key(Qt::Key_Down);
    const std::string second = view->page()[1]->id;
    key(Qt::Key_S);
    view->chooseView(view->cursorModeCBox->findText("Selection"));
    QTest::mouseClick(view->selCopyBtn, Qt::LeftButton);
    EXPECT_EQ(vx->clipboard->content(), 3);
    std::vector<std::string> both = clipboardIds();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::string>{second, first}));  // the ids sort "...298", "...299"
    EXPECT_GE(vx->clipboard->objects().objectCount(), 3);  // the holding item and its two
}

TEST_F(DocListTest, deletingARowWhoseDocIsGoneRefillsAtItsNeighbour) {
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(highlighted(), u"Doc 297");
    std::string asked;
    TfocRowsView::askQuestion = [&](const std::string& text) {
        asked = text;
        return true;
    };
    missing.insert(index->rowDocPath(docSlots[297]));
    view->runRowCommand(TfocRowPop::cmdDelete);
    EXPECT_EQ(asked, "Delete ?");  // no links to it
    EXPECT_TRUE(index->rowIsFree(docSlots[297]));
    EXPECT_EQ(highlighted(), u"Doc 298");
    EXPECT_EQ(view->scrollBar->maximum(), docCount - 2);
    // A doc that others link to asks more plainly.
    view->runRowCommand(TfocRowPop::cmdDelete);
    EXPECT_EQ(asked, "There are still links to this Doc.\r\nDo you really want to delete this Doc ?");
}

// On a gate doc "Go to Doc" follows the gate to what it stands for and "Go to Gate-Doc" shows the
// gate doc itself; on another doc "Go to Doc" shows the doc.
TEST_F(DocListTest, goToDocFollowsAGateAndGoToGateDocShowsIt) {
    const struct {
        int32_t row;
        int32_t command;
        bool follows;
    } cases[] = {{296, TfocRowPop::cmdGoToDoc, true},
                 {296, TfocRowPop::cmdGoToGateDoc, false},
                 {297, TfocRowPop::cmdGoToDoc, false}};
    for (const auto& c : cases) {
        view = std::make_unique<TfocRowsView>(*index, TfocRowsView::modeDomain, -1);
        view->resize(700, 520);
        view->show();
        QCoreApplication::processEvents();
        while (highlighted() != u"Doc " + num(c.row)) key(Qt::Key_Down);
        view->runRowCommand(c.command);
        EXPECT_EQ(view->result, index->rowDocPath(docSlots[size_t(c.row)])) << c.row << " " << c.command;
        EXPECT_EQ(view->followGate, c.follows) << c.row << " " << c.command;
        EXPECT_FALSE(view->isVisible());
    }
}

TEST_F(DocListTest, closingRemovesTheRowsOfMissingDocs) {
    const int32_t goneSlot = docSlots[299];
    missing.insert(index->rowDocPath(goneSlot));
    key(Qt::Key_F2);  // its file is missing: the row turns stale, the view stays
    EXPECT_TRUE(view->result.empty());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(index->rowIsFree(goneSlot));
    key(Qt::Key_Down);
    key(Qt::Key_F2);  // this one opens
    EXPECT_EQ(view->result, index->rowDocPath(docSlots[298]));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(index->rowIsFree(goneSlot));
    EXPECT_FALSE(index->rowIsFree(docSlots[298]));
}

}  // namespace
}  // namespace trevix
