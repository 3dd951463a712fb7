#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {
namespace {

class AuthorTagCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(700, 500);
        box.show();
    }
    // Builds an editor over the target as a dialog sets it up.
    std::unique_ptr<TauthorTagCtrl> editor(TvxTags* target, bool external, bool readOnly = false) {
        auto c = std::make_unique<TauthorTagCtrl>(&box, target);
        c->externalKinds = external;
        c->readOnly = readOnly;
        c->build();
        return c;
    }
    void chooseKind(TauthorTagCtrl& c, int32_t kind) {
        QComboBox* sel = c.kindSelector();
        const int i = sel->findData(kind);
        ASSERT_GE(i, 0);
        sel->setCurrentIndex(i);
        emit sel->activated(i);
    }
    static void choose(QWidget* list, int value) {
        auto* c = qobject_cast<QComboBox*>(list);
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(value);
        emit c->activated(value);
    }
    static void type(QWidget* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QScrollArea box;
};

TEST_F(AuthorTagCtrlTest, aDocReferenceIsEditedAndStoredWithoutItsEmptyFields) {
    TvxTags target(tagKindDocument);
    target.findOrAdd(2800, 0, TvxTag::typeText).setText(u"Ann");
    target.findOrAdd(2801, 1, TvxTag::typeText).setText(u"Bell");
    auto c = editor(&target, false);
    EXPECT_FALSE(c->kindSelector()->isVisible());
    EXPECT_TRUE(c->copyButton()->isVisible());
    EXPECT_FALSE(c->helpButton()->isVisible());
    // Two author rows; the second one holds a name, so it ends with "+".
    ASSERT_NE(c->fieldControl(2800, 1), nullptr);
    EXPECT_GT(c->fieldControl(2800, 1)->y(), c->fieldControl(2800, 0)->y());
    EXPECT_EQ(c->fieldControl(2800, 2), nullptr);
    ASSERT_NE(c->personButton(2800), nullptr);
    EXPECT_EQ(c->personButton(2800)->text(), "+");
    // The year of a date shows empty while it is not filled in.
    auto* year = qobject_cast<QSpinBox*>(c->fieldControl(2022, 0));
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(), "");

    type(c->fieldControl(2001, 0), "My title");
    EXPECT_TRUE(c->modified);
    year->setValue(2020);
    c->store();
    EXPECT_EQ(target.find(2001, 0)->text, u"My title");
    EXPECT_EQ(target.find(2022, 0)->numberValue(), 2020);
    EXPECT_EQ(target.find(2023, 0), nullptr);  // month and day left empty
    EXPECT_EQ(target.find(2030, 0), nullptr);
    EXPECT_EQ(target.find(2801, 1)->text, u"Bell");
    // Placed tags lead the working list in display order.
    EXPECT_EQ(target.tag(0).key, 2001);
}

TEST_F(AuthorTagCtrlTest, personRowsGrowAndShrinkWithTheirButton) {
    TvxTags target(tagKindDocument);
    auto c = editor(&target, false);
    ASSERT_EQ(c->personButton(2808)->text(), "+");
    QTest::mouseClick(c->personButton(2808), Qt::LeftButton);
    ASSERT_NE(c->fieldControl(2808, 1), nullptr);
    // An empty second row offers "-"; a name turns it into "+", clearing it back into "-".
    QPushButton* b = c->personButton(2808);
    EXPECT_EQ(b->text(), "-");
    type(c->fieldControl(2809, 1), "Lee");
    EXPECT_EQ(b->text(), "+");
    auto* last = qobject_cast<QLineEdit*>(c->fieldControl(2809, 1));
    last->selectAll();
    QTest::keyClick(last, Qt::Key_Delete);
    EXPECT_EQ(b->text(), "-");
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(c->fieldControl(2808, 1), nullptr);
    EXPECT_EQ(c->current()->find(2808, 1), nullptr);
}

TEST_F(AuthorTagCtrlTest, dependentFieldsFollowTheirChoice) {
    TvxTags target(3);
    target.findOrAdd(3812, 0, TvxTag::typeText).setText(u"Sectioner");
    auto c = editor(&target, true);
    EXPECT_TRUE(c->kindSelector()->isVisible());
    EXPECT_TRUE(c->helpButton()->isVisible());
    EXPECT_EQ(c->kindSelector()->currentText(), "External: Paper volume (book, etc.)");
    EXPECT_NE(c->fieldControl(3812, 0), nullptr);
    EXPECT_NE(c->fieldControl(3816, 0), nullptr);
    EXPECT_EQ(c->fieldControl(8808, 0), nullptr);

    choose(c->fieldControl(3032, 0), 2);  // Interview
    EXPECT_EQ(c->fieldControl(3812, 0), nullptr);
    EXPECT_EQ(c->fieldControl(3816, 0), nullptr);
    EXPECT_NE(c->fieldControl(8808, 0), nullptr);
    EXPECT_NE(c->fieldControl(8813, 0), nullptr);
    // The section author stays behind the shown tags, and is stored since it holds a name.
    TvxTags& work = *c->current();
    auto at = [&work](int32_t key) {
        for (int32_t i = 0; i < work.count(); ++i)
            if (work.tag(i).key == key) return i;
        return -1;
    };
    EXPECT_GT(at(3812), at(3999));
    EXPECT_GT(at(3999), at(8813));
    c->store();
    EXPECT_EQ(target.find(3812, 0)->text, u"Sectioner");
    EXPECT_EQ(target.find(3032, 0)->choice(), 2);
    EXPECT_EQ(target.find(3816, 0), nullptr);

    // A patent shows its grant date only while it is granted.
    chooseKind(*c, 5);
    EXPECT_NE(c->fieldControl(5014, 0), nullptr);
    choose(c->fieldControl(5003, 0), 1);
    EXPECT_EQ(c->fieldControl(5014, 0), nullptr);
    EXPECT_NE(c->fieldControl(5006, 0), nullptr);
    c->store();
    EXPECT_EQ(target.kind, 5);
}

TEST_F(AuthorTagCtrlTest, readOnlyEditorsChangeNothing) {
    TvxTags target(12);
    target.findOrAdd(12001, 0, TvxTag::typeText).setText(u"Mona");
    auto c = editor(&target, true, true);
    EXPECT_FALSE(c->kindSelector()->isEnabled());
    EXPECT_FALSE(c->helpButton()->isVisible());
    EXPECT_EQ(c->personButton(12800), nullptr);
    auto* title = qobject_cast<QLineEdit*>(c->fieldControl(12001, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isReadOnly());
    EXPECT_EQ(title->text(), "Mona");
    c->modified = true;
    c->store();
    EXPECT_EQ(target.count(), 1);

    // Without a target an external editor starts on "Undefined" with no fields.
    auto none = editor(nullptr, true);
    EXPECT_EQ(none->current()->kind, tagKindUndefined);
    EXPECT_EQ(none->fieldControl(12001, 0), nullptr);
}

}  // namespace
}  // namespace trevix
