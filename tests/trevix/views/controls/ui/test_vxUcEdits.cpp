#include "trevix/views/controls/ui/vxUcEdits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include "trevix/core/vxUiTxtL.h"

namespace trevix {
namespace {

TEST(UcEdits, lineWrapEditReadsBackTheFirstParagraph) {
    TucLineWrapEdit edit;
    setLines(edit, {u"first", u"second"});
    EXPECT_EQ(lineWrapText(edit), u"first");
    edit.setReadOnly(true);
    setLineWrapText(edit, u"name \u00e4\u4e2d");
    EXPECT_EQ(lineWrapText(edit), u"name \u00e4\u4e2d");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_FALSE(edit.document()->isModified());
}

TEST(UcEdits, linesOfDropsEmptyLines) {
    TucLinesEdit edit;
    setLines(edit, {u"a", u"", u"b\tc"});
    std::vector<std::u16string> lines{u"kept"};
    linesOf(edit, lines);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"kept", u"a", u"b\tc"}));
    setLines(edit, {});
    EXPECT_TRUE(edit.isEmptyText());
}

// A person types into the line-wrap edit: Return does not break its one paragraph.
TEST(UcEdits, typingAndPastingKeepPlainText) {
    TucLineWrapEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&edit, "c");
    EXPECT_EQ(edit.toPlainText(), "abc");

    auto* data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1 {\\b bold}}");
    data->setHtml("<b>bold</b>");
    data->setText("bold");
    QApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), "abcbold");
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    EXPECT_EQ(end.charFormat().fontWeight(), QFont::Normal);

    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.textCursor().selectedText(), "abcbold");

    // The lines editor takes Return as a new line.
    TucLinesEdit lines;
    lines.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lines));
    lines.setFocus();
    QTest::keyClicks(&lines, "a");
    QTest::keyClick(&lines, Qt::Key_Return);
    QTest::keyClicks(&lines, "b");
    std::vector<std::u16string> read;
    linesOf(lines, read);
    EXPECT_EQ(read, (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(UcEdits, menuItemsAndCopyAll) {
    TucLinesEdit edit;
    QContextMenuEvent none(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&edit, &none);
    EXPECT_FALSE(none.isAccepted());  // no popup, no menu

    edit.enablePopup(1);
    edit.popup()->copyAll = 1;
    edit.enablePopup(0);
    setLines(edit, {u"x", u"y"});
    edit.setReadOnly(true);
    edit.popup()->rebuild();
    std::vector<std::string> captions;
    for (int32_t i = 0; i < edit.popup()->menu()->count(); ++i) captions.push_back(edit.popup()->menu()->item(i)->caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Cut", "Copy", "Delete", "Paste", "Select All", "Copy All", "-",
                                                  "Insert Symbol"}));
    for (int32_t i = 0; i < edit.popup()->menu()->count(); ++i) {
        TvxMenuItem* item = edit.popup()->menu()->item(i);
        if (item->tag == TucPlainEdPop::cmdCopyAll) {
            EXPECT_TRUE(item->enabled);
            edit.popup()->clickItem(item);
        }
        if (item->tag == TucPlainEdPop::cmdSymbol || item->tag == TucPlainEdPop::cmdCut) {
            EXPECT_FALSE(item->enabled);
        }
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "x\ny");
    EXPECT_FALSE(edit.textCursor().hasSelection());
}

TEST(UcEdits, viewRendersAHelpParagraphWithLinks) {
    loadUiTextsFrom("&&&1 Intro\r\nSee https://ex-ample.org/a.b, more\n&&&2 tail\n");
    TuiTextParagraph p;
    p.add(1);
    p.addUnderlined(2);
    TucView view;
    p.renderTo(view);
    freeUiTexts();
    EXPECT_EQ(view.toPlainText(), "Intro\nSee https://ex-ample.org/a.b, moretail");
    const QTextBlock second = view.document()->firstBlock().next();
    QString href;
    for (auto it = second.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor()) href = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(href, "https://ex-ample.org/a.b");
}

TEST(UcEdits, lineEditMenu) {
    TucLineEdit edit;
    QContextMenuEvent none(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&edit, &none);
    EXPECT_FALSE(none.isAccepted());
    edit.enablePopup(0);
    edit.setText("abc");
    edit.setSelection(0, 2);
    edit.popup()->rebuild();
    EXPECT_EQ(edit.popup()->menu()->count(), 5);
    edit.popup()->clickItem(edit.popup()->menu()->item(2));  // Delete
    EXPECT_EQ(edit.text(), "c");
}

}  // namespace
}  // namespace trevix
