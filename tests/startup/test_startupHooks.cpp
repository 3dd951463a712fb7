// The program's start-up leaves no hook empty: the program started as it starts (its libraries
// linked as it links them, its own installs, programMain), and once its window shows its doc every
// hook that the headers declare is looked at. The few that stay empty are listed with the reason.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2eProgram.h"
#include "hookScan.h"
#include "trevix/cabinet/CabSTComps.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/dialogs/settingsui/vxPathDlgs.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/dialogs/ui/vxNLinesDlg.h"
#include "trevix/dialogs/ui/vxTfocRowsView.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/ui/vxSymDlg.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/mathlib/vxRtfMMathReader.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxVac.h"
#include "trevix/scripting/kest/vxKest.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxSlideShow.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTableScripting.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/uikit/ui/vxSingleFileLV.h"
#include "trevix/uikit/ui/vxTexBtn.h"
#include "trevix/uikit/ui/vxTexDlg.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/views/controls/ui/vxMemo.h"
#include "trevix/views/controls/ui/vxMemoUser.h"
#include "trevix/views/controls/ui/vxRichViewEdit.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxFontControls.h"
#include "trevix/views/ui/vxNLineDlg.h"
#include "trevix/views/ui/vxNLineLv.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"

namespace trevix::testing {

namespace {

// Hooks that stay empty on Linux, each with the reason.
const std::map<std::string, std::string> emptyOnLinux = {
    {"TequationServers::makeContainer",
     "an OLE container hosts an outside equation editor, an OLE server; Linux runs none"},
    {"TequationServers::equationDataToMathML",
     "an outside equation editor's own data are read by that editor, an OLE server, which Linux lacks"},
    {"TformulaHooks::oleDataToMathML", "the formula's route to the same outside equation editor"},
    {"TformulaHooks::mathMLToOleData",
     "the native data are made only to be handed to the outside equation editor, which Linux lacks"},
    {"TvxModelServices::writeHtml",
     "the system's HTML writer has no clipboard step: \"HTML Format\" is registered and never filled"},
};

// Callbacks that one operation sets for its own time; the program installs none at start.
const std::map<std::string, std::string> setForOneOperation = {
    {"Tvx::libraryProgress", "the progress dialog of a package operation sets it while the operation runs"},
};

struct Thook {
    const char* name;
    bool set;
};
#define HOOK(expr, name) Thook{name, bool(expr)}

std::vector<Thook> installedHooks() {
    return {
        HOOK(TNLineDlg::services().askName, "TNLineDlg::Tservices::askName"),
        HOOK(TNLineDlg::services().chooseDocs, "TNLineDlg::Tservices::chooseDocs"),
        HOOK(TNLineDlg::services().chooseNLine, "TNLineDlg::Tservices::chooseNLine"),
        HOOK(TNLineDlg::services().followLink, "TNLineDlg::Tservices::followLink"),
        HOOK(TNLineDlg::services().showDoc, "TNLineDlg::Tservices::showDoc"),
        HOOK(TNLineDlg::services().shownDocId, "TNLineDlg::Tservices::shownDocId"),
        HOOK(TNLineLvUser1::clock, "TNLineLvUser1::clock"),
        HOOK(TNLinesDlg::chooseNLineFile(), "TNLinesDlg::chooseNLineFile()"),
        HOOK(TSTCabReader::messagePump, "TSTCabReader::messagePump"),
        HOOK(TalphaBoxUser1::informationHook(), "TalphaBoxUser1::informationHook()"),
        HOOK(TalphaBoxUser1::symbolHook(), "TalphaBoxUser1::symbolHook()"),
        HOOK(cdocConverters().defaultEditor, "TcdocConverters::defaultEditor"),
        HOOK(cdocConverters().readRtf, "TcdocConverters::readRtf"),
        HOOK(cdocConverters().readUnicodeText, "TcdocConverters::readUnicodeText"),
        HOOK(cdocConverters().writeRtf, "TcdocConverters::writeRtf"),
        HOOK(cdocConverters().writeUnicodeText, "TcdocConverters::writeUnicodeText"),
        HOOK(chartUi().cancelWindowPlacement, "TchartUi::cancelWindowPlacement"),
        HOOK(chartUi().plotSourceName, "TchartUi::plotSourceName"),
        HOOK(chartUi().plotsDialog, "TchartUi::plotsDialog"),
        HOOK(converterMakers().hiddenEditor, "TconverterMakers::hiddenEditor"),
        HOOK(converterMakers().pixWriter, "TconverterMakers::pixWriter"),
        HOOK(converterMakers().svgShapesImport, "TconverterMakers::svgShapesImport"),
        HOOK(dkestEditorUi().runEditor, "TdkestEditorUi::runEditor"),
        HOOK(dkestEditorUi().showInformation, "TdkestEditorUi::showInformation"),
        HOOK(dkestEditorUi().shownElsewhere, "TdkestEditorUi::shownElsewhere"),
        HOOK(docLaunchers().explore, "TdocLaunchers::explore"),
        HOOK(docLaunchers().open, "TdocLaunchers::open"),
        HOOK(docLaunchers().openNLine, "TdocLaunchers::openNLine"),
        HOOK(docLaunchers().resourceDialog, "TdocLaunchers::resourceDialog"),
        HOOK(vx->equationServers().builtInMath, "TequationServers::builtInMath"),
        HOOK(vx->equationServers().equationDataToMathML, "TequationServers::equationDataToMathML"),
        HOOK(vx->equationServers().lookUpProgId, "TequationServers::lookUpProgId"),
        HOOK(vx->equationServers().makeContainer, "TequationServers::makeContainer"),
        HOOK(vx->equationServers().oleAllowed, "TequationServers::oleAllowed"),
        HOOK(TfocEmbDocDlg::fontSizeDialog(), "TfocEmbDocDlg::fontSizeDialog()"),
        HOOK(TfocRowsView::askInteger, "TfocRowsView::askInteger"),
        HOOK(TfocRowsView::askQuestion, "TfocRowsView::askQuestion"),
        HOOK(TfocRowsView::changeDoc, "TfocRowsView::changeDoc"),
        HOOK(TfocRowsView::chooseNLineFile, "TfocRowsView::chooseNLineFile"),
        HOOK(TfocRowsView::copyLinkItems, "TfocRowsView::copyLinkItems"),
        HOOK(TfocRowsView::docFileExists, "TfocRowsView::docFileExists"),
        HOOK(TfocRowsView::openNLine, "TfocRowsView::openNLine"),
        HOOK(TfocSettingsDlg::docChanged, "TfocSettingsDlg::docChanged"),
        HOOK(TfocSearch::docAccess.docFileExists, "TfocSearch::DocAccess::docFileExists"),
        HOOK(TfocSearch::docAccess.test, "TfocSearch::DocAccess::test"),
        HOOK(TfocViewCtl::menuHooks().backgroundMenu, "TfocViewCtl::TmenuHooks::backgroundMenu"),
        HOOK(TfocViewCtl::menuHooks().dimensionMenu, "TfocViewCtl::TmenuHooks::dimensionMenu"),
        HOOK(TfocViewCtl::menuHooks().insertObjectDialog, "TfocViewCtl::TmenuHooks::insertObjectDialog"),
        HOOK(TfocViewCtl::menuHooks().objectMenu, "TfocViewCtl::TmenuHooks::objectMenu"),
        HOOK(TfocViewCtl::createUserHook(), "TfocViewCtl::createUserHook()"),
        HOOK(TfocViewCtl::docSettingsOpener, "TfocViewCtl::docSettingsOpener"),
        HOOK(TfocViewUser1::newFrameQuery(), "TfocViewUser1::newFrameQuery()"),
        HOOK(TfontControls::symbolDialog.makeWorkingSymbol, "TfontControls::TsymbolDialog::makeWorkingSymbol"),
        HOOK(TfontControls::symbolDialog.run, "TfontControls::TsymbolDialog::run"),
        HOOK(TfontControls::symbolButtonsMaker, "TfontControls::symbolButtonsMaker"),
        HOOK(TfontControls::fontLineDialog, "TfontControls::fontLineDialog"),
        HOOK(TfontControls::fontSizeDialog, "TfontControls::fontSizeDialog"),
        HOOK(formulaHooks().confirm, "TformulaHooks::confirm"),
        HOOK(formulaHooks().editInMathTextDialog, "TformulaHooks::editInMathTextDialog"),
        HOOK(formulaHooks().explicitFences, "TformulaHooks::explicitFences"),
        HOOK(formulaHooks().linearToMathML, "TformulaHooks::linearToMathML"),
        HOOK(formulaHooks().makePicture, "TformulaHooks::makePicture"),
        HOOK(formulaHooks().mathMLToOleData, "TformulaHooks::mathMLToOleData"),
        HOOK(formulaHooks().oleDataToMathML, "TformulaHooks::oleDataToMathML"),
        HOOK(glesFolderEnv().physicalMemory, "TglesFolderEnv::physicalMemory"),
        HOOK(glesFolderEnv().programDir, "TglesFolderEnv::programDir"),
        HOOK(glesFolderEnv().setFolder, "TglesFolderEnv::setFolder"),
        HOOK(glesFolderEnv().setTileWidth, "TglesFolderEnv::setTileWidth"),
        HOOK(glesFolderEnv().systemGlesDir, "TglesFolderEnv::systemGlesDir"),
        HOOK(glesFolderEnv().useMode, "TglesFolderEnv::useMode"),
        HOOK(glesFolderEnv().windowsVersion, "TglesFolderEnv::windowsVersion"),
        HOOK(gridDialogs().cellBack, "TgridDialogs::cellBack"),
        HOOK(gridDialogs().cellBorder, "TgridDialogs::cellBorder"),
        HOOK(gridDialogs().cellObjects, "TgridDialogs::cellObjects"),
        HOOK(gridDialogs().cellProps, "TgridDialogs::cellProps"),
        HOOK(gridDialogs().tableProps, "TgridDialogs::tableProps"),
        HOOK(groupUi().groupPopup, "TgroupUi::groupPopup"),
        HOOK(importReaders().html, "TimportReaders::html"),
        HOOK(importReaders().plainText, "TimportReaders::plainText"),
        HOOK(importReaders().richText, "TimportReaders::richText"),
        HOOK(itemMakers().holderItem, "TitemMakers::holderItem"),
        HOOK(itemMakers().item, "TitemMakers::item"),
        HOOK(itemMakers().knot, "TitemMakers::knot"),
        HOOK(itemMakers().table, "TitemMakers::table"),
        HOOK(itemMakers().textItem, "TitemMakers::textItem"),
        HOOK(itemUi().askYesNo, "TitemUi::askYesNo"),
        HOOK(itemUi().imageDialog, "TitemUi::imageDialog"),
        HOOK(itemUi().itemDialog, "TitemUi::itemDialog"),
        HOOK(itemUi().itemPopup, "TitemUi::itemPopup"),
        HOOK(itemUi().layoutDialog, "TitemUi::layoutDialog"),
        HOOK(kestDialogs().properties, "TkestDialogs::properties"),
        HOOK(kestDialogs().runConfig, "TkestDialogs::runConfig"),
        HOOK(kestServices().isRunning, "TkestServices::isRunning"),
        HOOK(kestServices().newKest, "TkestServices::newKest"),
        HOOK(kestServices().referencedDocId, "TkestServices::referencedDocId"),
        HOOK(kestServices().runWithOwner, "TkestServices::runWithOwner"),
        HOOK(mframePanelHooks().newPanel, "TmframePanelHooks::newPanel"),
        HOOK(mframeUi().exportPicture, "TmframeUi::exportPicture"),
        HOOK(mframeUi().framePopup, "TmframeUi::framePopup"),
        HOOK(TnFocLink::settingsDialog, "TnFocLink::settingsDialog"),
        HOOK(objectUi().actionsDialog, "TobjectUi::actionsDialog"),
        HOOK(objectUi().cellPropertiesDialog, "TobjectUi::cellPropertiesDialog"),
        HOOK(objectUi().chooseInteger, "TobjectUi::chooseInteger"),
        HOOK(objectUi().idsDialog, "TobjectUi::idsDialog"),
        HOOK(objectUi().listMarkerDialog, "TobjectUi::listMarkerDialog"),
        HOOK(objectUi().newDKest, "TobjectUi::newDKest"),
        HOOK(objectUi().openLibraryPicker, "TobjectUi::openLibraryPicker"),
        HOOK(objectUi().quantityDialog, "TobjectUi::quantityDialog"),
        HOOK(objectUi().restrictionsDialog, "TobjectUi::restrictionsDialog"),
        HOOK(objectUi().stickyDialog, "TobjectUi::stickyDialog"),
        HOOK(objectUi().treeDecorationDialog, "TobjectUi::treeDecorationDialog"),
        HOOK(TosGrid::popupOpener(), "TosGrid::popupOpener()"),
        HOOK(panelUi().panelPopup, "TpanelUi::panelPopup"),
        HOOK(panelUi().propertiesDialog, "TpanelUi::propertiesDialog"),
        HOOK(TprintPreviewBar::pageMarginsDialog, "TprintPreviewBar::pageMarginsDialog"),
        HOOK(TprintPreviewBar::printerSetupDialog, "TprintPreviewBar::printerSetupDialog"),
        HOOK(richTextHooks().lineBreakDialog, "TrichTextHooks::lineBreakDialog"),
        HOOK(richTextHooks().symbolContent, "TrichTextHooks::symbolContent"),
        HOOK(richTextHooks().symbolDialog, "TrichTextHooks::symbolDialog"),
        HOOK(richTextHooks().symbolsOfList, "TrichTextHooks::symbolsOfList"),
        HOOK(richTextHooks().tableCells, "TrichTextHooks::tableCells"),
        HOOK(richTextHooks().textMenu, "TrichTextHooks::textMenu"),
        HOOK(shapeDialogs().arc, "TshapeDialogs::arc"),
        HOOK(shapeDialogs().curve, "TshapeDialogs::curve"),
        HOOK(shapeDialogs().fillGroup, "TshapeDialogs::fillGroup"),
        HOOK(shapeDialogs().knot, "TshapeDialogs::knot"),
        HOOK(shapeDialogs().lineKnot, "TshapeDialogs::lineKnot"),
        HOOK(shapeDialogs().rect, "TshapeDialogs::rect"),
        HOOK(shapeDialogs().ruler, "TshapeDialogs::ruler"),
        HOOK(shapeDialogs().star, "TshapeDialogs::star"),
        HOOK(TsingleFileLV::confirmService, "TsingleFileLV::confirmService"),
        HOOK(TsingleFileLV::extractNameService, "TsingleFileLV::extractNameService"),
        HOOK(TsingleFileLV::extractPathService, "TsingleFileLV::extractPathService"),
        HOOK(TsingleFileLV::fileExistsService, "TsingleFileLV::fileExistsService"),
        HOOK(TsingleFileLV::findFileService, "TsingleFileLV::findFileService"),
        HOOK(slideEditHooks().editDocInWindow, "TslideEditHooks::editDocInWindow"),
        HOOK(slideEditHooks().editPictureFile, "TslideEditHooks::editPictureFile"),
        HOOK(slideEditHooks().editSlideList, "TslideEditHooks::editSlideList"),
        HOOK(slideEditHooks().showInformation, "TslideEditHooks::showInformation"),
        HOOK(slideEditHooks().waitUntilReadable, "TslideEditHooks::waitUntilReadable"),
        HOOK(slideShowPost().repaint, "TslideShowPost::repaint"),
        HOOK(slideShowPost().stop, "TslideShowPost::stop"),
        HOOK(slideSvgHooks().lastSeconds, "TslideSvgHooks::lastSeconds"),
        HOOK(slideSvgHooks().load, "TslideSvgHooks::load"),
        HOOK(slideSvgHooks().setCurrentColor, "TslideSvgHooks::setCurrentColor"),
        HOOK(slideSymbolHooks().draw, "TslideSymbolHooks::draw"),
        HOOK(slideSymbolHooks().size, "TslideSymbolHooks::size"),
        HOOK(slideSymbolHooks().svg, "TslideSymbolHooks::svg"),
        HOOK(slideSymbolHooks().traits, "TslideSymbolHooks::traits"),
        HOOK(sysFunctions().allowSetForegroundWindow, "TsysFunctions::allowSetForegroundWindow"),
        HOOK(sysFunctions().combineUrl, "TsysFunctions::combineUrl"),
        HOOK(sysFunctions().fileUrlFromPath, "TsysFunctions::fileUrlFromPath"),
        HOOK(sysFunctions().folderPath, "TsysFunctions::folderPath"),
        HOOK(sysFunctions().isUrl, "TsysFunctions::isUrl"),
        HOOK(sysFunctions().memoryStatusEx, "TsysFunctions::memoryStatusEx"),
        HOOK(sysFunctions().processId, "TsysFunctions::processId"),
        HOOK(sysFunctions().setExecutionState, "TsysFunctions::setExecutionState"),
        HOOK(tableScripting().alive, "TtableScripting::alive"),
        HOOK(tableScripting().makeHost, "TtableScripting::makeHost"),
        HOOK(tableScripting().release, "TtableScripting::release"),
        HOOK(tableScripting().runStamp, "TtableScripting::runStamp"),
        HOOK(treeKinds().chart, "TtreeKinds::chart"),
        HOOK(treeKinds().columnCount, "TtreeKinds::columnCount"),
        HOOK(treeKinds().kest, "TtreeKinds::kest"),
        HOOK(treeKinds().panel, "TtreeKinds::panel"),
        HOOK(treeKinds().plainTable, "TtreeKinds::plainTable"),
        HOOK(treeKinds().table, "TtreeKinds::table"),
        HOOK(vx->clearEquationEditorState, "Tvx::clearEquationEditorState"),
        HOOK(vx->libraryProgress, "Tvx::libraryProgress"),
        HOOK(vx->repaintCurrentViewHook, "Tvx::repaintCurrentViewHook"),
        HOOK(vacHooks().startRubberBand, "TvacHooks::startRubberBand"),
        HOOK(TvxAppFrame::equationWorkerRelease, "TvxAppFrame::equationWorkerRelease"),
        HOOK(TvxAppFrame::pythonRelease, "TvxAppFrame::pythonRelease"),
        HOOK(TvxColorDlg::editColorsHook, "TvxColorDlg::editColorsHook"),
        HOOK(TvxSymDlg::editSymbolsHook, "TvxSymDlg::editSymbolsHook"),
        HOOK(TvxTexDlg::editTexturesHook, "TvxTexDlg::editTexturesHook"),
        HOOK(TvxHelpBtn::createUserHook(), "TvxHelpBtn::createUserHook()"),
        HOOK(TvxHelpDlg::viewMaker(), "TvxHelpDlg::viewMaker()"),
        HOOK(TvxMemo::createUserHook(), "TvxMemo::createUserHook()"),
        HOOK(TvxMemoUser1::askSaveName(), "TvxMemoUser1::askSaveName()"),
        HOOK(TvxMemoUser1::openInEditor(), "TvxMemoUser1::openInEditor()"),
        HOOK(vx->modelServices.actionsDialog, "TvxModelServices::actionsDialog"),
        HOOK(vx->modelServices.clearStatusMessage, "TvxModelServices::clearStatusMessage"),
        HOOK(vx->modelServices.docObjectName, "TvxModelServices::docObjectName"),
        HOOK(vx->modelServices.makeClipContainer, "TvxModelServices::makeClipContainer"),
        HOOK(vx->modelServices.makeFontSymbol, "TvxModelServices::makeFontSymbol"),
        HOOK(vx->modelServices.mathMLTextToFormula, "TvxModelServices::mathMLTextToFormula"),
        HOOK(vx->modelServices.mathMLToFormula, "TvxModelServices::mathMLToFormula"),
        HOOK(vx->modelServices.removeEmbeddedDoc, "TvxModelServices::removeEmbeddedDoc"),
        HOOK(vx->modelServices.writeHtml, "TvxModelServices::writeHtml"),
        HOOK(vx->modelServices.writeRtf, "TvxModelServices::writeRtf"),
        HOOK(vx->modelServices.writeUnicodeText, "TvxModelServices::writeUnicodeText"),
        HOOK(converterRichViewEdit().userHook(), "TvxRichViewEdit::userHook()"),
        HOOK(TvxTexBtn::chooseTexture(), "TvxTexBtn::chooseTexture()"),
        HOOK(wrHooks().mouseFrameDrag, "TwrHooks::mouseFrameDrag"),
        HOOK(wrHooks().propertiesDialog, "TwrHooks::propertiesDialog"),
        HOOK(docHtmlExporter(), "docHtmlExporter()"),
        HOOK(docSvgExport(), "docSvgExport()"),
        HOOK(libraryPickerDialog(), "libraryPickerDialog()"),
        HOOK(mainWindowFactory(), "mainWindowFactory()"),
        HOOK(mathMLRtfConverter(), "mathMLRtfConverter()"),
        HOOK(optionChooser(), "optionChooser()"),
        HOOK(pathFolderChooser(), "pathFolderChooser()"),
        HOOK(pendingViewPoster(), "pendingViewPoster()"),
        HOOK(plainEditSymbolDialog(), "plainEditSymbolDialog()"),
        HOOK(rtfHookedReading(), "rtfHookedReading()"),
        HOOK(secondaryWindowCloser(), "secondaryWindowCloser()"),
        HOOK(textViewerMaker(), "textViewerMaker()"),
        HOOK(texturePicker(), "texturePicker()"),
    };
}

}  // namespace

// The scanner finds the forms in which hooks are declared, and only those.
TEST(HookScan, FindsTheFormsOfHooksAndNothingElse) {
    const std::set<std::string> found = hooksOfHeaders({R"(
namespace trevix {
// A struct handed out by reference: each std::function or function pointer is a hook.
struct TsomeUi {
    std::function<void(T2obj& obj)> dialog;  // "a comment with std::function<void()> x;"
    void (*size)(const Tslide& slide, double& w) = nullptr;
    int32_t count = 0;
};
TsomeUi& someUi();
// A class whose statics are hooks, and whose instance callbacks are not.
class Tcontrol : public Tbase<Tx> {
public:
    struct Tservices {
        std::function<bool(int)> follow;
    };
    static Tservices& services();
    using Tmaker = std::function<void(Tcontrol&)>;
    static Tmaker& maker();
    static std::function<void()>& opener();
    static inline std::function<void(int)> chooser;
    struct Tpicker {
        std::function<int()> run;
    };
    static Tpicker picker;
    static Tmaker buttonsMaker;
    std::function<void()> onChange;
    void step(const std::function<void(int)>& each);
    std::function<void()> copyOfHook() const;
    void inlineBody() { std::function<void()> local; }
};
using TwindowMaker = std::function<int()>;
TwindowMaker& windowMaker();
std::function<void()>& plainHook();
// A class handed out by reference keeps instance callbacks, no hooks.
class Tcanvas { public: std::function<void()> onPaint; };
Tcanvas& canvas();
class Tvx {
public:
    TsystemServices services;
    std::function<void()> repaint;
    TserverList& servers();
};
struct TsystemServices { std::function<void()> clear; };
class TserverList { public: std::function<bool()> allowed; };
enum class Tkind { a, b };
}
)"});
    const std::set<std::string> expected = {
        "TsomeUi::dialog", "TsomeUi::size", "Tcontrol::Tservices::follow", "Tcontrol::maker()",
        "Tcontrol::opener()", "Tcontrol::chooser", "Tcontrol::Tpicker::run", "Tcontrol::buttonsMaker", "windowMaker()", "plainHook()", "Tvx::repaint",
        "TsystemServices::clear", "TserverList::allowed",
    };
    EXPECT_EQ(found, expected);
}

// A long macro (a table of entry points) and a long comment leave long runs of blanks before a
// statement and before a record's brace; the scan reads past them.
TEST(HookScan, ReadsPastLongMacrosAndComments) {
    std::string table = "#define ENTRIES(X) \\\n";
    std::string comment = "/*\n";
    for (int i = 0; i < 20000; ++i) {
        table += "    X(entry" + std::to_string(i) + ", int (*)(const char*)) \\\n";
        comment += " * line " + std::to_string(i) + " of a long comment\n";
    }
    const std::set<std::string> found = hooksOfHeaders({"namespace trevix {\nstruct TsomeUi {\n" + table +
                                                        "\n    std::function<void()> dialog;\n};\n" + comment +
                                                        " */\nstruct TotherUi {\n    std::function<int()> count;\n};\n"
                                                        "TsomeUi& someUi();\nTotherUi& otherUi();\n}\n"});
    EXPECT_EQ(found, (std::set<std::string>{"TsomeUi::dialog", "TotherUi::count"}));
}

TEST(ProgramStart, EveryHookIsInstalled) {
    const std::set<std::string> declared = declaredHooks(TREVIX_SOURCE_DIR, TREVIX_TARGET_GRAPH, "trevix");
    e2e::runProgram([&](TvxView&) {
        std::set<std::string> looked;
        for (const Thook& h : installedHooks()) {
            looked.insert(h.name);
            EXPECT_TRUE(declared.count(h.name)) << h.name << " is no longer declared: take it out of the table";
            const bool excused = emptyOnLinux.count(h.name) ||
                setForOneOperation.count(h.name);
            if (excused)
                EXPECT_FALSE(h.set) << h.name << " is installed now: take it out of its list";
            else
                EXPECT_TRUE(h.set) << h.name << " is empty after the start";
        }
        for (const std::string& name : declared)
            EXPECT_TRUE(looked.count(name)) << name << " is declared but not in the table: add it";
        // The readers of another program's pasted pictures and links are an interface of their own.
        EXPECT_TRUE(foreignPasteRegistered());
    });
    EXPECT_LE(emptyOnLinux.size(), 5u);
}

}  // namespace trevix::testing
