#include <gtest/gtest.h>

#include <QDragMoveEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxLV.h"
#include "uiShots.h"

namespace trevix {
namespace {

bool editing(const TvxLV& list) {
    for (const QLineEdit* e : list.findChildren<QLineEdit*>())
        if (e->isVisible()) return true;
    return false;
}

TEST(LV, SpaceEditsTheSelectedCaption) {
    struct {
        const char* name;
        bool readOnly;
        Qt::KeyboardModifiers modifiers;
        bool edits;
    } const cases[] = {
        {"space", false, Qt::NoModifier, true},
        {"space in a read-only list", true, Qt::NoModifier, false},
        {"ctrl+space", false, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TvxLV list;
        list.setReadOnly(c.readOnly);
        for (const char* t : {"one", "two", "three"}) list.addItem(t, nullptr);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.setFocus();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Space, c.modifiers);
        EXPECT_EQ(editing(list), c.edits);
    }
}

TEST(LV, ItemsAndColumn) {
    TvxLV list;
    int data = 0;
    EXPECT_EQ(list.addItem("a", &data), 0);
    list.insertItem(0, "b", nullptr);
    EXPECT_EQ(list.getTextAt(1), "a");
    EXPECT_EQ(list.getDataAt(1), &data);
    EXPECT_EQ(list.itemAt(-1), nullptr);
    EXPECT_EQ(list.itemAt(2), nullptr);
    EXPECT_EQ(list.indexOfItem(nullptr), -1);
    EXPECT_EQ(list.getSelectedIndex(), -1);

    EXPECT_EQ(list.columnWidth(), 150);
    list.resize(260, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.columnWidth() == list.viewport()->width(); }, 2000));

    struct {
        int imageWidth, offset;
    } const margins[] = {{24, 30}, {38, 44}, {20, 38}};
    for (const auto& m : margins) {
        list.setSmallImagesWidth(m.imageWidth);
        EXPECT_EQ(list.textOffset(), m.offset) << m.imageWidth;
    }
    list.setSmallImages(nullptr);
    EXPECT_EQ(list.textOffset(), 38);
}

// freeItemData deletes and clears an item's data, but not while the dialog holding the list is
// still being built.
TEST(LV, FreeItemDataSparesDataWhileTheFormIsBuilt) {
    struct Tcounted {
        int* alive;
        ~Tcounted() { --*alive; }
    };
    int alive = 2;
    TvxDlg form;
    auto* list = new TvxLV(&form);
    list->addItem("a", new Tcounted{&alive});
    list->addItem("b", new Tcounted{&alive});
    EXPECT_TRUE(list->isBusy());
    list->freeItemData<Tcounted>(list->itemAt(0));
    EXPECT_TRUE(list->dataFreed());
    EXPECT_EQ(alive, 2);
    EXPECT_NE(list->getDataAt(0), nullptr);

    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isBusy());
    list->freeItemData<Tcounted>(list->itemAt(0));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(list->getDataAt(0), nullptr);
    list->freeItemData<Tcounted>(list->itemAt(0));  // already cleared
    list->freeItemData<Tcounted>(nullptr);
    EXPECT_EQ(alive, 1);
    list->freeItemData<Tcounted>(list->itemAt(1));
    EXPECT_EQ(alive, 0);

    TvxLV alone;
    EXPECT_FALSE(alone.isBusy());
}

// The toolkit delivers drag moves only during a drag of its own; the test hands them over as it would.
struct TdropLV : TvxLV {
    using TvxLV::dragMoveEvent;
};

TEST(LV, OneDropMarkAcrossLists) {
    TdropLV source, second, third;
    for (TdropLV* l : {&source, &second, &third}) {
        for (const char* t : {"red", "green", "blue"}) l->addItem(t, nullptr);
        l->resize(160, 100);
        l->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(l));
    }
    QObject* seenSource = nullptr;
    const auto acceptAll = [&](QObject* src, QListWidgetItem*, bool& accept, TvxLV::TdragState) {
        seenSource = src;
        accept = true;
    };
    second.onItemDragOver = acceptAll;
    third.onItemDragOver = acceptAll;
    const auto dragOver = [&](TdropLV& list, int row) {
        std::unique_ptr<QMimeData> mime(source.newDragData());
        QDragMoveEvent move(list.visualItemRect(list.item(row)).center(), Qt::MoveAction, mime.get(),
                            Qt::LeftButton, Qt::NoModifier);
        list.dragMoveEvent(&move);
        return move.isAccepted();
    };
    EXPECT_TRUE(dragOver(second, 1));
    EXPECT_EQ(seenSource, &source);
    EXPECT_TRUE(second.isDropTarget(second.item(1)));
    EXPECT_TRUE(dragOver(third, 2));
    EXPECT_FALSE(second.isDropTarget(second.item(1)));  // the earlier list lost its mark
    EXPECT_TRUE(third.isDropTarget(third.item(2)));
    EXPECT_EQ(source.lastDropList(), &third);

    // Drag data from elsewhere names no list.
    QMimeData foreign;
    foreign.setData("application/x-trevix-list-drag", "1:2");
    QDragMoveEvent move(third.visualItemRect(third.item(0)).center(), Qt::MoveAction, &foreign,
                        Qt::LeftButton, Qt::NoModifier);
    third.dragMoveEvent(&move);
    EXPECT_EQ(seenSource, nullptr);
    EXPECT_TRUE(third.isDropTarget(third.item(0)));

    third.setCurrentRow(1);
    third.setFocus();
    EXPECT_EQ(testing::checkShot(third.grab().toImage(), "list"), "");
}

}  // namespace
}  // namespace trevix
