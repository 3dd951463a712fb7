// The program's modal doc windows, as it installs them at start: the select-document view closed
// with and without a selection, the library picker, the slide-doc editor of a colour slide, a doc
// slide and a library-doc slide, and the image dialog of a symbol slide; with them the hooks of the
// tool bar's texture, symbol and user symbol buttons and of the objects' library search.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2eProgram.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxTfocRowsView.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxTexBtn.h"
#include "trevix/uikit/ui/vxTexDlg.h"
#include "trevix/views/ui/vxFontControls.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

using e2e::runProgram;

// Runs act on the first visible doc window of the mode once it shows a doc.
void whenWindowShows(uint8_t mode, std::function<void(TvxView&)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, mode, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<TvxView*>(w); v && v->isVisible() && v->mode() == mode && v->doc()) {
                timer->stop();
                timer->deleteLater();
                act(*v);
                return;
            }
    });
    timer->start(50);
}

TEST(WindowModesE2E, StartUpInstallsWhatTheWindowsOpen) {
    runProgram([](TvxView&) {
        EXPECT_TRUE(texturePicker());
        EXPECT_TRUE(TfontControls::symbolDialog.makeWorkingSymbol && TfontControls::symbolDialog.run);
        EXPECT_TRUE(TfontControls::symbolButtonsMaker);
        EXPECT_TRUE(libraryPickerDialog());
        EXPECT_TRUE(objectUi().openLibraryPicker);
        EXPECT_TRUE(slideEditHooks().editDocInWindow);
        EXPECT_TRUE(slideEditHooks().editSlideList);
        // The user symbol buttons: one a symbol of the list file, each sending its symbol.
        TvxSymList list;
        for (const char* chars : {"\xE2\x9C\x93", "\xC2\xA7"}) {
            auto sym = std::make_unique<TobjSym>();
            sym->setCharsText("", "DejaVu Sans", chars);
            list.add(sym.release());
        }
        const std::string file = QDir::tempPath().toStdString() + "/userSymbols.txt";
        ASSERT_TRUE(list.saveToFile(file));
        QWidget toolbar;
        std::u16string sent;
        const std::vector<QWidget*> buttons = TfontControls::symbolButtonsMaker(
            toolbar, file, [&sent](TObject* symbol, bool) { sent = dynamic_cast<TobjSym&>(*symbol).codes; });
        QFile::remove(QString::fromStdString(file));
        ASSERT_EQ(buttons.size(), 2u);
        static_cast<QAbstractButton*>(buttons[1])->click();
        EXPECT_EQ(sent, u"\u00A7");
    });
}

TEST(WindowModesE2E, TheSelectDocumentViewAndThePicker) {
    runProgram([](TvxView& main) {
        TvxWindows* windows = TvxWindows::current();
        ASSERT_NE(windows, nullptr);
        const std::string mainDoc = main.doc()->filePath();
        // The view starts on a doc of its own; the main window keeps its doc.
        std::string viewed;
        whenWindowShows(3, [&viewed](TvxView& v) {
            ASSERT_NE(v.modeButton(0), nullptr);
            EXPECT_EQ(v.modeButton(0)->text(), "CLOSE with Selection = Viewed Doc");
            EXPECT_EQ(v.modeButton(1)->text(), "CLOSE without Selection");
            viewed = v.doc()->filePath();
            v.modeButton(0)->click();
        });
        std::string path;
        windows->showDocModal(&main, path);
        EXPECT_FALSE(viewed.empty());
        EXPECT_EQ(path, viewed);
        whenWindowShows(3, [](TvxView& v) { v.modeButton(1)->click(); });
        windows->showDocModal(&main, path);
        EXPECT_EQ(path, "");
        ASSERT_NE(main.doc(), nullptr);
        EXPECT_EQ(main.doc()->filePath(), mainDoc);
        // The library picker is the doc list; its chosen doc comes back as a library path.
        QTimer::singleShot(200, [&mainDoc] {
            auto* list = dynamic_cast<TfocRowsView*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            list->result = mainDoc;
            static_cast<QDialog*>(list)->done(1);
        });
        EXPECT_EQ(windows->openLibraryPicker(0, 1, &main), mainDoc);
        // "Find gates": the picker searches the gate and special-doc names for the text, and the doc
        // picked there is shown in the view's window.
        TnewDocSpec spec;
        const std::string other = vx->findDocFile(TdocLibrary::current()->createDoc(spec));
        ASSERT_FALSE(other.empty());
        std::string searched;
        int content = -1;
        QTimer::singleShot(200, [&] {
            auto* list = dynamic_cast<TfocRowsView*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            searched = list->searchEdit->text().toStdString();
            content = list->searchContentCBox->currentIndex();
            QTest::qWaitFor([list] { return !list->searching(); }, 5000);
            list->result = other;
            static_cast<QDialog*>(list)->done(1);
        });
        ASSERT_TRUE(objectUi().openLibraryPicker);
        objectUi().openLibraryPicker(main.masterView(), u"/nowhere/special.pdf");
        EXPECT_EQ(searched, "/nowhere/special.pdf");
        EXPECT_EQ(content, 2) << "the search runs over gate and special-doc names";
        ASSERT_NE(main.doc(), nullptr);
        EXPECT_EQ(main.doc()->filePath(), other);
    });
}

TEST(WindowModesE2E, SlidesOpenTheSlideDocEditor) {
    runProgram([](TvxView& main) {
        TdocLibrary* lib = TdocLibrary::current();
        ASSERT_NE(lib, nullptr);
        // A colour slide: the editor shows a new doc; an object put in keeps it as the slide's doc.
        Tslide colour;
        colour.color = 0xFF112233;
        whenWindowShows(2, [](TvxView& v) {
            ASSERT_NE(v.modeButton(1), nullptr);
            EXPECT_EQ(v.modeButton(0)->text(), "Go to Slide-Doc");
            EXPECT_FALSE(v.modeButton(0)->isEnabled()) << "the slide's doc is shown";
            EXPECT_EQ(v.modeButton(1)->text(), "Close this Slide-Doc Editor");
            std::unique_ptr<Tbitem> item = Tbitem::createRichText();
            item->moveTo(500, -500);
            v.doc()->addObject(item.release());
            v.modeButton(1)->click();
        });
        EXPECT_TRUE(colour.edit());
        EXPECT_EQ(colour.kind, skInnerDoc);
        ASSERT_NE(colour.resolveDoc(), nullptr);
        EXPECT_EQ(colour.resolveDoc()->objectCount(), 1);
        // The doc slide is edited again and left as it was; a colour slide left empty keeps its
        // colour.
        whenWindowShows(2, [](TvxView& v) { v.modeButton(1)->click(); });
        EXPECT_TRUE(colour.edit());
        EXPECT_EQ(colour.kind, skInnerDoc);
        Tslide untouched;
        untouched.color = 0xFF445566;
        whenWindowShows(2, [](TvxView& v) { v.close(); });
        EXPECT_TRUE(untouched.edit());
        EXPECT_EQ(untouched.kind, skColor);
        EXPECT_EQ(untouched.color, 0xFF445566u);
        // A symbol slide opens the image dialog on its list.
        Tslides list;
        list.add(std::make_unique<Tslide>());
        list.firstSlide()->setSymbol(0);
        ASSERT_EQ(list.firstSlide()->kind, skSymbol);
        bool dialogShown = false;
        QTimer::singleShot(200, [&dialogShown] {
            if (auto* dlg = dynamic_cast<TslidesDlg*>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dlg->reject();
            }
        });
        EXPECT_TRUE(list.firstSlide()->edit());
        EXPECT_TRUE(dialogShown);
        // A library-doc slide opens its doc; the one the main window shows is refused.
        TnewDocSpec spec;
        const std::string id = lib->createDoc(spec);
        Tslide linked;
        linked.setLibDoc(id);
        std::string editedId;
        whenWindowShows(2, [&editedId](TvxView& v) {
            editedId = v.doc()->id;
            v.modeButton(1)->click();
        });
        EXPECT_TRUE(linked.edit());
        EXPECT_EQ(editedId, id);
        Tslide shownThere;
        shownThere.setLibDoc(main.doc()->id);
        std::string told;
        QTimer::singleShot(200, [&told] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text().toStdString();
                box->accept();
            }
        });
        EXPECT_FALSE(shownThere.edit());
        EXPECT_EQ(told, "Doc is already shown by other Window.");
    });
}


// Runs act on the "Textures" dialog once it shows its list.
void whenTexturesDialogShows(std::function<void(TvxTexDlg&)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dlg = dynamic_cast<TvxTexDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || dlg->selTexLV->getCount() == 0) return;
        timer->stop();
        timer->deleteLater();
        act(*dlg);
    });
    timer->start(20);
}

// The system's texture choice through the program's frame: the "Textures" dialog, modal. Cancel
// gives nothing, a texture clicked in the list gives its id, "No texture" an empty one. While the
// dialog is open the texture its list shows keeps its pixels; once it has closed, they are given
// back. The tool bar's texture button and a dialog's texture button choose through it.
TEST(WindowModesE2E, TheTextureChoiceShowsTheTexturesDialog) {
    runProgram([](TvxView& view) {
        QImage sand(8, 8, QImage::Format_RGB32);
        sand.fill(QColor(200, 160, 60));
        const QString picture = QString::fromStdString(vx->tempDir) + "sand.bmp";
        ASSERT_TRUE(sand.save(picture, "BMP"));
        Tdib32File* texture = vx->importTextureFile(picture.toStdString());
        ASSERT_NE(texture, nullptr);
        const std::string id = texture->baseName();
        const std::string diverse = vx->texturesDir() + "diverse/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(diverse)));
        const std::string empty = vx->texturesDir() + "empty/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty)));
        for (const auto& [file, lines] : {std::pair{diverse + "sand.txt", id + " Sand\r\n"},
                                          std::pair{empty + "none.txt", std::string()}}) {
            QFile list(QString::fromStdString(file));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(QByteArray::fromStdString(lines));
        }
        // The list shows the texture; another folder's list takes its place and the texture
        // keeps its pixels until the dialog has closed. Back in "diverse", act.
        const auto choose = [&](std::function<void(TvxTexDlg&)> act) {
            whenTexturesDialogShows([&, act](TvxTexDlg& d) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return texture->isLoaded(); }, 5000));
                d.dirTree->selectorPart()->selectPath(empty);
                EXPECT_EQ(d.selTexLV->getCount(), 0);
                EXPECT_TRUE(texture->isLoaded());
                d.dirTree->selectorPart()->selectPath(diverse);
                act(d);
            });
            return vx->pickTexture();
        };
        EXPECT_EQ(choose([](TvxTexDlg& d) { QTest::mouseClick(d.cancelBtn, Qt::LeftButton); }), std::nullopt);
        EXPECT_FALSE(texture->isLoaded());
        const auto clickTheTexture = [](TvxTexDlg& d) {
            const QRect item = d.selTexLV->visualItemRect(d.selTexLV->item(0));
            QTest::mouseClick(d.selTexLV->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        };
        EXPECT_EQ(choose(clickTheTexture), id);
        EXPECT_FALSE(texture->isLoaded());
        EXPECT_EQ(choose([](TvxTexDlg& d) { QTest::mouseClick(d.noTexBtn, Qt::LeftButton); }), std::string());
        EXPECT_FALSE(texture->isLoaded());

        // The tool bar's button: the same dialog, and the same reset after it.
        bool shown = false;
        whenTexturesDialogShows([&](TvxTexDlg& d) {
            shown = QTest::qWaitFor([&] { return texture->isLoaded(); }, 5000);
            QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
        });
        view.fontControls()->textureBtn->click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(texture->isLoaded());

        // A dialog's texture button: the texture clicked in the list, then Cancel, which leaves
        // it and tells nobody, then "No texture".
        QWidget form(&view, Qt::Dialog);
        auto* button = new TvxTexBtn(&form);
        button->setGeometry(4, 4, 70, 30);
        int changes = 0;
        button->onTextureChange = [&](TvxTexBtn&, bool) { ++changes; };
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const auto clickInDialog = [&](std::function<void(TvxTexDlg&)> act) {
            whenTexturesDialogShows(act);
            QTest::mouseClick(button, Qt::LeftButton);
        };
        clickInDialog(clickTheTexture);
        EXPECT_EQ(button->textureId(), id);
        EXPECT_EQ(changes, 1);
        clickInDialog([](TvxTexDlg& d) { QTest::mouseClick(d.cancelBtn, Qt::LeftButton); });
        EXPECT_EQ(button->textureId(), id);
        EXPECT_EQ(changes, 1);
        clickInDialog([](TvxTexDlg& d) { QTest::mouseClick(d.noTexBtn, Qt::LeftButton); });
        EXPECT_EQ(button->textureId(), "");
        EXPECT_EQ(changes, 2);
    });
}

}  // namespace
}  // namespace trevix
