#include "trevix/charts/vxChSvgDrawer.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"

namespace trevix {

TchSvgDrawer::TchSvgDrawer(TvxFile& out, TvxSvgWriter& writer, TvxCanvas& measure)
    : TchDrawer(TcoRect{}),
      out_(out),
      writer_(writer),
      measure_(measure),
      shapes_(std::make_unique<TsvgShapes>(writer)),
      face_(std::make_unique<TfaceStyle>()),
      font_(std::make_unique<TvxFont>()) {
    zoom_ = measure.zoom();
    measure.getClipWorldRect(clipRect);
}

TchSvgDrawer::~TchSvgDrawer() = default;

std::unique_ptr<TfaceStyle> TchSvgDrawer::fillOnly() const { return TfaceStyle::createFill(face_->fill.get()); }

std::unique_ptr<TfaceStyle> TchSvgDrawer::penOnly() const {
    auto f = TfaceStyle::createNone();
    f->pen->assignFrom(face_->pen.get());
    return f;
}

void TchSvgDrawer::setFill(const TfillStyle* fill) {
    if (fill)
        face_->fill->assignFrom(fill);
    else
        face_->fill->setColor(0);
}

void TchSvgDrawer::setFillColor(Tcolor32 c) { face_->fill->setColor(c); }

void TchSvgDrawer::setPen(const TpenStyle* pen) {
    if (pen)
        face_->pen->assignFrom(pen);
    else
        face_->pen->assignFrom(TpenStyle::createNone().get());
}

void TchSvgDrawer::setPenWidth(double w) { face_->pen->width = w; }

void TchSvgDrawer::setPenColor(Tcolor32 c) {
    const double w = face_->pen->width;
    face_->pen->assignFrom(TpenStyle::createColorWidth(c, w).get());
}

void TchSvgDrawer::setPenColorThin(Tcolor32 c) {
    face_->pen->assignFrom(TpenStyle::createColorWidth(c, TvxSysBase::thinPenWidth).get());
}

void TchSvgDrawer::setFont(const TvxFont* font, double angle) {
    if (font) font_->assignFrom(font);
    textAngle = angle;
}

void TchSvgDrawer::setFontColor(Tcolor32 c) { font_->color = c; }

void TchSvgDrawer::textExtent(const TUnicodeCharArray& text, bool exact, double& width, double& height) {
    (void)exact;
    measure_.setFont(*font_, 0);
    width = measure_.textWidthRef(text.data(), static_cast<int32_t>(text.size()));
    height = font_->lineHeight();
}

void TchSvgDrawer::textOut(const TUnicodeCharArray& text, double x, double y) {
    const bool rotated = textAngle > 0;
    if (rotated) out_.writeNewLineText("<g" + shapes_->rotateAttr(textAngle, {x, y}) + ">");
    // Where the file keeps the chart's upward y (a drawing turned over as a whole), the text is
    // turned back about its own baseline so that it reads upright.
    const std::string upright = shapes_->uprightGroup(TcoRect{x, y, x, y, true});
    if (!upright.empty()) out_.writeNewLineText(upright);
    const char anchor = textAlign == 1 ? 'R' : textAlign == 2 ? 'M' : 'L';
    out_.writeChars(shapes_->textElement(*font_, std::u16string(text.begin(), text.end()), anchor, x, y));
    if (!upright.empty()) out_.writeNewLineText("</g>");
    if (rotated) out_.writeNewLineText("</g>");
}

void TchSvgDrawer::pushClip(const TcoRect& rect, TcoRect& saved) {
    saved = clipRect;
    clipRect = rect;
    const std::string id = "clipPath" + std::to_string(writer_.clipCounter++);
    out_.writeNewLineText("<clipPath id=\"" + id + "\">");
    out_.writeNewLineText("<rect" + shapes_->rectAttributes(rect) + "/>");
    out_.writeNewLineText("</clipPath>");
    out_.writeNewLineText("<g clip-path=\"url(#" + id + ")\">");
}

void TchSvgDrawer::popClip(const TcoRect& saved) {
    clipRect = saved;
    out_.writeNewLineText("</g>");
}

void TchSvgDrawer::lineTo(const TcoP& p) { out_.writeChars(shapes_->lineElement(current, p, *face_->pen)); }

void TchSvgDrawer::line(const TcoP& a, const TcoP& b) {
    out_.writeChars(shapes_->lineElement(a, b, *face_->pen));
    current = b;
}

void TchSvgDrawer::drawRect(const TcoRect& r) { out_.writeChars(shapes_->rectElement(r, *face_, 0)); }
void TchSvgDrawer::fillRect(const TcoRect& r) { out_.writeChars(shapes_->rectElement(r, *fillOnly(), 0)); }

void TchSvgDrawer::drawBar(TchBarRec& bar) {
    bool grouped = false;
    if (bar.lighting && bar.lighting->lighting) {
        const double half = face_->pen->width / 2;
        const TcoRect area{bar.whole.left - half, bar.whole.top + half, bar.whole.right + half, bar.whole.bottom - half,
                           true};
        grouped = writer_.writeLightingGroup(out_, *bar.lighting->lighting, area, false);
    }
    if (face_->pen->isVisible() && bar.clipped) {
        fillRect(bar.visible);
        if (!bar.outline) {
            bar.outline = std::make_unique<TcurvePath>();
            barOutline(bar.whole, bar.visible, *bar.outline);
        }
        strokePath(*bar.outline);
    } else {
        drawRect(bar.visible);
    }
    if (grouped) out_.writeNewLineText("</g>");
}

void TchSvgDrawer::drawPolygon(const TcoPointArray& pts, int32_t start, int32_t count) {
    out_.writeChars(shapes_->polylineElement(slicePoints(pts, start, count), *face_, true));
}

void TchSvgDrawer::fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) {
    out_.writeChars(shapes_->polylineElement(slicePoints(pts, start, count), *fillOnly(), true));
}

void TchSvgDrawer::strokePath(const TcurvePath& path) {
    out_.writeChars(shapes_->curvePathElementPen(path, *face_->pen));
}

void TchSvgDrawer::strokePolyline(const TcoPointArray& pts, int32_t start, int32_t count) {
    const TcoPointArray s = slicePoints(pts, start, count);
    if (s.size() >= 2) out_.writeChars(shapes_->polylineElement(s, *penOnly(), false));
}

void TchSvgDrawer::drawEllipse(const TcoRect& r) { out_.writeChars(shapes_->ellipseInRectElement(r, *face_)); }

void TchSvgDrawer::drawPie(double startAngle, double sweep, const TcoRect& r) {
    out_.writeChars(shapes_->polylineElement(piePoints(startAngle, sweep, r), *face_, true));
}

void TchSvgDrawer::drawArea(TchAreaRec& area) {
    const TcoPointArray& c = area.controls;
    if (c.empty()) return;
    auto segments = [&](TcurvePath& path) {
        path.moveTo(c[0]);
        for (size_t i = 1; i + 2 < c.size(); i += 3) path.cubicBezierTo(c[i], c[i + 1], c[i + 2]);
    };
    if (area.fillKind == 1 || area.fillKind == 2) {
        TcurvePath fillPath;
        segments(fillPath);
        if (area.fillKind == 1) {
            fillPath.lineTo({c.back().x, area.base});
            fillPath.lineTo({c.front().x, area.base});
        } else {
            fillPath.lineTo({area.base, c.back().y});
            fillPath.lineTo({area.base, c.front().y});
        }
        fillPath.closeFigure();
        out_.writeChars(shapes_->curvePathElementFill(fillPath, *face_->fill));
    }
    if (c.size() > 3) {
        TcurvePath curve;
        segments(curve);
        strokePath(curve);
    }
}

double TchSvgDrawer::pixelsPerUnit() {
    const double z = zoom_ == 0 ? 1 : zoom_;
    return measure_.pixelsPerUnit() / z * writer_.scale();
}

void TchSvgDrawer::drawPicture(const TcoRect& rect, TwinDib& picture) {
    if (!picture.hasDib()) return;
    std::string name;
    writer_.exportPixels(picture.pixels, picture.width, picture.height, 4, name);
    if (name.empty()) return;
    // The picture's box through the writer's mapping, its top row on top: a page that keeps the
    // chart's upward y turns it back over.
    TcoRect out;
    writer_.mapRectOut(rect, out);
    const std::string image = writer_.imageElement(
        TcoRect{out.left, std::min(out.top, out.bottom), out.right, std::max(out.top, out.bottom), true}, name, true);
    const std::string upright = shapes_->uprightGroup(rect);
    out_.writeNewLineText(upright.empty() ? image : upright + image + "</g>");
}

}  // namespace trevix
