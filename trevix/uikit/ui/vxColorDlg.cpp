#include "trevix/uikit/ui/vxColorDlg.h"

#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxColorField.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHSLDlg.h"
#include "trevix/uikit/ui/vxBaseColorLV.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxLibFileLV.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSplitter.h"

namespace trevix {

TvxColorDlg::TeditColorsHook TvxColorDlg::editColorsHook;
std::string TvxColorDlg::lastColorFolder;

TvxColorDlg::TvxColorDlg(QWidget* parent) : TvxAlignedDlg(parent) {
    setWindowTitle(QStringLiteral("Colors"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* top = new TalignPanel(this);
    top->resize(468, 35);
    prevColorField = new TvxNamedColorField(top);
    prevColorField->setGeometry(68, 3, 313, 24);
    prevColorField->setColorValue(clBlack);
    helpBtn = new TvxHelpBtn(top);
    helpBtn->setGeometry(440, 3, 24, 26);
    prevColorCopyBtn = captionedButton(top, QStringLiteral("Copy"));
    prevColorCopyBtn->setGeometry(388, 3, 48, 26);
    auto* bottom = new TalignPanel(this);
    bottom->resize(468, 41);
    cancelBtn = placedButton(new TvxCancelDlgBtn(bottom), "Cancel", {8, 6, 80, 30});
    noColorBtn = placedButton(new TvxSpacedBtn(bottom), "Transparent", {94, 6, 100, 30});
    otherBtn = placedButton(new TvxSpacedBtn(bottom), "Color spectrum", {200, 6, 130, 30});
    editBtn = placedButton(new TvxSpacedBtn(bottom), "Edit", {336, 6, 80, 30});
    makeLibraryPicker(*this, *top, *bottom, 170, dirTree, splitter1, selColorLV);
    // The wheel goes to the tree or the list, whichever lies under the pointer.
    wheelControls_ = {dirTree, selColorLV};
    resize(468, 337);
    loaded();
    initDlg();
}

TvxColorDlg::~TvxColorDlg() { delete hslDlg; }

void TvxColorDlg::initDlg() {
    TvxDlg::initDlg();
    // Focus that reaches the field while the dialog closes chooses nothing.
    prevColorField->onSelect = [this](TvxNamedColorField*) {
        if (isVisible() && result() == 0) takeResult(prevColorField->colorValue(), prevColorField->colorName());
    };
    dirTree->selectorPart()->onFolderSelect = [this](TdirTree&) { folderSelected(); };
    selColorLV->selectorPart()->onPick = [this](TColor c, const QString& name) {
        if (!hslDlg || !hslDlg->isVisible()) return;
        takeResult(c, name);
        hslDlg->spectrumColor = c;
        hslDlg->spectrumColorName = name;
        hslDlg->showColor();
    };
    selColorLV->selectorPart()->onChoose = [this](TColor c, const QString& name) {
        takeResult(c, name);
        if (!hslDlg || !hslDlg->isVisible()) done(1);
    };
    // Callers set the dialog up again before showing it; the spectrum dialog is made once.
    if (!hslDlg) {
        hslDlg = new THSLDlg(nullptr);
        hslDlg->useAsPicker();
        connect(hslDlg, &QDialog::finished, this, [this](int) { spectrumClosed(); });
    }
    helpBtn->setHelp(windowTitle(), 84);
}

void TvxColorDlg::setEvents() {
    TvxDlg::setEvents();
    setOnClick(otherBtn, [this](QObject*) {
        hslDlg->spectrumColor = chosenColor == clNone ? clBlack : chosenColor;
        hslDlg->spectrumColorName = chosenColorName;
        showOver(*hslDlg, this);
    });
    setOnClick(cancelBtn, [this](QObject*) {
        takeResult(prevColor_, prevName_);
        done(2);
    });
    setOnClick(noColorBtn, [this](QObject*) {
        chosenColor = clNone;
        chosenColorName.clear();
        done(1);
    });
    setOnClick(editBtn, [this](QObject*) {
        if (!editColorsHook) return;
        editColorsHook(*this, selColorLV->fileFolder());
        done(2);
    });
    setOnClick(prevColorCopyBtn, [this](QObject*) {
        TvxColorList list;
        addColor(list, prevColorField->colorName().toStdString(), colorToArgb(prevColorField->colorValue()));
        copyToClipboard(list);
    });
}

void TvxColorDlg::setColor(TColor colour, const QString& name) {
    prevColorField->setColorValue(colour);
    prevColorField->setColorName(name);
    chosenColor = colour;
    chosenColorName = name;
    prevColor_ = colour;
    prevName_ = name;
}

void TvxColorDlg::takeResult(TColor c, const QString& name) {
    chosenColor = c;
    chosenColorName = name;
}

void TvxColorDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    editBtn->setEnabled(bool(editColorsHook));
    folderIsShared = folder.empty();
    if (folderIsShared) {
        if (lastColorFolder.empty() && vx) lastColorFolder = vx->colorsDir();
        folder = lastColorFolder;
    }
    currentFolder = folder;
    dirTree->selectorPart()->selectPath(folder);
}

void TvxColorDlg::folderSelected() {
    if (!openPickedFolder(*dirTree->selectorPart(), *selColorLV, folderIsShared, lastColorFolder)) return;
    currentFolder = selColorLV->fileFolder();
    const QString name = selColorLV->colorName(prevColorField->colorValue());
    if (!name.isEmpty()) prevColorField->setColorName(name);
}

void TvxColorDlg::spectrumClosed() {
    hslDlg->hide();
    if (hslDlg->cancelled) {
        otherBtn->setFocus();
        return;
    }
    takeResult(hslDlg->spectrumColor, hslDlg->spectrumColorName);
    done(1);
}

}  // namespace trevix
