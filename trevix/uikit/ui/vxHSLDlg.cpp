#include "trevix/uikit/ui/vxHSLDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxColorField.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"

namespace trevix {

namespace {
constexpr int32_t hueScale = 3599, satScale = 1000, lightScale = 1000;
}

// ---- the map ------------------------------------------------------------------------------------

THSLMap::THSLMap(QWidget* parent) : TvxCustomControl(parent) { setCursor(Qt::CrossCursor); }

void THSLMap::setColor(TColor c) {
    color_ = c & 0xFFFFFF;
    colorToHslInt(color_, h_, s_, l_);
    update();
}

void THSLMap::getHSL(int32_t& h, int32_t& s, int32_t& l) const {
    h = h_;
    s = s_;
    l = l_;
}

void THSLMap::setHSL(int32_t h, int32_t s, int32_t l) {
    h_ = std::clamp(h, 0, hueScale);
    s_ = std::clamp(s, 0, satScale);
    l_ = std::clamp(l, 0, lightScale);
    color_ = hslIntToColor(h_, s_, l_);
    update();
}

QRect THSLMap::mapRect() const { return QRect(0, 0, std::max(1, width() - stripWidth - 3), height()); }
QRect THSLMap::stripRect() const { return QRect(width() - stripWidth, 0, stripWidth, height()); }

void THSLMap::resizeEvent(QResizeEvent* event) {
    TvxCustomControl::resizeEvent(event);
    picturedLightness_ = -1;
}

void THSLMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect m = mapRect(), st = stripRect();
    if (picturedLightness_ != l_ || picture_.size() != m.size()) {
        picture_ = QImage(m.size(), QImage::Format_RGB32);
        const int w = std::max(1, m.width() - 1), h = std::max(1, m.height() - 1);
        for (int y = 0; y < m.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            const int32_t s = satScale - y * satScale / h;
            for (int x = 0; x < m.width(); ++x) {
                const TColor c = hslIntToColor(x * hueScale / w, s, l_);
                row[x] = qRgb(lclRed(c), lclGreen(c), lclBlue(c));
            }
        }
        picturedLightness_ = l_;
    }
    p.drawImage(m.topLeft(), picture_);
    const int sh = std::max(1, st.height() - 1);
    for (int y = 0; y < st.height(); ++y) {
        const TColor c = hslIntToColor(h_, s_, lightScale - y * lightScale / sh);
        p.setPen(QColor(lclRed(c), lclGreen(c), lclBlue(c)));
        p.drawLine(st.left(), y, st.right(), y);
    }
    // The marks: a ring on the map, a notch on the strip, black or white by the lightness.
    const QColor markColour = l_ > 600 ? Qt::black : Qt::white;
    p.setPen(QPen(markColour, 1));
    p.setBrush(Qt::NoBrush);
    const int mx = m.left() + h_ * std::max(1, m.width() - 1) / hueScale;
    const int my = m.top() + (satScale - s_) * std::max(1, m.height() - 1) / satScale;
    p.drawEllipse(QPoint(mx, my), 4, 4);
    const int ly = st.top() + (lightScale - l_) * sh / lightScale;
    p.drawRect(st.left(), ly - 1, st.width() - 1, 2);
}

void THSLMap::pick(const QPoint& pos, bool onStrip) {
    if (onStrip) {
        const QRect st = stripRect();
        const int y = std::clamp(pos.y() - st.top(), 0, std::max(1, st.height() - 1));
        setHSL(h_, s_, lightScale - y * lightScale / std::max(1, st.height() - 1));
    } else {
        const QRect m = mapRect();
        const int x = std::clamp(pos.x() - m.left(), 0, std::max(1, m.width() - 1));
        const int y = std::clamp(pos.y() - m.top(), 0, std::max(1, m.height() - 1));
        setHSL(x * hueScale / std::max(1, m.width() - 1), satScale - y * satScale / std::max(1, m.height() - 1), l_);
    }
    if (onChange) onChange(this);
}

void THSLMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    draggingStrip_ = event->position().x() >= stripRect().left() - 1;
    pick(event->position().toPoint(), draggingStrip_);
}

void THSLMap::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) pick(event->position().toPoint(), draggingStrip_);
}

// ---- the dialog ---------------------------------------------------------------------------------

namespace {
TvxSpinEditInteger* hslEdit(QWidget* parent, int x, int y, const char* label, int maximum) {
    auto* e = new TvxSpinEditInteger(parent);
    e->setGeometry(x, y, 60, 23);
    e->rules.MaxValue = maximum;
    e->setLabelPosition(TvxEdit::TlabelPosition::left);
    e->setLabelCaption(QString::fromLatin1(label));
    return e;
}

TvxButton* hslButton(TvxButton* b, const char* caption, int x) {
    b->setText(QString::fromLatin1(caption));
    b->setGeometry(x, 100, 64, 30);
    return b;
}
}  // namespace

THSLDlg::THSLDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Spectrum"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(425, 177);
    HSLMap = new THSLMap(this);
    HSLMap->setGeometry(7, 7, 191, 133);
    rEdit = hslEdit(this, 237, 7, "Red", 255);
    gEdit = hslEdit(this, 237, 34, "Green", 255);
    bEdit = hslEdit(this, 237, 61, "Blue", 255);
    hEdit = hslEdit(this, 360, 7, "Hue", 359);
    sEdit = hslEdit(this, 360, 34, "Saturation", 240);
    lEdit = hslEdit(this, 360, 61, "Lightness", 240);
    resultColorField = new TvxColorField(this);
    resultColorField->setGeometry(7, 146, 403, 23);
    selOkBtn = hslButton(new TvxOkDlgBtn(this), "OK", 212);
    selCancelBtn = hslButton(new TvxCancelDlgBtn(this), "Cancel", 300);
    copyBtn = hslButton(new TvxSpacedBtn(this), "Copy", 212);
    closeBtn = hslButton(new TvxCloseDlgBtn(this), "Close", 300);
    helpBtn = new TvxHelpBtn(this);
    helpBtn->setGeometry(390, 100, 24, 30);
    loaded();
    initDlg();
}

void THSLDlg::initDlg() {
    TvxDlg::initDlg();
    useAsPicker();
}

void THSLDlg::useAsPicker() {
    setVisibleAll({selOkBtn, selCancelBtn}, true);
    setVisibleAll({copyBtn, closeBtn}, false);
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->clearHelpText();
    helpBtn->addHelpText(112);
}

void THSLDlg::useAsTool() {
    setVisibleAll({selOkBtn, selCancelBtn}, false);
    setVisibleAll({copyBtn, closeBtn}, true);
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->clearHelpText();
    helpBtn->addHelpText(112);
}

void THSLDlg::setEvents() {
    TvxDlg::setEvents();
    HSLMap->onChange = [this](THSLMap*) {
        fillEditsFromMap();
        takeMapColor();
    };
    // Typing and stepping with Up or Down both change the text.
    for (auto* e : {rEdit, gEdit, bEdit})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!updating) rgbChanged();
        });
    for (auto* e : {hEdit, sEdit, lEdit})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!updating) hslChanged();
        });
    setOnClick(selOkBtn, [this](QObject*) {
        cancelled = false;
        close();
    });
    setOnClick(selCancelBtn, [this](QObject*) {
        cancelled = true;
        close();
    });
    setOnClick(closeBtn, [this](QObject*) { close(); });
    setOnClick(copyBtn, [this](QObject*) {
        TvxColorList list;
        addColor(list, spectrumColorName.toStdString(), colorArgb());
        copyToClipboard(list);
    });
}

void THSLDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    updating = true;
    setIntRange(hEdit, 0, hueScale);
    setIntRange(sEdit, 0, satScale);
    setIntRange(lEdit, 0, lightScale);
    for (auto* e : {hEdit, sEdit, lEdit}) e->rules.Increment = 1;
    updating = false;
    showColor();
}

void THSLDlg::showColor() {
    resultColorField->setBrush(QColor(lclRed(spectrumColor), lclGreen(spectrumColor), lclBlue(spectrumColor)));
    HSLMap->setColor(spectrumColor);
    fillEditsFromMap();
}

void THSLDlg::fillEditsFromMap() {
    updating = true;
    uint8_t r, g, b;
    HSLMap->getRGB(r, g, b);
    int32_t h, s, l;
    HSLMap->getHSL(h, s, l);
    setIntValue(rEdit, r);
    setIntValue(gEdit, g);
    setIntValue(bEdit, b);
    setIntValue(hEdit, h);
    setIntValue(sEdit, s);
    setIntValue(lEdit, l);
    updating = false;
}

void THSLDlg::takeMapColor() {
    spectrumColor = HSLMap->color();
    resultColorField->setBrush(QColor(lclRed(spectrumColor), lclGreen(spectrumColor), lclBlue(spectrumColor)));
    spectrumColorName.clear();
}

void THSLDlg::rgbChanged() {
    HSLMap->setRGB(uint8_t(getIntValue(rEdit)), uint8_t(getIntValue(gEdit)), uint8_t(getIntValue(bEdit)));
    updating = true;
    int32_t h, s, l;
    HSLMap->getHSL(h, s, l);
    setIntValue(hEdit, h);
    setIntValue(sEdit, s);
    setIntValue(lEdit, l);
    updating = false;
    takeMapColor();
}

void THSLDlg::hslChanged() {
    HSLMap->setHSL(int32_t(getIntValue(hEdit)), int32_t(getIntValue(sEdit)), int32_t(getIntValue(lEdit)));
    updating = true;
    uint8_t r, g, b;
    HSLMap->getRGB(r, g, b);
    setIntValue(rEdit, r);
    setIntValue(gEdit, g);
    setIntValue(bEdit, b);
    updating = false;
    takeMapColor();
}

void THSLDlg::keyReleaseEvent(QKeyEvent* event) {
    TvxDlg::keyReleaseEvent(event);
    if (event->key() != Qt::Key_F3 || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    Tcolor32 c = 0;
    if (!vx || !vx->clipboard || !vx->clipboard->colorFromClipboard(c)) return;
    spectrumColor = argbToColor(c);
    showColor();
    event->accept();
}

}  // namespace trevix
