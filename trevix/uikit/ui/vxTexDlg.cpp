#include "trevix/uikit/ui/vxTexDlg.h"

#include <QPainter>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSplitter.h"

namespace trevix {

// ---- the named texture field

TvxNamedTexField::TvxNamedTexField(QWidget* parent)
    : TvxCustomControl(parent), texture_(std::make_unique<TvxTexLink>()) {}

TvxNamedTexField::~TvxNamedTexField() = default;

void TvxNamedTexField::setTexture(const std::string& id, const std::string& name) {
    if (id != texture_->id) texture_->releaseBitmap();
    texture_->id = id;
    texture_->name = name;
    update();
    if (onChange) onChange(this);
}

void TvxNamedTexField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int h = height() - 2;
    if (!texture_->id.empty()) {
        texture_->resolve();
        if (texture_->hasPixels())
            drawDib32(p, *texture_->bitmap,
                      QRect(4, 1, std::min(texture_->bitmap->width(), 2 * h), std::min(texture_->bitmap->height(), h)));
    }
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(QRect(2 * h + 12, 1, width() - 2 * h - 14, h), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(texture_->id.empty() ? std::string("no texture") : texture_->name));
}

// ---- the dialog

TvxTexDlg::TeditTexturesHook TvxTexDlg::editTexturesHook;
std::string TvxTexDlg::lastTexFolder;
std::string TvxTexDlg::texturesFolder;

namespace {
std::string texturesBase() {
    if (!TvxTexDlg::texturesFolder.empty()) return TvxTexDlg::texturesFolder;
    return vx ? vx->texturesDir() : std::string();
}
}  // namespace

TvxTexDlg::TvxTexDlg(const std::string& folder, QWidget* parent) : TvxAlignedDlg(parent), startFolder(folder) {
    setWindowTitle(QStringLiteral("Textures"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    Panel1 = new TalignPanel(this);
    Panel1->resize(493, 38);
    prevTexField = new TvxNamedTexField(Panel1);
    prevTexField->setGeometry(10, 4, 380, 30);
    Panel3 = new TalignPanel(this);
    Panel3->resize(493, 38);
    cancelBtn = placedButton(new TvxCancelDlgBtn(Panel3), "Cancel", {8, 4, 80, 30});
    noTexBtn = placedButton(new TvxSpacedBtn(Panel3), "No texture", {94, 4, 100, 30});
    editBtn = placedButton(new TvxSpacedBtn(Panel3), "Edit", {200, 4, 80, 30});
    Panel2 = makeLibraryPicker(*this, *Panel1, *Panel3, 161, dirTree, splitter1, selTexLV);
    wheelControls_ = {dirTree, selTexLV};
    resize(493, 323);
    loaded();
    initDlg();
}

TvxTexDlg::~TvxTexDlg() = default;

void TvxTexDlg::setEvents() {
    TvxDlg::setEvents();
    prevTexField->onChange = [this](TvxNamedTexField* f) {
        resultId = f->texture().id;
        resultName = f->texture().name;
    };
    dirTree->selectorPart()->onFolderSelect = [this](TdirTree&) { folderSelected(); };
    // Selecting a texture, by mouse or keyboard, chooses it.
    selTexLV->selectorPart()->onPick = [this](TvxTexLink& link) {
        if (!isVisible()) return;
        resultId = link.id;
        resultName = link.name;
        done(1);
    };
    setOnClick(noTexBtn, [this](QObject*) {
        resultId.clear();
        resultName.clear();
        done(1);
    });
    setOnClick(cancelBtn, [this](QObject*) {
        resultId = prevTexField->texture().id;
        resultName = prevTexField->texture().name;
        done(2);
    });
    setOnClick(editBtn, [this](QObject*) {
        if (!editTexturesHook) return;
        editTexturesHook(*this, selTexLV->fileFolder());
        done(2);
    });
}

void TvxTexDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    editBtn->setEnabled(bool(editTexturesHook));
    rememberFolder = openPickerTree(*dirTree->selectorPart(), texturesBase(), startFolder, lastTexFolder);
    selTexLV->setMinimumWidth(300);
}

void TvxTexDlg::folderSelected() {
    openPickedFolder(*dirTree->selectorPart(), *selTexLV, rememberFolder, lastTexFolder);
}

}  // namespace trevix
