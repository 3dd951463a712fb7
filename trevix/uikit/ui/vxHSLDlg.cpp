#include "trevix/uikit/ui/vxHSLDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/uikit/ui/vxColorField.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"

namespace trevix {

namespace {

constexpr int32_t hueScale = 3599, satScale = 1000, lightScale = 1000;
constexpr int32_t pointerWidth = 8, pointerHeight = 11;

int32_t nearest(double x) { return static_cast<int32_t>(roundToInt64(x)); }

// a * b / d to the nearest integer, halves away from zero.
int32_t mulDiv(int64_t a, int64_t b, int64_t d) {
    const int64_t p = a * b;
    const int64_t q = (2 * (p < 0 ? -p : p) + d) / (2 * d);
    return static_cast<int32_t>(p < 0 ? -q : q);
}

TColor buttonFace() { return resolveColor(clSystemColor | 15); }

QRgb rgbOf(TColor c) { return qRgb(lclRed(c), lclGreen(c), lclBlue(c)); }
TColor colorOf(QRgb c) { return lclRgb(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))); }

}  // namespace

// ---- the lightness ribbon -----------------------------------------------------------------------

TLRibbon::TLRibbon(QWidget* parent) : TvxCustomControl(parent) {
    for (int i = 0; i < 256; ++i) colors_.add();
    // The nodes start out as the strip of the starting base colour, so that a first base of
    // pure red (which is no change) still shows its strip.
    buildColors();
}

void TLRibbon::buildColors() {
    const TColor c = resolveColor(baseColor_);
    const int32_t C[3] = {lclRed(c), lclGreen(c), lclBlue(c)};
    for (int32_t i = 0; i <= 126; ++i) {
        int32_t ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = 255 + mulDiv(2 * i, C[k] - 255, 255);
        colors_[i].color = int32_t(lclRgb(uint8_t(ch[0]), uint8_t(ch[1]), uint8_t(ch[2])));
    }
    for (int32_t j = 0; j <= 127; ++j) {
        int32_t ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = C[k] + mulDiv(2 * j, -C[k], 255);
        colors_[127 + j].color = int32_t(lclRgb(uint8_t(ch[0]), uint8_t(ch[1]), uint8_t(ch[2])));
    }
}

void TLRibbon::setBaseColor(TColor c) {
    if (c == baseColor_) return;
    baseColor_ = c;
    buildColors();
    drawStrip();
    update();
}

void TLRibbon::drawStrip() {
    if (strip_.width() != stripWidth_ || strip_.height() != stripHeight_)
        strip_ = QImage(std::max(0, stripWidth_), std::max(0, stripHeight_), QImage::Format_RGB888);
    if (strip_.isNull()) return;
    QPainter p(&strip_);
    // Only the even nodes are drawn: 128 bands.
    for (int32_t i = 0; i < 128; ++i) {
        const int32_t top = mulDiv(2 * i, stripHeight_, 256), bottom = mulDiv(2 * i + 2, stripHeight_, 256);
        if (bottom > top) p.fillRect(0, top, stripWidth_, bottom - top, QColor(rgbOf(TColor(colors_[2 * i].color))));
    }
}

void TLRibbon::setPointerY(int32_t y) {
    const double frac = stripHeight_ > 0 ? double(y) / stripHeight_ : (y > 0 ? 1 : 0);
    lightness_ = std::clamp(lightScale - nearest(frac * lightScale), 0, lightScale);
    prevPointerY_ = pointerY_;
    pointerY_ = y;
    update();
}

void TLRibbon::setLightness(int32_t l) {
    lightness_ = std::clamp(l, 0, lightScale);
    prevPointerY_ = pointerY_;
    pointerY_ = nearest(double(lightScale - lightness_) / lightScale * stripHeight_);
    update();
}

int32_t TLRibbon::clampedY(double y) const { return std::clamp(int32_t(std::floor(y)), 0, std::max(0, stripHeight_)); }

void TLRibbon::mousePressEvent(QMouseEvent* event) {
    const double y = event->position().y();
    if (event->button() == Qt::LeftButton && y >= 0 && y <= stripHeight_) {
        dragging_ = true;
        setPointerY(int32_t(std::floor(y)));
    }
    // The map takes the press (and its new lightness) through the hook.
    TvxCustomControl::mousePressEvent(event);
}

void TLRibbon::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) setPointerY(clampedY(event->position().y()));
    TvxCustomControl::mouseMoveEvent(event);
}

void TLRibbon::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        setPointerY(clampedY(event->position().y()));
        dragging_ = false;
    }
    TvxCustomControl::mouseReleaseEvent(event);
}

void TLRibbon::resizeEvent(QResizeEvent* event) {
    TvxCustomControl::resizeEvent(event);
    stripWidth_ = std::max(0, width() - pointerWidth);
    stripHeight_ = height();
    drawStrip();
    // The pointer stands where the kept lightness puts it on the new strip.
    pointerY_ = prevPointerY_ = nearest(double(lightScale - lightness_) / lightScale * stripHeight_);
    update();
}

void TLRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face(rgbOf(buttonFace()));
    p.fillRect(rect(), face);
    if (!strip_.isNull()) p.drawImage(0, 0, strip_);
    if (pointer_.isNull()) {
        pointer_ = QImage(pointerWidth, pointerHeight, QImage::Format_RGB888);
        pointer_.fill(face);
        QPainter pp(&pointer_);
        pp.fillRect(QRect(0, 3, 8, 4), Qt::black);
        pp.fillRect(QRect(4, 0, 4, 10), Qt::black);
    }
    p.drawImage(width() - pointerWidth, pointerY_ - 6, pointer_);
}

// ---- the map ------------------------------------------------------------------------------------

THSLMap::THSLMap(QWidget* parent) : TvxCustomControl(parent) {
    setCursor(Qt::CrossCursor);
    marker_ = QImage(markerSize, markerSize, QImage::Format_RGB888);
    colorToHslInt(color_, h_, s_, l_);
    ribbon_ = new TLRibbon(this);
    ribbon_->setGeometry(50, 0, 20, height());
    // The ribbon's press and drag report its lightness to the map, then the map's own handlers.
    ribbon_->onMouseDownF = [this](TvxCustomControl*, Qt::MouseButton b, Qt::KeyboardModifiers m, double x, double y) {
        takeRibbonLightness();
        if (onMouseDownF) onMouseDownF(this, b, m, x, y);
    };
    ribbon_->onMouseMoveF = [this](TvxCustomControl*, Qt::KeyboardModifiers m, double x, double y) {
        takeRibbonLightness();
        if (onMouseMoveF) onMouseMoveF(this, m, x, y);
    };
}

void THSLMap::getHSL(int32_t& h, int32_t& s, int32_t& l) const {
    h = h_;
    s = s_;
    l = l_;
}

void THSLMap::changed() {
    if (onChange) onChange(this);
}

void THSLMap::layoutMap() {
    const int32_t w = width(), fifth = w / 5;
    mapWidth_ = (w * 4) / 5;
    if (fifth > 29)
        ribbon_->setGeometry((fifth - 34) / 2 + mapWidth_ + 3, 0, 34, height());
    else
        ribbon_->setGeometry(mapWidth_ + 4, 0, std::max(fifth, 26), height());
    renderMap();
    placeCursor();
    update();
}

void THSLMap::layoutIfStale() {
    if (mapWidth_ != (width() * 4) / 5 || map_.width() != mapWidth_ || map_.height() != height()) layoutMap();
}

void THSLMap::resizeEvent(QResizeEvent* event) {
    TvxCustomControl::resizeEvent(event);
    layoutMap();
}

void THSLMap::renderMap() {
    const int32_t w = mapWidth_, h = height();
    if (!map_.isNull() && map_.width() == w && map_.height() == h) return;
    if (w <= 0 || h <= 0) {
        map_ = QImage();
        return;
    }
    map_ = QImage(w, h, QImage::Format_RGB888);
    map_.fill(QColor(rgbOf(buttonFace())));
    // Too small for one pixel per hue section or for the row blend: the face alone.
    const int32_t b = w / 6;
    if (b == 0 || h < 2) return;
    const int32_t s = 255 / b;
    std::vector<QRgb> column(size_t(w), rgbOf(buttonFace()));
    for (int32_t k = 0; k < b; ++k) {
        const int32_t up = k * s, down = 255 - k * s;
        column[size_t(k)] = qRgb(255, up, 0);
        column[size_t(b + k)] = qRgb(down, 255, 0);
        column[size_t(2 * b + k)] = qRgb(0, 255, up);
        column[size_t(3 * b + k)] = qRgb(0, down, 255);
        column[size_t(4 * b + k)] = qRgb(up, 0, 255);
        column[size_t(5 * b + k)] = qRgb(255, 0, down);
    }
    // A single column left over keeps the face; more are red.
    if (w - 6 * b > 1)
        for (int32_t x = 6 * b; x < w; ++x) column[size_t(x)] = qRgb(255, 0, 0);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t p = int32_t(double(y) / (h - 1) * 100);
        uchar* row = map_.scanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const QRgb c = column[size_t(x)];
            row[3 * x] = uchar((p * 128 + (100 - p) * qRed(c)) / 100);
            row[3 * x + 1] = uchar((p * 128 + (100 - p) * qGreen(c)) / 100);
            row[3 * x + 2] = uchar((p * 128 + (100 - p) * qBlue(c)) / 100);
        }
    }
}

void THSLMap::placeCursor() {
    cursorX_ = std::clamp(nearest(double(h_) / hueScale * mapWidth_), 0, std::max(0, mapWidth_ - 1));
    cursorY_ = std::clamp(height() - nearest(double(s_) / satScale * height()), 0, std::max(0, height() - 1));
    moveMarker();
}

void THSLMap::moveMarker() {
    oldMarkerX_ = markerX_;
    oldMarkerY_ = markerY_;
    markerX_ = cursorX_ - markerSize / 2;
    markerY_ = cursorY_ - markerSize / 2;
    update();
}

void THSLMap::takeCursorPixel() {
    if (map_.isNull() || !map_.valid(cursorX_, cursorY_)) return;
    baseColor_ = colorOf(map_.pixel(cursorX_, cursorY_));
    ribbon_->setBaseColor(baseColor_);
}

void THSLMap::setColor(TColor c) {
    layoutIfStale();
    color_ = resolveColor(c) & 0xFFFFFF;
    colorToHslInt(color_, h_, s_, l_);
    placeCursor();
    takeCursorPixel();
    ribbon_->setLightness(l_);
    changed();
}

void THSLMap::setHSL(int32_t h, int32_t s, int32_t l) {
    layoutIfStale();
    h_ = std::clamp(h, 0, hueScale);
    s_ = std::clamp(s, 0, satScale);
    l_ = std::clamp(l, 0, lightScale);
    color_ = hslIntToColor(h_, s_, l_);
    placeCursor();
    takeCursorPixel();
    ribbon_->setLightness(l_);
    changed();
}

void THSLMap::pick(int32_t x, int32_t y) {
    layoutIfStale();
    if (mapWidth_ <= 0 || height() <= 0) return;
    cursorX_ = std::clamp(x, 0, mapWidth_ - 1);
    cursorY_ = std::clamp(y, 0, height() - 1);
    moveMarker();
    takeCursorPixel();
    // Hue and saturation come from the position before it was held to the last pixel, so the
    // right and bottom edges reach 3599 and 0.
    const int32_t hx = std::clamp(x, 0, mapWidth_), sy = std::clamp(y, 0, height());
    h_ = nearest(double(hx) / mapWidth_ * hueScale);
    s_ = nearest(double(height() - sy) / height() * satScale);
    color_ = hslIntToColor(h_, s_, l_);
    changed();
}

void THSLMap::takeRibbonLightness() {
    const int32_t l = ribbon_->lightness();
    if (l == l_) return;
    l_ = l;
    color_ = hslIntToColor(h_, s_, l_);
    changed();
}

void THSLMap::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && p.x() <= mapWidth_) {
        tracking_ = true;
        pick(p.x(), p.y());
    }
    TvxCustomControl::mousePressEvent(event);
}

void THSLMap::mouseMoveEvent(QMouseEvent* event) {
    if (tracking_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint p = event->position().toPoint();
        pick(std::clamp(p.x(), 0, mapWidth_), std::clamp(p.y(), 0, height()));
    }
    TvxCustomControl::mouseMoveEvent(event);
}

void THSLMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && tracking_) {
        const QPoint p = event->position().toPoint();
        pick(std::clamp(p.x(), 0, mapWidth_), std::clamp(p.y(), 0, height()));
        tracking_ = false;
    }
    TvxCustomControl::mouseReleaseEvent(event);
}

void THSLMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Beside the map, where the ribbon does not reach, the control's face.
    p.fillRect(rect(), QColor(rgbOf(buttonFace())));
    if (map_.isNull()) return;
    p.drawImage(0, 0, map_);
    // The crosshair: the map under it, black lines left of and above the cursor, white ones right
    // of and below it, with a gap of two pixels round the cursor.
    marker_.fill(QColor(rgbOf(buttonFace())));
    {
        QPainter mp(&marker_);
        const QRect under = QRect(markerX_, markerY_, markerSize, markerSize).intersected(map_.rect());
        mp.drawImage(under.x() - markerX_, under.y() - markerY_, map_, under.x(), under.y(), under.width(),
                     under.height());
        const auto cross = [&mp](int at, QColor c) {
            mp.fillRect(at, 0, 1, 3, c);
            mp.fillRect(at, 7, 1, 3, c);
            mp.fillRect(0, at, 3, 1, c);
            mp.fillRect(7, at, 3, 1, c);
        };
        cross(4, Qt::black);
        cross(6, Qt::white);
    }
    p.setClipRect(0, 0, mapWidth_, height());
    p.drawImage(markerX_, markerY_, marker_);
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

void THSLDlg::useAsPicker() { showButtonsOf(true); }

void THSLDlg::useAsTool() { showButtonsOf(false); }

void THSLDlg::showButtonsOf(bool picker) {
    setVisibleAll({selOkBtn, selCancelBtn}, picker);
    setVisibleAll({copyBtn, closeBtn}, !picker);
    helpBtn->setHelp(windowTitle(), 112);
}

void THSLDlg::setEvents() {
    TvxDlg::setEvents();
    // The map reports colours set from here too; only the user's picks are the dialog's changes.
    HSLMap->onChange = [this](THSLMap*) {
        if (updating) return;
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
    updating = true;
    HSLMap->setColor(spectrumColor);
    updating = false;
    fillEditsFromMap();
}

void THSLDlg::fillEditsFromMap(bool rgb, bool hsl) {
    updating = true;
    if (rgb) {
        uint8_t r, g, b;
        HSLMap->getRGB(r, g, b);
        setIntValue(rEdit, r);
        setIntValue(gEdit, g);
        setIntValue(bEdit, b);
    }
    if (hsl) {
        int32_t h, s, l;
        HSLMap->getHSL(h, s, l);
        setIntValue(hEdit, h);
        setIntValue(sEdit, s);
        setIntValue(lEdit, l);
    }
    updating = false;
}

void THSLDlg::takeMapColor() {
    spectrumColor = HSLMap->color();
    resultColorField->setBrush(QColor(lclRed(spectrumColor), lclGreen(spectrumColor), lclBlue(spectrumColor)));
    spectrumColorName.clear();
}

void THSLDlg::rgbChanged() {
    updating = true;
    HSLMap->setRGB(uint8_t(getIntValue(rEdit)), uint8_t(getIntValue(gEdit)), uint8_t(getIntValue(bEdit)));
    fillEditsFromMap(false, true);
    takeMapColor();
}

void THSLDlg::hslChanged() {
    updating = true;
    HSLMap->setHSL(int32_t(getIntValue(hEdit)), int32_t(getIntValue(sEdit)), int32_t(getIntValue(lEdit)));
    fillEditsFromMap(true, false);
    takeMapColor();
}

void THSLDlg::keyReleaseEvent(QKeyEvent* event) {
    TvxDlg::keyReleaseEvent(event);
    if (event->key() != Qt::Key_F3 ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    Tcolor32 c = 0;
    if (!vx || !vx->clipboard || !vx->clipboard->colorFromClipboard(c)) return;
    spectrumColor = argbToColor(c);
    showColor();
    event->accept();
}

}  // namespace trevix
