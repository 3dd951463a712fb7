#include "trevix/canvas/vxD2dOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxD2d.h"

namespace trevix {

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

bool isSet(double v) { return v != minusInfinity; }

constexpr float flatteningTolerance = 0.25f;

std::unique_ptr<TdwTextAnalyzer> textAnalyzer;

}  // namespace

uint8_t readingDirectionCode(int32_t readingDirection) {
    switch (readingDirection) {
        case readingRightToLeft: return 1;
        case readingTopToBottom: return 0;
        case readingBottomToTop: return 3;
        default: return 2;
    }
}

uint8_t flowDirectionCode(int32_t flowDirection) {
    switch (flowDirection) {
        case flowBottomToTop: return 3;
        case flowLeftToRight: return 2;
        case flowRightToLeft: return 1;
        default: return 0;
    }
}

// ---- the outline ---------------------------------------------------------------------------------

TdwTxtOutline::TdwTxtOutline() { reset(); }

bool TdwTxtOutline::hasPath() const { return pathPoints.size() > 1; }

bool TdwTxtOutline::getPath(const TcoP*& points, int32_t& count, bool& closed) const {
    closed = false;
    if (pathPoints.size() < 2) {
        points = nullptr;
        count = 0;
        return false;
    }
    points = pathPoints.data();
    count = static_cast<int32_t>(pathPoints.size());
    closed = pathPoints.front().x == pathPoints.back().x && pathPoints.front().y == pathPoints.back().y;
    return true;
}

bool TdwTxtOutline::hasRotations() const { return !rotations.empty(); }

double TdwTxtOutline::rotationFor(int32_t rangeStart) const {
    if (rotations.empty()) return 0;
    if (rangeStart >= 0 && static_cast<size_t>(rangeStart) < rotations.size()) return rotations[size_t(rangeStart)];
    return rotations.back();
}

void TdwTxtOutline::reset() {
    penX = penY = 0;
    figures.clear();
    startX = startY = minusInfinity;
    baselineUsed = 0;
    openCount = -1;
    charsDone = 0;
    startAdvance = advance = 0;
    overflow = false;
    textWidth = textWidthWithSpace = textHeight = textHeightWithSpace = 0;
    verticalStart = minusInfinity;
    underlineFigures.clear();
    strikeFigures.clear();
    savedFigures.clear();
}

void TdwTxtOutline::clearInputs() {
    pathPoints.clear();
    wrapOnClosedPath = false;
    startAlong = startAcross = 0;
    rotations.clear();
    directionOverride = alignmentCode = baselineCode = 0;
    reset();
}

void TdwTxtOutline::verticalAdjustment(double y) {
    if (!(textHeightWithSpace > 0)) return;
    if (isSet(verticalStart)) {
        penY = -textHeightWithSpace - y + verticalStart;
    } else if (advance > 0) {
        verticalStart = -advance;
        penY = verticalStart;
    } else {
        if (y < 0) verticalStart = textHeightWithSpace + y;
        penY = 0;
    }
}

void TdwTxtOutline::placeRun(const TrunPlacement& p) {
    const uint8_t F = p.flow, R = p.reading, A = p.orientation, V = p.vertical;
    const bool u = p.decorating && F == 2;
    double r = p.ascentRatio;
    const uint8_t kind = baselineCode != 0 ? baselineCode : A;
    // The two centring shifts, from the current startX.
    auto sa = [&] { return 0.5 / r * startX; };
    auto sd = [&] { return r < 0.92 ? 0.5 / (1 - r) * startX : 0.5 * p.em; };
    const bool centring = alignmentCode == 2 && kind != 1 && kind != 3;
    // The centring correction of penX for flow 1 (the first shift) or 2 (the second).
    auto centringShift = [&](double flow1, double flow2) {
        return F == 1 ? std::fabs(flow1) - std::fabs(startX) : std::fabs(flow2) - std::fabs(startX);
    };
    // A run turned across the line: its advance goes down the page.
    auto turnRun = [&] {
        if (F == 2) penX = -penX;
        penY = -p.advance;
        verticalAdjustment(p.y);
    };

    if ((A == 1 && V == 0) || A == 3) {
        if (!isSet(startY)) startY = p.y;
        penX = p.x;
        penY = p.y - startY;
    } else if (A == 1) {
        r = std::min(r, 0.75);
        if (!isSet(startX)) {
            startX = p.x;
            if (baselineCode == 2 || baselineCode == 4) {
                if (F == 1)
                    startX = 2 * r * startX;
                else if (F == 2)
                    startX = 2 * (1 - r) * startX;
            }
        }
        penX = p.x - startX;
        if (V == 2) {
            if (u) {
                penY = p.y;
                penX = startX + p.x;
            } else {
                turnRun();
            }
        } else {
            penY = p.y;
        }
        if (centring && (F == 1 || F == 2)) penX += centringShift(sa(), sd());
    } else if (A == 2) {
        if (!isSet(startX)) {
            startX = p.x;
            if (baselineCode == 1 || baselineCode == 3) {
                if (u)
                    startX = sd();
                else if (F == 1)
                    startX = sa();
                else if (F == 2)
                    startX = sd();
            }
        }
        penX = p.x - startX;
        if (R == 3) {
            if (u) {
                penY = p.y;
                penX = startX;
                if (centring) penX += std::fabs(sd()) - std::fabs(startX);
            } else {
                turnRun();
            }
        } else {
            penY = p.y;
        }
        if (!u && centring && (F == 1 || F == 2)) penX += centringShift(sa(), sd());
    } else if (A == 4) {
        if (!isSet(startX)) {
            startX = p.x;
            if (baselineCode == 1 || baselineCode == 3) {
                if (F == 1)
                    startX = sa();
                else if (F == 2)
                    startX = sd();
            }
        }
        penX = p.x - startX;
        penY = p.y;
        if (R == 3 && centring && (F == 1 || F == 2)) penX += centringShift(sd(), sa());
    }
    baselineCode = kind;
    baselineUsed = baselineCode;
    openCount = -1;
}

void TdwTxtOutline::addRectangle(double dx, double dy, double width, double height) {
    const double x0 = penX + dx, y0 = penY + dy;
    figures.push_back({{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}});
    openCount = -1;
}

void TdwTxtOutline::beginFigure(D2D1_POINT_2F p) {
    openCount = -1;
    figureStart = {penX + p.x, penY + p.y};
}

void TdwTxtOutline::addLine(D2D1_POINT_2F p) { addLines(&p, 1); }

void TdwTxtOutline::addLines(const D2D1_POINT_2F* points, int32_t count) {
    if (count <= 0 || !points) return;
    if (openCount < 0 || figures.empty()) {
        figures.push_back({figureStart});
        openCount = count + 1;
    } else {
        openCount += count;
    }
    TcoPointArray& figure = figures.back();
    for (int32_t i = 0; i < count; ++i) figure.push_back({penX + points[i].x, penY + points[i].y});
}

void TdwTxtOutline::endFigure() { openCount = -1; }

// ---- the sink --------------------------------------------------------------------------------------

void TdwTxtOutlineSink::beginFigure(TcoPB4 start, bool) {
    if (target) target->beginFigure(start);
}

void TdwTxtOutlineSink::addLines(const TcoPB4* points, int32_t count) {
    if (target) target->addLines(points, count);
}

void TdwTxtOutlineSink::endFigure(bool) {
    if (target) target->endFigure();
}

// ---- the getter --------------------------------------------------------------------------------------

TdwTxtOutlineGetter1::TdwTxtOutlineGetter1(Td2dCanvas& c) : canvas(c) {}

D2D1_MATRIX_3X2_F TdwTxtOutlineGetter1::orientationTransform(bool sideways) const {
    const uint8_t A = static_cast<uint8_t>(orientationAngle + 1);
    if (A == 1 && !sideways) return d2dIdentityMatrix();
    const Td2dFont& font = *canvas.font();
    int32_t angle = orientationAngle;
    if (A == 2 && readingDirectionCode(font.readingDirection) == 3 && flowDirectionCode(font.flowDirection) == 2 &&
        !decorating)
        angle = orientationAngle270;
    D2D1_MATRIX_3X2_F m = d2dIdentityMatrix();
    TdwTextAnalyzer* analyzer = dwriteTextAnalyzer();
    if (!analyzer || hrFailed(analyzer->glyphOrientationTransform(angle, sideways, m))) return d2dIdentityMatrix();
    return m;
}

void TdwTxtOutlineGetter1::placeThroughGetter(TdwTxtOutline& outline, const LayoutGlyphRun* run, double x, double y) {
    const Td2dFont& font = *canvas.font();
    TrunPlacement p;
    p.flow = flowDirectionCode(font.flowDirection);
    p.reading = readingDirectionCode(font.readingDirection);
    p.decorating = decorating;
    p.advance = outline.advance;
    p.orientation = static_cast<uint8_t>(orientationAngle + 1);
    bool sideways;
    if (run) {
        const int32_t ascent = run->face->ascent(), descent = run->face->descent();
        p.ascentRatio = descent >= ascent ? 0.5 : double(ascent) / (ascent + descent);
        p.em = run->emSize;
        sideways = run->isSideways;
    } else {
        p.ascentRatio = 0.8;
        p.em = 0;
        sideways = font.isVertical() && (p.orientation == 1 || p.orientation == 3);
    }
    p.vertical = sideways && p.reading == 0 ? 1 : sideways && p.reading == 3 ? 2 : 0;
    p.x = x;
    p.y = y;
    outline.placeRun(p);
}

bool TdwTxtOutlineGetter1::glyphGeometry(const LayoutGlyphRun& run, int32_t first, int32_t count, bool rtl,
                                         PathGeometry& geometry) {
    if (geometry.open() != 0) return false;
    const int32_t hr = run.face->glyphRunOutline(run.emSize, run.glyphIndices + first, run.glyphAdvances + first,
                                                 run.advanceOffsets ? run.advanceOffsets + first : nullptr,
                                                 run.ascenderOffsets ? run.ascenderOffsets + first : nullptr, count,
                                                 run.isSideways, rtl, geometry);
    return geometry.close() == 0 && hr >= 0;
}

int32_t TdwTxtOutlineGetter1::drawGlyphRun(void* context, float baselineOriginX, float baselineOriginY, int32_t angle,
                                           const LayoutGlyphRun& run, const LayoutGlyphRunDescription& description) {
    auto* outline = static_cast<TdwTxtOutline*>(context);
    if (!outline || run.glyphCount <= 0 || !run.face || !canvas.font()) return S_OK;
    const Td2dFont& font = *canvas.font();
    RenderFactory* factory = nullptr;
    d2dFactory(factory);
    if (!factory) return S_OK;

    orientationAngle = angle;
    bool rtl = (run.bidiLevel & 1) != 0;
    const uint8_t R = readingDirectionCode(font.readingDirection);
    const uint8_t F = flowDirectionCode(font.flowDirection);
    directionCode = R;
    if (rtl) {
        if (directionCode == 0)
            directionCode = 3;
        else if (directionCode == 2)
            directionCode = 1;
    } else {
        if (directionCode == 1)
            directionCode = 2;
        else if (directionCode == 3)
            directionCode = 0;
    }
    if (F == 2 && R == 3 && directionCode == 0 && run.isSideways) {
        rtl = true;
        directionCode = 3;
    }
    sink.target = outline;
    double x = baselineOriginX, y = baselineOriginY;

    // The text position of the last character of each glyph's cluster.
    std::vector<int32_t> positions(static_cast<size_t>(run.glyphCount),
                                   description.textPosition + std::max(0, description.stringLength - 1));
    if (description.clusterMap) {
        for (int32_t i = 0; i < description.stringLength;) {
            const int32_t g0 = description.clusterMap[i];
            int32_t j = i;
            while (j + 1 < description.stringLength && description.clusterMap[j + 1] == g0) ++j;
            const int32_t g1 = j + 1 < description.stringLength ? description.clusterMap[j + 1] : run.glyphCount;
            for (int32_t g = std::max(0, g0); g < std::min(g1, run.glyphCount); ++g)
                positions[size_t(g)] = description.textPosition + j;
            i = j + 1;
        }
    }

    if (outline->hasPath()) {
        alongPath(*outline, run, positions, x, y);
        return S_OK;
    }

    if (outline->hasRotations()) {
        placeThroughGetter(*outline, &run, x, y);
        const D2D1_MATRIX_3X2_F orientation = orientationTransform(run.isSideways);
        const double entry = outline->advance;
        double acc = 0;
        int32_t previous = description.textPosition - 1;
        for (int32_t g = 0; g < run.glyphCount; ++g) {
            const double start = acc;
            acc += run.glyphAdvances[g];
            std::unique_ptr<PathGeometry> geometry = factory->createPathGeometry();
            if (!glyphGeometry(run, g, 1, false, *geometry)) break;
            const int32_t position = positions[size_t(g)];
            const int32_t rangeStart = std::min(previous + 1, position);
            const D2D1_POINT_2F shift = R == 0
                ? d2dPoint(static_cast<float>(-outline->startAcross), static_cast<float>(start))
                : d2dPoint(static_cast<float>(start), static_cast<float>(outline->startAcross));
            D2D1_MATRIX_3X2_F t = d2dMultiply(orientation, d2dTranslationMatrix(shift));
            const double rotation = outline->rotationFor(rangeStart);
            if (rotation != 0) t = d2dMultiply(d2dRotationMatrix(rotation), t);
            if (geometry->simplifyToLines(t, flatteningTolerance, sink) != 0) break;
            sink.close();
            outline->advance = entry + acc;
            outline->charsDone = position + 1;
            previous = position;
        }
        return S_OK;
    }

    // The whole run at once.
    double total = 0;
    for (int32_t g = 0; g < run.glyphCount; ++g) total += run.glyphAdvances[g];
    const uint8_t override = outline->directionOverride;
    if (directionCode == 0 && override == 2) {
        y += total;
        rtl = true;
        directionCode = 3;
    } else if (directionCode == 1 && override == 1) {
        x -= total;
        rtl = false;
        directionCode = 2;
    } else if (directionCode == 2 && override == 2) {
        x += total;
        rtl = true;
        directionCode = 1;
    } else if (directionCode == 3 && override == 1) {
        y -= total;
        rtl = false;
        directionCode = 0;
    }
    std::unique_ptr<PathGeometry> geometry = factory->createPathGeometry();
    if (!glyphGeometry(run, 0, run.glyphCount, rtl, *geometry)) return S_OK;
    placeThroughGetter(*outline, &run, x, y);
    if (geometry->simplifyToLines(orientationTransform(run.isSideways), flatteningTolerance, sink) == 0) {
        sink.close();
        outline->advance += total;
    }
    return S_OK;
}

void TdwTxtOutlineGetter1::alongPath(TdwTxtOutline& outline, const LayoutGlyphRun& run,
                                     const std::vector<int32_t>& positions, double x, double y) {
    if (outline.overflow) return;
    RenderFactory* factory = nullptr;
    d2dFactory(factory);
    const TcoP* points = nullptr;
    int32_t count = 0;
    bool closed = false;
    if (!factory || !outline.getPath(points, count, closed)) return;
    const bool wrap = outline.wrapOnClosedPath && closed;
    placeThroughGetter(outline, &run, x, y);

    const double offset = outline.advance >= 0 ? outline.advance : 0;
    std::vector<double> lens(static_cast<size_t>(count));
    lens[0] = outline.advance < 0 ? -outline.advance : 0;
    for (int32_t i = 1; i < count; ++i)
        lens[size_t(i)] =
            lens[size_t(i - 1)] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    const double pathEnd = lens.back();
    const Td2dFont& font = *canvas.font();
    const double spacing = std::max(0.0, static_cast<double>(font.characterSpacing));
    const bool topToBottom = readingDirectionCode(font.readingDirection) == 0;
    const double entry = outline.advance;

    double acc = 0;
    int32_t lastSkipped = -1;
    double accSkipped = 0;
    bool wrapped = false;

    // Places glyph g; false ends the text.
    auto place = [&](int32_t g, bool secondPass) -> bool {
        const double adv = run.glyphAdvances[g];
        const double half = adv > spacing ? (adv - spacing) / 2 : adv / 2;
        double mid = acc + half;
        acc += adv;
        double s = mid + offset;
        if (lens[0] > s) {
            if (!secondPass) {
                lastSkipped = g;
                accSkipped = acc;
            }
            return true;
        }
        if (s > pathEnd) {
            if (!wrap) {
                outline.overflow = true;
                return false;
            }
            if (secondPass || wrapped) return false;
            mid -= pathEnd;
            acc -= pathEnd;
            s = mid + offset;
            wrapped = true;
        }
        if (wrapped && mid > 0) return false;
        int32_t seg = -1;
        for (int32_t i = 1; i < count; ++i)
            if (lens[size_t(i)] > s) {
                seg = i;
                break;
            }
        if (seg < 0) {
            outline.overflow = true;
            return false;
        }
        const TcoP a = points[seg - 1], b = points[seg];
        const double segLength = std::hypot(b.x - a.x, b.y - a.y);
        TcoP direction{0, 0};
        if (segLength > 0.001) direction = {(b.x - a.x) / segLength, (b.y - a.y) / segLength};
        const double along = s - lens[size_t(seg - 1)];
        const TcoP point{a.x + along * direction.x, a.y + along * direction.y};
        const double angle = std::atan2(b.y - a.y, b.x - a.x);

        std::unique_ptr<PathGeometry> geometry = factory->createPathGeometry();
        if (!glyphGeometry(run, g, 1, false, *geometry)) return false;
        // The pen already holds the start of the run, so the path point is taken relative to it.
        D2D1_POINT_2F shift, centre;
        if (!topToBottom) {
            shift = d2dPoint(static_cast<float>(-entry + point.x - half),
                             static_cast<float>(outline.startAcross + point.y));
            centre = d2dPoint(static_cast<float>(half), static_cast<float>(-outline.startAcross));
        } else {
            shift = d2dPoint(
                static_cast<float>(-outline.penX + point.x - outline.startAcross * direction.y - half * direction.x),
                static_cast<float>(-entry + point.y + outline.startAcross * direction.x - half * direction.y));
            centre = d2dPoint(0, 0);
        }
        D2D1_MATRIX_3X2_F t = d2dMultiply(d2dRotationMatrixAbout(centre, angle), d2dTranslationMatrix(shift));
        const int32_t position = positions[size_t(g)];
        const double rotation = outline.rotationFor(position);
        if (rotation != 0) t = d2dMultiply(d2dRotationMatrix(rotation), t);
        if (geometry->simplifyToLines(t, flatteningTolerance, sink) != 0) return false;
        sink.close();
        outline.advance = acc + entry;
        outline.charsDone = position + 1;
        return true;
    };

    bool finished = true;
    for (int32_t g = 0; g < run.glyphCount; ++g) {
        if (!place(g, false)) {
            finished = false;
            break;
        }
    }
    // Glyphs that fell before the start of a closed path follow the end of the text.
    if (finished && wrap && lastSkipped >= 0 && !outline.overflow) {
        const double adv0 = run.glyphAdvances[0];
        const double half0 = adv0 > spacing ? (adv0 - spacing) / 2 : adv0 / 2;
        if (half0 + acc < pathEnd - accSkipped) acc = pathEnd - accSkipped;
        for (int32_t g = 0; g <= lastSkipped; ++g)
            if (!place(g, true)) break;
    }
}

int32_t TdwTxtOutlineGetter1::decoration(void* context, float x, float y, int32_t angle, const Decoration& d,
                                         bool underline) {
    auto* outline = static_cast<TdwTxtOutline*>(context);
    if (!outline || !canvas.font()) return S_OK;
    RenderFactory* factory = nullptr;
    d2dFactory(factory);
    if (!factory) return S_OK;
    const Td2dFont& font = *canvas.font();
    orientationAngle = angle;
    directionCode = readingDirectionCode(d.readingDirection);
    decorating = true;
    placeThroughGetter(*outline, nullptr, x, y);
    const uint8_t A = static_cast<uint8_t>(orientationAngle + 1);
    const float offset =
        A == 2 && readingDirectionCode(font.readingDirection) == 3 && flowDirectionCode(font.flowDirection) == 2
        ? d.offset - d.thickness
        : d.offset;
    std::unique_ptr<PathGeometry> geometry = factory->createPathGeometry();
    geometry->open();
    geometry->beginFigure({0, offset}, true);
    geometry->addLine({d.width, offset});
    geometry->addLine({d.width, offset + d.thickness});
    geometry->addLine({0, offset + d.thickness});
    geometry->endFigure(true);
    geometry->close();
    TcoPointMatrix& target = underline ? outline->underlineFigures : outline->strikeFigures;
    outline->savedFigures = std::move(outline->figures);
    outline->figures = std::move(target);
    sink.target = outline;
    geometry->simplifyToLines(orientationTransform(false), flatteningTolerance, sink);
    sink.close();
    target = std::move(outline->figures);
    outline->figures = std::move(outline->savedFigures);
    outline->savedFigures.clear();
    decorating = false;
    return S_OK;
}

int32_t TdwTxtOutlineGetter1::drawUnderline(void* context, float x, float y, int32_t angle,
                                            const Decoration& underline) {
    return decoration(context, x, y, angle, underline, true);
}

int32_t TdwTxtOutlineGetter1::drawStrikethrough(void* context, float x, float y, int32_t angle,
                                                const Decoration& strikethrough) {
    return decoration(context, x, y, angle, strikethrough, false);
}

// ---- the analyzer ----------------------------------------------------------------------------------

bool TdwTextAnalyzer::hasAnalyzer(int32_t version) {
    TextAnalyzer*& slot = version >= 2 ? analyzer2_ : analyzer1_;
    if (!slot) {
        TextFactory* factory = nullptr;
        dwriteFactory(factory);
        if (factory) slot = factory->textAnalyzer();
    }
    return slot != nullptr;
}

int32_t TdwTextAnalyzer::glyphOrientationTransform(int32_t angle, bool sideways, D2D1_MATRIX_3X2_F& transform) {
    if (hasAnalyzer(2)) return analyzer2_->glyphOrientationTransform(angle, sideways, 0, 0, transform);
    if (hasAnalyzer(1)) return analyzer1_->glyphOrientationTransform(angle, sideways, 0, 0, transform);
    transform = d2dIdentityMatrix();
    return E_NOTIMPL;
}

TdwTextAnalyzer* dwriteTextAnalyzer() {
    if (!textAnalyzer) textAnalyzer = std::make_unique<TdwTextAnalyzer>();
    return textAnalyzer.get();
}

void freeDwriteTextAnalyzer() { textAnalyzer.reset(); }

}  // namespace trevix
