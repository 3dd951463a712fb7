#include "trevix/dialogs/ui/vxLitEdgeFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double litEdgeUnitsPerMm = TvxSysBase::unitsPerMm;

TvxSpinEditFloat* litEdgeWidthEdit(QWidget* parent) {
    auto* ed = frameFloatEdit(parent, 0.35, 3, 0.05);
    ed->rules.FloatFormat = TfloatFormat::ffFixed;
    return ed;
}

}  // namespace

// ---- frame

TLitEdgeFrame::TLitEdgeFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TLitEdgeFrame");
    grpBox = titledGroupBox(this, "Edge");
    mainCBox = new TvxDropDown(grpBox);
    auto* wLbl = captionLabel(grpBox, "W");
    wEd = litEdgeWidthEdit(grpBox);
    dlgBtn = new TvxButton(grpBox);
    dlgBtn->setText("...");
    (new QVBoxLayout(grpBox))->addWidget(frameRowOf(grpBox, {mainCBox, wLbl, wEd, dlgBtn}));
    l->addWidget(grpBox);
    mainCBox->onIndexChosen = [this](TvxComboBox*, int i) { edgeChosen(i); };
    frameOnValue(wEd, [this](double mm) {
        if (filling_ || !host_.getEdge) return;
        if (TfaceLighting* e = host_.getEdge()) {
            e->bandWidth = mm * litEdgeUnitsPerMm;
            changed();
        }
    });
    connect(dlgBtn, &QAbstractButton::clicked, this, [this] { openDlg(); });
}

TLitEdgeFrame::~TLitEdgeFrame() = default;

void TLitEdgeFrame::setHost(Thost host) {
    host_ = std::move(host);
    onChange = nullptr;
    updateControls();
}

void TLitEdgeFrame::updateControls(QObject* source) {
    filling_ = true;
    if (mainCBox->count() != 1 + TfaceLighting::lightingTypeCount()) {
        mainCBox->clear();
        mainCBox->addItem("Flat");
        for (int32_t t = 1; t <= TfaceLighting::lightingTypeCount(); ++t)
            mainCBox->addItem(QString::fromStdString(TfaceLighting::lightingTypeCaption(t)));
    }
    TfaceLighting* e = host_.getEdge ? host_.getEdge() : nullptr;
    if (source != mainCBox) {
        // An edge with other than one light source is none of the entries.
        const int32_t type = e ? (e->sources.count() == 1 ? e->lightingType() : -1) : 0;
        mainCBox->setCurrentIndex(type >= 0 && type < mainCBox->count() ? type : -1);
    }
    wEd->setVisible(e != nullptr);
    dlgBtn->setVisible(e != nullptr);
    if (e) wEd->setValue(e->bandWidth / litEdgeUnitsPerMm);
    filling_ = false;
}

void TLitEdgeFrame::edgeChosen(int index) {
    if (filling_ || index < 0 || !host_.getEdge || !host_.setEdge) return;
    if (index == 0) {
        host_.setEdge(nullptr);
    } else if (TfaceLighting* e = host_.getEdge()) {
        e->setLightingType(index);
    } else {
        std::unique_ptr<TfaceLighting> made = TfaceLighting::createForType(index, true);
        host_.setEdge(made.get());
    }
    updateControls(mainCBox);
    changed();
}

void TLitEdgeFrame::openDlg() {
    TfaceLighting* e = host_.getEdge ? host_.getEdge() : nullptr;
    if (!e) return;
    TLitEdgeDlg dlg(this);
    dlg.initDlg();
    dlg.setup(host_.baseColor ? host_.baseColor() : 0, *e);
    dlg.onChange = [this] { changed(); };
    dlg.showModalReplacing(qobject_cast<TvxDlg*>(window()));
    updateControls();
}

void TLitEdgeFrame::changed() {
    if (onChange) onChange();
}

// ---- dialog

Tcolor32 TLitEdgeDlg::contrastGrey(int index) {
    const uint32_t g = uint32_t(255 - 10 * index);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

TLitEdgeDlg::TLitEdgeDlg(QWidget* parent) : TvxCloseDlg(parent, "TLitEdgeDlg", "Edge") {
    resize(291, 99);
    edgeWEd = litEdgeWidthEdit(this);
    zsCBox = new TvxDropDown(this);
    zsCBox->setMaxVisibleItems(10);
    zsCBox->addItem("Preset");
    for (size_t i = 1; i <= profiles.size(); ++i) zsCBox->addItem(QString::number(i));
    ambCBox = new TvxDropDown(this);
    ambCBox->setMaxVisibleItems(21);
    ambCBox->addItem("Preset");
    for (int i = 1; i <= contrastCount; ++i) ambCBox->addItem(QString::number(i));
    specCBox = new TvxDropDown(this);
    specCBox->setMaxVisibleItems(16);
    specCBox->addItem("Preset");
    specCBox->addItem("None");
    for (size_t i = 1; i < streaks.size(); ++i) specCBox->addItem(QString::number(i));
    auto labelled = [this](QWidget* control, const char* caption) {
        auto* lbl = captionLabel(this, caption);
        return frameRowOf(this, {lbl, control});
    };
    rows_->addWidget(labelled(edgeWEd, "Edge width"));
    rows_->addWidget(labelled(zsCBox, "Edge profile"));
    rows_->addWidget(labelled(ambCBox, "Light contrast"));
    rows_->addWidget(labelled(specCBox, "Glossy streak"));
    addCloseRow(rows_, &helpBtn);
}

void TLitEdgeDlg::setEvents() {
    TvxCloseDlg::setEvents();
    frameOnValue(edgeWEd, [this](double mm) {
        if (!edge_) return;
        edge_->bandWidth = mm * litEdgeUnitsPerMm;
        changed();
    });
    zsCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!edge_ || i < 0) return;
        edge_->depthFactor = i == 0 ? 1.0f : profiles[size_t(i - 1)];
        changed();
    };
    ambCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TfaceLightSrc* s = edge_ ? edge_->lightSource(0) : nullptr;
        if (!s || i < 0) return;
        if (i == 0) {
            s->flags &= uint8_t(~1u);
        } else {
            s->flags |= 1;
            s->color1 = contrastGrey(i - 1);
        }
        changed();
    };
    specCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!edge_ || i < 0) return;
        TfaceLightSrc* s = edge_->lightSource(0);
        const Tstreak st = i == 0 ? Tstreak{defaultStreakColor, defaultStreakWidth} : streaks[size_t(i - 1)];
        edge_->level = st.width;
        if (s) s->color3 = st.color;
        changed();
    };
}

void TLitEdgeDlg::setup(Tcolor32 baseColor, TfaceLighting& edge) {
    (void)baseColor;  // the presets are greys of their own; the face colour does not change them
    edge_ = &edge;
    helpBtn->setHelp(windowTitle(), 151);
    edgeWEd->setValue(edge.bandWidth / litEdgeUnitsPerMm);

    // A profile that is none of the presets goes back to the plain one.
    int profile = -1;
    if (std::abs(edge.depthFactor - 1.0) <= 1e-7) profile = 0;
    for (size_t i = 0; i < profiles.size() && profile < 0; ++i)
        if (edge.depthFactor == profiles[i]) profile = int(i) + 1;
    if (profile < 0) {
        edge.depthFactor = 1.0f;
        profile = 0;
    }
    zsCBox->setCurrentIndex(profile);

    TfaceLightSrc* s = edge.lightSource(0);
    int contrast = 0;
    if (s && (s->flags & 1)) {
        for (int i = 0; i < contrastCount; ++i)
            if (s->color1 == contrastGrey(i)) contrast = i + 1;
        if (contrast == 0) s->flags &= uint8_t(~1u);
    }
    ambCBox->setCurrentIndex(contrast);

    const Tcolor32 streakColor = s ? s->color3 : defaultStreakColor;
    int streak = -1;
    if (edge.level == defaultStreakWidth && streakColor == defaultStreakColor) streak = 0;
    for (size_t i = 0; i < streaks.size() && streak < 0; ++i)
        if (streaks[i].color == streakColor && streaks[i].width == edge.level) streak = int(i) + 1;
    if (streak < 0) {
        edge.level = defaultStreakWidth;
        if (s) s->color3 = defaultStreakColor;
        streak = 0;
    }
    specCBox->setCurrentIndex(streak);
}

void TLitEdgeDlg::changed() {
    if (onChange) onChange();
    if (parentWidget()) parentWidget()->window()->update();
}

}  // namespace trevix
