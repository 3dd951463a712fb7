#include "trevix/image32/svgPath.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "trevix/image32/svgCore.h"

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;

// An arc in centre form; false for an arc that is a straight line (a zero radius).
struct TarcCentre {
    TcoP centre;
    double rx = 0, ry = 0, phi = 0, start = 0, sweep = 0;
};

double vectorAngle(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

bool arcCentre(const TcoP& p1, const TSvgArc& arc, TarcCentre& out) {
    const TcoP& p2 = arc.end;
    double rx = std::fabs(arc.rx), ry = std::fabs(arc.ry);
    if (!(rx > 0) || !(ry > 0) || (p1.x == p2.x && p1.y == p2.y)) return false;
    const double c = std::cos(arc.phi), s = std::sin(arc.phi);
    const double dx2 = (p1.x - p2.x) / 2, dy2 = (p1.y - p2.y) / 2;
    const double x1 = c * dx2 + s * dy2, y1 = -s * dx2 + c * dy2;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (arc.largeArc == arc.sweep) coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    out.centre = TcoP{c * cx1 - s * cy1 + (p1.x + p2.x) / 2, s * cx1 + c * cy1 + (p1.y + p2.y) / 2};
    out.rx = rx;
    out.ry = ry;
    out.phi = arc.phi;
    out.start = vectorAngle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double sweep = vectorAngle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!arc.sweep && sweep > 0)
        sweep -= 2 * pi;
    else if (arc.sweep && sweep < 0)
        sweep += 2 * pi;
    out.sweep = sweep;
    return std::isfinite(out.centre.x) && std::isfinite(out.centre.y) && std::isfinite(sweep);
}

// The unit direction in which the arc runs at angle a.
TcoP arcDirection(const TarcCentre& arc, double a) {
    const double c = std::cos(arc.phi), s = std::sin(arc.phi);
    double dx = -arc.rx * std::sin(a), dy = arc.ry * std::cos(a);
    const double x = dx * c - dy * s, y = dx * s + dy * c;
    const double len = std::hypot(x, y);
    if (!(len > 0)) return TcoP{0, 0};
    const double sign = arc.sweep < 0 ? -1 : 1;
    return TcoP{sign * x / len, sign * y / len};
}

}  // namespace

TPathD TSvgPathSeg::GetFlattenedPath(double scale) const {
    TPathD path{firstPt};
    TcoP cur = firstPt;
    switch (segType) {
        case dsArc: {
            TarcCentre c;
            if (arcCentre(firstPt, arc, c)) {
                AppendArc(path, c.centre, c.rx, c.ry, c.phi, c.start, c.sweep, scale);
                path.erase(path.begin() + 1);  // the arc's own start repeats the first point
                path.back() = arc.end;
            } else if (arc.end.x != firstPt.x || arc.end.y != firstPt.y) {
                path.push_back(arc.end);
            }
            break;
        }
        case dsQBez:
            for (size_t i = 0; i + 1 < ctrlPts.size(); i += 2) {
                AppendQBezier(path, cur, ctrlPts[i], ctrlPts[i + 1], scale);
                cur = ctrlPts[i + 1];
            }
            break;
        case dsCBez:
            for (size_t i = 0; i + 2 < ctrlPts.size(); i += 3) {
                AppendCBezier(path, cur, ctrlPts[i], ctrlPts[i + 1], ctrlPts[i + 2], scale);
                cur = ctrlPts[i + 2];
            }
            break;
        case dsQSpline:
        case dsCSpline: {
            // The first control of each curve is the previous control reflected through the
            // current point; it was worked out while parsing.
            const size_t step = segType == dsQSpline ? 1 : 2;
            for (size_t i = 0, k = 0; i + step - 1 < ctrlPts.size() && k < smoothCtrls.size(); i += step, ++k) {
                if (segType == dsQSpline)
                    AppendQBezier(path, cur, smoothCtrls[k], ctrlPts[i], scale);
                else
                    AppendCBezier(path, cur, smoothCtrls[k], ctrlPts[i], ctrlPts[i + 1], scale);
                cur = ctrlPts[i + step - 1];
            }
            break;
        }
        default: path.insert(path.end(), ctrlPts.begin(), ctrlPts.end()); break;
    }
    return path;
}

TcoP TSvgPathSeg::ArcStartTangentPt() const {
    TarcCentre c;
    if (!arcCentre(firstPt, arc, c)) return arc.end;
    const TcoP d = arcDirection(c, c.start);
    return TcoP{firstPt.x + d.x, firstPt.y + d.y};
}

TcoP TSvgPathSeg::ArcEndTangentPt() const {
    TarcCentre c;
    if (!arcCentre(firstPt, arc, c)) return firstPt;
    const TcoP d = arcDirection(c, c.start + c.sweep);
    return TcoP{arc.end.x - d.x, arc.end.y - d.y};
}

TPathD TSvgSubPath::GetFlattenedPath(double scale) const {
    TPathD path{firstPt};
    for (const TSvgPathSeg& seg : segs) {
        if (seg.segType == dsClose) continue;
        const TPathD part = seg.GetFlattenedPath(scale);
        path.insert(path.end(), part.begin() + 1, part.end());
    }
    return path;
}

namespace {

class TpathReader {
public:
    TpathReader(std::string_view text, std::vector<TSvgSubPath>& out)
        : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    bool read() {
        char cmd = 0;
        while (true) {
            SkipBlanks(p_, end_);
            if (p_ >= end_) return true;
            const char c = *p_;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                cmd = c;
                ++p_;
            } else if (cmd == 0 || cmd == 'z' || cmd == 'Z') {
                return false;  // numbers without a command
            } else if (c == ',' && lastKind_ == 'M') {
                ++p_;  // a comma may part a move's first pair from the lines that follow it
            }
            // A path begins with a move.
            if (out_.empty() && cmd != 'M' && cmd != 'm') return false;
            if (!command(cmd)) return false;
            // Groups after a move are lines.
            if (cmd == 'M')
                cmd = 'L';
            else if (cmd == 'm')
                cmd = 'l';
        }
    }

private:
    bool number(double& v, bool first) { return ParseNextNum(p_, end_, !first, v); }
    bool pair(TcoP& q, bool relative, bool first) {
        const char* keep = p_;
        if (!number(q.x, first) || !number(q.y, false)) {
            p_ = keep;
            return false;
        }
        if (relative) {
            q.x += cur_.x;
            q.y += cur_.y;
        }
        return true;
    }
    bool flag(bool& f) {
        SkipBlanksAndComma(p_, end_);
        if (p_ >= end_ || (*p_ != '0' && *p_ != '1')) return false;
        f = *p_ == '1';
        ++p_;
        return true;
    }

    // The sub-path that segments go into; a new one after a close.
    TSvgSubPath& open() {
        if (out_.back().isClosed) {
            TSvgSubPath next;
            next.firstPt = start_;
            out_.push_back(std::move(next));
        }
        return out_.back();
    }

    bool command(char cmd) {
        const bool rel = cmd >= 'a';
        const char kind = rel ? char(cmd - 32) : cmd;
        if (kind == 'M') {
            TcoP q;
            if (!pair(q, rel, true)) return false;
            TSvgSubPath sub;
            sub.firstPt = q;
            out_.push_back(std::move(sub));
            cur_ = start_ = q;
            lastKind_ = 'M';
            return true;
        }
        if (kind == 'Z') {
            TSvgSubPath& sub = out_.back();
            if (!sub.isClosed) {
                TSvgPathSeg seg;
                seg.segType = dsClose;
                seg.firstPt = cur_;
                seg.ctrlPts.push_back(start_);
                sub.segs.push_back(std::move(seg));
                sub.isClosed = true;
            }
            cur_ = start_;
            lastKind_ = 'Z';
            return true;
        }
        if (kind == 'A') return arcs(rel);
        TSvgPathSeg seg;
        seg.firstPt = cur_;
        int groups = 0;
        while (true) {
            const bool first = groups == 0;
            TcoP a, b, c;
            bool ok = false;
            // The points of one command, all or none: a group cut short is not consumed.
            auto points = [&](std::initializer_list<TcoP*> targets) {
                const char* keep = p_;
                bool firstPair = first;
                for (TcoP* q : targets) {
                    if (!pair(*q, rel, firstPair)) {
                        p_ = keep;
                        return false;
                    }
                    firstPair = false;
                }
                return true;
            };
            switch (kind) {
                case 'L':
                    seg.segType = dsLine;
                    if ((ok = pair(a, rel, first))) seg.ctrlPts.push_back(cur_ = a);
                    break;
                case 'H':
                case 'V': {
                    seg.segType = kind == 'H' ? dsHorz : dsVert;
                    double v;
                    if ((ok = number(v, first))) {
                        if (kind == 'H')
                            cur_.x = rel ? cur_.x + v : v;
                        else
                            cur_.y = rel ? cur_.y + v : v;
                        seg.ctrlPts.push_back(cur_);
                    }
                    break;
                }
                case 'Q':
                    seg.segType = dsQBez;
                    if ((ok = points({&a, &b}))) {
                        seg.ctrlPts.insert(seg.ctrlPts.end(), {a, b});
                        lastCtrl_ = a;
                        cur_ = b;
                    }
                    break;
                case 'T':
                    seg.segType = dsQSpline;
                    if ((ok = pair(a, rel, first))) {
                        const bool smooth = lastKind_ == 'Q' || lastKind_ == 'T';
                        const TcoP control = smooth ? ReflectPoint(lastCtrl_, cur_) : cur_;
                        seg.smoothCtrls.push_back(control);
                        seg.ctrlPts.push_back(a);
                        lastCtrl_ = control;
                        cur_ = a;
                    }
                    break;
                case 'C':
                    seg.segType = dsCBez;
                    if ((ok = points({&a, &b, &c}))) {
                        seg.ctrlPts.insert(seg.ctrlPts.end(), {a, b, c});
                        lastCtrl_ = b;
                        cur_ = c;
                    }
                    break;
                case 'S':
                    seg.segType = dsCSpline;
                    if ((ok = points({&b, &c}))) {
                        const bool smooth = lastKind_ == 'C' || lastKind_ == 'S';
                        seg.smoothCtrls.push_back(smooth ? ReflectPoint(lastCtrl_, cur_) : cur_);
                        seg.ctrlPts.insert(seg.ctrlPts.end(), {b, c});
                        lastCtrl_ = b;
                        cur_ = c;
                    }
                    break;
                default: return false;
            }
            if (!ok) break;
            lastKind_ = kind;
            ++groups;
        }
        if (groups == 0) return false;
        open().segs.push_back(std::move(seg));
        return true;
    }

    bool arcs(bool rel) {
        int groups = 0;
        while (true) {
            const char* keep = p_;
            TSvgArc arc;
            double angle;
            if (!number(arc.rx, groups == 0) || !number(arc.ry, false) || !number(angle, false) ||
                !flag(arc.largeArc) || !flag(arc.sweep) || !pair(arc.end, rel, false)) {
                p_ = keep;
                break;
            }
            arc.phi = angle * pi / 180;
            TSvgPathSeg seg;
            seg.segType = dsArc;
            seg.firstPt = cur_;
            seg.arc = arc;
            seg.ctrlPts.push_back(arc.end);
            open().segs.push_back(std::move(seg));
            cur_ = arc.end;
            lastKind_ = 'A';
            ++groups;
        }
        return groups > 0;
    }

    const char* p_;
    const char* end_;
    std::vector<TSvgSubPath>& out_;
    TcoP cur_, start_, lastCtrl_;
    char lastKind_ = 0;
};

}  // namespace

bool TSvgPath::Parse(std::string_view text) {
    subPaths.clear();
    TpathReader reader(text, subPaths);
    return reader.read();
}

TdRect TSvgPath::GetBounds() const {
    TPathsD paths;
    for (const TSvgSubPath& sub : subPaths) paths.push_back(sub.GetFlattenedPath(1));
    return GetBoundsD(paths);
}

}  // namespace trevix
