// The SVG reader's shapes unit: lines, polylines, polygons, rectangles, circles, ellipses and
// paths, pictures, groups, uses, nested svg elements and symbols, with the parsers of path data,
// point lists, transforms, viewBox and preserveAspectRatio.
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/convert/vxSvgReaderNodes.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/svg/vxSvgBase.h"

namespace trevix {

using namespace svgin;

namespace {

constexpr double pi = 3.14159265358979323846;

double max0(double v) { return v > 0 ? v : 0; }

// A failure inside path data: it drops the path only.
struct TpathError {};

bool isCommand(char16_t c) {
    switch (c) {
        case u'M': case u'm': case u'L': case u'l': case u'H': case u'h': case u'V': case u'v': case u'C':
        case u'c': case u'S': case u's': case u'Q': case u'q': case u'T': case u't': case u'A': case u'a':
        case u'Z': case u'z': return true;
        default: return false;
    }
}

int arityOf(char16_t c) {
    switch (c) {
        case u'A': case u'a': return 7;
        case u'C': case u'c': return 6;
        case u'S': case u's': case u'Q': case u'q': return 4;
        case u'T': case u't': case u'M': case u'm': case u'L': case u'l': return 2;
        case u'H': case u'h': case u'V': case u'v': return 1;
        default: return 0;
    }
}

// Every '-' gets a blank in front, except after an exponent's 'e' or 'E'.
std::u16string splitMinus(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'-' && !(i > 0 && (s[i - 1] == u'e' || s[i - 1] == u'E'))) out += u' ';
        out += s[i];
    }
    return out;
}

// The tokens of path data, with implicit repetitions made explicit.
std::vector<std::u16string> pathTokens(std::u16string d) {
    for (char16_t& c : d)
        if (c == u',') c = u' ';
    std::vector<std::u16string> tokens;
    size_t b = 0;
    while (b < d.size()) {
        size_t e = b + 1;
        while (e < d.size() && !isCommand(d[e])) ++e;
        std::u16string seg(trim(std::u16string_view(d).substr(b, e - b)));
        b = e;
        if (seg.empty()) continue;
        seg.insert(1, 1, u' ');
        const std::u16string split = splitMinus(seg);
        seg = split;
        std::vector<std::u16string> t;
        for (std::u16string_view w : splitBlanksCommas(seg)) t.emplace_back(w);
        if (t.empty()) continue;
        const char16_t letter = t[0].size() == 1 ? t[0][0] : 0;
        if (letter == u'Z' || letter == u'z') {
            t.resize(1);
        } else if (const int n = letter ? arityOf(letter) : 0; n > 0) {
            const size_t numbers = t.size() - 1;
            if (t.size() > size_t(n) + 1 && numbers % size_t(n) != 1) {
                const char16_t repeat = letter == u'M' ? u'L' : letter == u'm' ? u'l' : letter;
                std::vector<std::u16string> r{t[0]};
                for (size_t i = 1; i < t.size(); ++i) {
                    const size_t k = i - 1;
                    if (k > 0 && k % size_t(n) == 0 && k + size_t(n) <= numbers) r.emplace_back(1, repeat);
                    r.push_back(t[i]);
                }
                t = std::move(r);
            }
        }
        for (auto& x : t) tokens.push_back(std::move(x));
    }
    return tokens;
}

}  // namespace

// ---- transforms

bool TvxSvgReader::parseTransform(std::u16string_view text, TLcsOps& ops) {
    const std::string whole = u8(text);
    text = trim(text);
    // An empty list is the identity.
    if (text.empty()) return true;
    int32_t appended = 0;
    while (!text.empty()) {
        const size_t open = text.find(u'(');
        if (open == std::u16string_view::npos) return false;
        const size_t close = text.find(u')', open);
        if (close == std::u16string_view::npos) break;
        const std::u16string_view name = trim(text.substr(0, open));
        const std::vector<std::u16string_view> args = splitBlanksCommas(trim(text.substr(open + 1, close - open - 1)));
        text = trim(text.substr(close + 1));
        const auto number = [&](size_t i) {
            double v = 0;
            if (!trySvgFloat(args[i], v)) fail(whole);
            return v;
        };
        const auto length = [&](size_t i, TlengthRole role) {
            TsvgLength l;
            parseLength(args[i], role, l);
            return l.value;
        };
        const auto angle = [&](size_t i) {
            double v = 0;
            if (!trySvgAngle(args[i], v)) fail(whole);
            return v;
        };
        std::unique_ptr<T2atOp> op;
        if (equalsAscii(name, "matrix")) {
            if (args.size() != 6) fail(whole);
            TM33 m;
            m.m11 = number(0);
            m.m21 = number(1);
            m.m12 = number(2);
            m.m22 = number(3);
            m.m13 = length(4, TlengthRole::horizontal);
            m.m23 = length(5, TlengthRole::vertical);
            auto matrix = std::make_unique<T2atMatrix>(m);
            matrix->resetIfSingular();
            op = std::move(matrix);
        } else if (equalsAscii(name, "translate")) {
            if (args.size() != 1 && args.size() != 2) fail(whole);
            const double tx = length(0, TlengthRole::horizontal);
            const double ty = args.size() == 2 ? length(1, TlengthRole::vertical) : 0;
            op = std::make_unique<T2atTranslate>(tx, ty);
        } else if (equalsAscii(name, "scale")) {
            if (args.size() != 1 && args.size() != 2) fail(whole);
            const double sx = number(0);
            op = T2atScale::createXY(sx, args.size() == 2 ? number(1) : sx);
        } else if (equalsAscii(name, "rotate")) {
            if (args.size() != 1 && args.size() != 3) fail(whole);
            auto rotate = std::make_unique<T2atRotate>(0, angle(0));
            if (args.size() == 3)
                rotate->setCentre(2, TcoP{length(1, TlengthRole::horizontal), length(2, TlengthRole::vertical)});
            op = std::move(rotate);
        } else if (equalsAscii(name, "skewX") || equalsAscii(name, "skewY")) {
            if (args.size() != 1) fail(whole);
            if (equalsAscii(name, "skewX")) op = std::make_unique<T2atSkewX>(0, angle(0));
            else op = std::make_unique<T2atSkewY>(0, angle(0));
        }
        if (!op) continue;
        op->mirrorY(originY);
        ops.add(op.release());
        ++appended;
    }
    return appended > 0;
}

void TvxSvgReader::readTransform(const TnodeAttrs& a, TLcsOps& ops) {
    const std::u16string* t = a.get("transform");
    if (t && !parseTransform(*t, ops)) fail(u8(*t));
}

// ---- point lists and path data

bool TvxSvgReader::readPoints(const TnodeAttrs& a, TPs& points) {
    const std::u16string* t = a.get("points");
    if (!t) return false;
    const std::u16string text = splitMinus(*t);
    const std::vector<std::u16string_view> values = splitBlanksCommas(text);
    if (values.size() % 2 != 0) fail(u8(*t));
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        TsvgLength x, y;
        parseLength(values[i], TlengthRole::xCoord, x);
        parseLength(values[i + 1], TlengthRole::yCoord, y);
        points.add(x.value - viewport.left, originY - (y.value - viewport.bottom));
    }
    return true;
}

bool TvxSvgReader::parsePathData(const TnodeAttrs& a, std::vector<std::unique_ptr<TgeCurveSL>>& fragments) {
    const std::u16string* d = a.get("d");
    if (!d) fail("path d");
    const std::vector<std::u16string> tokens = pathTokens(*d);
    TcoP cur{0, 0};
    char16_t prev = 0;
    bool first = true;
    const auto last = [&]() -> TgeFreeCurveSL* {
        return fragments.empty() ? nullptr : static_cast<TgeFreeCurveSL*>(fragments.back().get());
    };
    const auto newFragment = [&] { fragments.push_back(TgeFreeCurveSL::createOpenBezier()); };
    const auto addPoint = [&](const TcoP& p) {
        if (!last() || last()->closed) {
            newFragment();
            // A subpath that goes on after a close starts where the close ended.
            if (fragments.size() > 1) last()->points->add(cur.x, cur.y);
        }
        last()->points->add(p.x, p.y);
    };
    try {
        size_t i = 0;
        const auto next = [&]() -> std::u16string_view {
            if (i >= tokens.size()) throw TpathError();
            return tokens[i++];
        };
        const auto num = [&](TlengthRole role) {
            TsvgLength l;
            parseLength(next(), role, l);
            return l.value;
        };
        while (i < tokens.size()) {
            const std::u16string& token = tokens[i++];
            const char16_t c = token.size() == 1 && isCommand(token[0]) ? token[0] : 0;
            if (!c) {
                prev = token.empty() ? 0 : token[0];
                continue;
            }
            const bool rel = c >= u'a' && !first;
            first = false;
            const auto point = [&] {
                if (rel) {
                    const double dx = num(TlengthRole::horizontal);
                    const double dy = num(TlengthRole::vertical);
                    return TcoP{cur.x + dx, cur.y - dy};
                }
                const double x = num(TlengthRole::xCoord);
                const double y = num(TlengthRole::yCoord);
                return TcoP{x - viewport.left, originY - (y - viewport.bottom)};
            };
            const char16_t C = c >= u'a' ? char16_t(c - 32) : c;
            if (C != u'M' && (!last() || last()->points->count() == 0)) throw TpathError();
            // The second control point of the segment before, or the current point.
            const auto prevControl = [&] {
                const TPs& ps = *last()->points;
                return ps.count() > 3 ? ps.secondLastPoint() : cur;
            };
            switch (C) {
                case u'M':
                    newFragment();
                    cur = point();
                    last()->points->add(cur.x, cur.y);
                    break;
                case u'L':
                case u'H':
                case u'V': {
                    TcoP end = cur;
                    if (C == u'L') end = point();
                    else if (C == u'H') end.x = rel ? cur.x + num(TlengthRole::horizontal) : num(TlengthRole::xCoord) - viewport.left;
                    else end.y = rel ? cur.y - num(TlengthRole::vertical)
                                     : originY - (num(TlengthRole::yCoord) - viewport.bottom);
                    addPoint(cur);
                    addPoint(end);
                    addPoint(end);
                    cur = end;
                    break;
                }
                case u'C': {
                    const TcoP c1 = point(), c2 = point(), end = point();
                    addPoint(c1);
                    addPoint(c2);
                    addPoint(end);
                    cur = end;
                    break;
                }
                case u'S': {
                    TcoP c1 = cur;
                    if (prev == u'C' || prev == u'c' || prev == u'S' || prev == u's') {
                        const TcoP p = prevControl();
                        c1 = TcoP{2 * cur.x - p.x, 2 * cur.y - p.y};
                    }
                    const TcoP c2 = point(), end = point();
                    addPoint(c1);
                    addPoint(c2);
                    addPoint(end);
                    cur = end;
                    break;
                }
                case u'Q':
                case u'T': {
                    TcoP q = cur;
                    if (C == u'Q') {
                        q = point();
                    } else if (prev == u'Q' || prev == u'q' || prev == u'T' || prev == u't') {
                        const TcoP p = prevControl();
                        const TcoP back{(3 * p.x - cur.x) / 2, (3 * p.y - cur.y) / 2};
                        q = TcoP{2 * cur.x - back.x, 2 * cur.y - back.y};
                    }
                    const TcoP end = point();
                    addPoint(TcoP{cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y)});
                    addPoint(TcoP{end.x + 2.0 / 3 * (q.x - end.x), end.y + 2.0 / 3 * (q.y - end.y)});
                    addPoint(end);
                    cur = end;
                    break;
                }
                case u'A': {
                    TarcEndpoints e;
                    e.rx = num(TlengthRole::horizontal);
                    e.ry = num(TlengthRole::vertical);
                    double rotation = 0;
                    uint8_t large = 0, sweep = 0;
                    if (!trySvgAngle(next(), rotation)) throw TpathError();
                    if (!trySvgBool(next(), large) || !trySvgBool(next(), sweep)) throw TpathError();
                    const TcoP end = point();
                    e.rotation = -rotation;
                    e.largeArc = large != 0;
                    e.sweep = sweep == 0;
                    e.x1 = cur.x;
                    e.y1 = cur.y;
                    e.x2 = end.x;
                    e.y2 = end.y;
                    if (last()->closed) {
                        newFragment();
                        last()->points->add(cur.x, cur.y);
                    }
                    TgeFreeCurveSL& f = *last();
                    if (f.arcFirst < 0) f.arcFirst = f.points->count() - 1;
                    TcoPointArray scratch{cur};
                    appendArcFromEndpoints(scratch, e);
                    const size_t added = scratch.size() - 1;
                    if (added == 0 || added % 3 != 0) throw TpathError();
                    for (size_t k = 1; k < scratch.size(); ++k) f.points->add(scratch[k].x, scratch[k].y);
                    if (f.arcLast < 0 && (f.arcFirst == 0 || f.arcFirst == 3)) {
                        f.arcLast = f.points->count() - 1;
                        const TarcParams p = arcEndpointsToParams(e);
                        f.arcCentre = TcoP{p.cx, p.cy};
                        f.arcRx = p.rx;
                        f.arcRy = p.ry;
                        f.arcRotation = p.rotation * 180 / pi;
                        f.arcStart = p.start;
                        f.arcEnd = p.end;
                    }
                    cur = end;
                    break;
                }
                case u'Z': {
                    TgeFreeCurveSL& f = *last();
                    f.closed = 1;
                    cur = TcoP{f.points->getX(0), f.points->getY(0)};
                    break;
                }
                default: break;
            }
            prev = c;
        }
    } catch (const TpathError&) {
        fragments.clear();
    } catch (const TvxException&) {
        fragments.clear();
    }
    return !fragments.empty();
}

// ---- shapes

void TvxSvgReader::readShape(TsvgNode element, const std::string& name) {
    std::unique_ptr<TreaderSL> item;
    {
        TnodeScope scope(*this, element);
        const TnodeAttrs& a = *scope.attrs;
        const auto x = [&](std::string_view n) {
            double v = 0;
            getX(a, n, v);
            return v;
        };
        const auto y = [&](std::string_view n) {
            double v = originY;
            getY(a, n, v);
            return v;
        };
        const auto len = [&](std::string_view n, TlengthRole role) {
            double v = 0;
            getLength(a, n, role, v);
            return max0(v);
        };
        TgeCurveSL* curve = nullptr;
        if (name == "path") {
            auto frags = std::make_unique<TgeFragmentsSL>();
            parsePathData(a, frags->fragments);
            frags->dropInvalid();
            readTransform(a, *frags->transform);
            readPaint(element, *frags->face);
            for (auto& f : frags->fragments) frags->face->assignTo(*f->face);
            item = std::move(frags);
        } else {
            std::unique_ptr<TgeCurveSL> c;
            if (name == "line") {
                c = TgeFreeCurveSL::createOpenLines();
                c->points->add(x("x1"), y("y1"));
                c->points->add(x("x2"), y("y2"));
            } else if (name == "polyline" || name == "polygon") {
                c = name == "polygon" ? TgeFreeCurveSL::createClosedLines() : TgeFreeCurveSL::createOpenLines();
                readPoints(a, *c->points);
            } else if (name == "rect") {
                auto r = std::make_unique<TgeRectSL>();
                const double x0 = x("x"), y0 = y("y");
                const double w = len("width", TlengthRole::horizontal), h = len("height", TlengthRole::vertical);
                r->points->add(x0, y0);
                r->points->add(x0 + w, y0);
                r->points->add(x0 + w, y0 - h);
                r->points->add(x0, y0 - h);
                double rx = -1, ry = -1;
                getLength(a, "rx", TlengthRole::horizontal, rx);
                getLength(a, "ry", TlengthRole::vertical, ry);
                if (rx > w / 2) rx = w / 2;
                if (ry > h / 2) ry = h / 2;
                if (ry < 0 && rx >= 0) ry = rx;
                if (rx < 0 && ry >= 0) rx = ry;
                if (!(rx > 0) || !(ry > 0)) rx = ry = 0;
                r->rx = rx;
                r->ry = ry;
                c = std::move(r);
            } else {
                auto e = std::make_unique<TgeEllipseSL>();
                const double cx = x("cx"), cy = y("cy");
                double rx = 0, ry = 0;
                if (name == "circle") {
                    rx = ry = len("r", TlengthRole::other);
                    e->curveKind = TgeCurveSL::curveCircle;
                } else {
                    rx = len("rx", TlengthRole::horizontal);
                    ry = len("ry", TlengthRole::vertical);
                }
                e->points->add(cx - rx, cy + ry);
                e->points->add(cx + rx, cy + ry);
                e->points->add(cx + rx, cy - ry);
                e->points->add(cx - rx, cy - ry);
                c = std::move(e);
            }
            curve = c.get();
            item = std::move(c);
            readTransform(a, *curve->transform);
            readPaint(element, *curve->face);
            if (name == "line") curve->face->fill->setNone();
        }
    }
    appendIfValid(std::move(item));
}

// ---- pictures

void TvxSvgReader::readImage(TsvgNode element) {
    auto picture = std::make_unique<TpictureSL>(true);
    {
        TnodeScope scope(*this, element);
        const TnodeAttrs& a = *scope.attrs;
        double left = 0, top = originY, width = 0, height = 0;
        getX(a, "x", left);
        getY(a, "y", top);
        getLength(a, "width", TlengthRole::horizontal, width);
        getLength(a, "height", TlengthRole::vertical, height);
        if (width < 0 || height < 0) fail(nodeName(element));
        picture->bounds = TcoRect{left, top, left + width, top - height, true};
        TsvgAspect aspect;
        readAspect(a, aspect);
        picture->keepAspect = aspect.alignOn;
        picture->aspectAlign = aspect.align;
        const std::u16string* href = a.get("xlink:href");
        if (!href || href->empty()) href = a.get("href");
        if (href && !href->empty()) {
            if (!startsWith(*href, u"data:")) {
                const size_t dot = href->find_last_of(u'.');
                const std::u16string_view ext = dot == std::u16string::npos ? u"" : std::u16string_view(*href).substr(dot + 1);
                if (equalsAsciiNoCase(ext, "png") || equalsAsciiNoCase(ext, "jpeg") || equalsAsciiNoCase(ext, "jpg") ||
                    equalsAsciiNoCase(ext, "svg")) {
                    const std::string fileName = resolveXmlBase(element, *href);
                    if (fileExists(fileName)) picture->fileName = u16(fileName);
                }
            } else if (const size_t at = href->find(u"base64,"); at != std::u16string::npos) {
                const std::string header = u8(std::u16string_view(*href).substr(0, at));
                TMemoryStream data;
                base64Decode(u8(std::u16string_view(*href).substr(at + 7)), data);
                const bool pngFirst = header.find("png") != std::string::npos ||
                                      (header.find("jpeg") == std::string::npos && header.find("jpg") == std::string::npos);
                for (const int32_t code : pngFirst ? std::vector<int32_t>{4, 7} : std::vector<int32_t>{7, 4}) {
                    data.setPosition(0);
                    std::unique_ptr<TvxGraphic> graphic;
                    try {
                        graphic = TvxPixReader::graphicFromStream(&data, code);
                    } catch (const std::exception&) {
                        graphic.reset();
                    }
                    std::unique_ptr<TsmallWinDib> dib;
                    if (graphic && TvxPixReader::graphicToDib(*graphic, dib) && dib) {
                        picture->picture = dib.release();
                        break;
                    }
                }
            }
        }
        if (const std::u16string* o = a.get("opacity"))
            if (!trySvgOpacityByte(*o, picture->opacity)) fail(u8(*o));
    }
    appendIfValid(std::move(picture));
}

// ---- groups

void TvxSvgReader::readGroup(TsvgNode element) {
    auto start = std::make_unique<TobjGroupStartSL>(++groupCounter);
    {
        TnodeScope scope(*this, element);
        readTransform(*scope.attrs, *start->transform);
    }
    std::unique_ptr<TobjGroupEndSL> end = start->makeEnd();
    appendItem(std::move(start));
    readChildren(element);
    appendItem(std::move(end));
}

void TvxSvgReader::readAnchor(TsvgNode element) {
    std::u16string transform;
    if (attribute(element, "transform", transform)) {
        readGroup(element);
        return;
    }
    TnodeScope scope(*this, element);
    readChildren(element);
}

void TvxSvgReader::readUse(TsvgNode element) {
    TnodeScope scope(*this, element);
    const TnodeAttrs& a = *scope.attrs;
    const std::u16string* href = a.get("xlink:href");
    if (!href) href = a.get("href");
    TnodeSearchParam param;
    if (!href || !trySvgRef(u"#", *href, param.id)) return;
    const TsvgNode referenced = findById(element, param);
    if (!referenced) return;
    auto start = std::make_unique<TobjGroupStartSL>(++groupCounter);
    readTransform(a, *start->transform);
    double x = 0, y = 0;
    getLength(a, "x", TlengthRole::horizontal, x);
    getLength(a, "y", TlengthRole::vertical, y);
    if (x != 0 || y != 0) start->transform->add(new T2atTranslate(x, -y));
    std::unique_ptr<TobjGroupEndSL> end = start->makeEnd();
    appendItem(std::move(start));
    {
        TuseScope use(*this, element, referenced);
        readElement(referenced);
    }
    appendItem(std::move(end));
}

bool TvxSvgReader::readViewBox(const TnodeAttrs& a, TcoRect& rect) {
    const std::u16string* t = a.get("viewBox");
    if (!t) return false;
    const std::vector<std::u16string_view> v = splitBlanksCommas(trim(*t));
    if (v.size() != 4) fail(u8(*t));
    double n[4];
    for (int i = 0; i < 4; ++i)
        if (!trySvgFloat(v[size_t(i)], n[i])) fail(u8(*t));
    if (n[2] < 0 || n[3] < 0) fail(u8(*t));
    rect = TcoRect{n[0], n[1] + n[3], n[0] + n[2], n[1], true};
    return true;
}

bool TvxSvgReader::readAspect(const TnodeAttrs& a, TsvgAspect& aspect) {
    const std::u16string* t = a.get("preserveAspectRatio");
    if (!t) return false;
    static constexpr const char* words[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                            "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    aspect.slice = 0;
    for (std::u16string_view w : splitBlanksCommas(trim(*t))) {
        if (equalsAscii(w, "none")) {
            aspect.alignOn = 0;
            break;
        }
        if (w[0] == u'x') {
            aspect.align = 8;
            for (int i = 0; i < 9; ++i)
                if (equalsAscii(w, words[i])) aspect.align = uint8_t(8 + i);
            aspect.alignOn = 1;
        } else if (equalsAscii(w, "slice")) {
            aspect.slice = 1;
        }
    }
    return true;
}

void TvxSvgReader::readSvg(TsvgNode element, bool symbol) {
    const TsvgNode parent = parentOf(element);
    const bool inUse = parent && isElement(parent) && nodeName(parent) == "use";
    if (symbol && !inUse) return;
    const TviewScope restore(*this);

    auto start = std::make_unique<TobjGroupStartSL>(++groupCounter);
    bool valid = false;
    {
        TnodeScope scope(*this, element);
        const TnodeAttrs& a = *scope.attrs;
        double width = viewport.right - viewport.left, height = viewport.top - viewport.bottom;
        TcoRect clip;
        // The width and height that a referencing use gives, read as the use's own.
        const auto fromUse = [&] {
            TsvgNode previous = currentNode;
            currentNode = parent;
            const TnodeAttrs& ua = attrsOf(parent);
            getLength(ua, "width", TlengthRole::horizontal, width);
            getLength(ua, "height", TlengthRole::vertical, height);
            currentNode = previous;
            if (width < 0 || height < 0) fail(nodeName(element));
        };
        if (symbol) {
            fromUse();
            clip = TcoRect{0, originY, width, originY - height, true};
        } else {
            getLength(a, "width", TlengthRole::horizontal, width);
            getLength(a, "height", TlengthRole::vertical, height);
            if (width < 0 || height < 0) fail("");
            double x = 0, y = originY;
            getX(a, "x", x);
            getY(a, "y", y);
            if (inUse) fromUse();
            clip = TcoRect{x, y, x + width, y - height, true};
        }
        TcoRect view;
        const bool hasViewBox = readViewBox(a, view);
        if (!hasViewBox)
            view = TcoRect{0, (clip.top - clip.bottom) / userScale, (clip.right - clip.left) / userScale, 0, true};
        const double vw = view.right - view.left, vh = view.top - view.bottom;
        if (hasViewBox) {
            TsvgAspect aspect;
            readAspect(a, aspect);
            if (aspect.alignOn && clip.valid) clip = coRectFitAspect(clip, aspect.align, vw != 0 && vh != 0 ? vw / vh : 1);
        }
        if (vw != 0) userScale = (clip.right - clip.left) / vw;
        viewport = TcoRect{view.left * userScale, view.top * userScale, view.right * userScale, view.bottom * userScale, true};
        start->viewport = clip;
        start->viewBox = TcoRect{0, originY, userScale * vw, originY - userScale * vh, true};
        valid = !clip.valid || (clip.right - clip.left > 0 && clip.top - clip.bottom > 0);
        if (valid) start->fitAspect();
        readTransform(a, *start->transform);
    }
    if (!valid) return;
    std::unique_ptr<TobjGroupEndSL> end = start->makeEnd();
    appendItem(std::move(start));
    readChildren(element);
    appendItem(std::move(end));
}

}  // namespace trevix
