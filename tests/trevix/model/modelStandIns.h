// Stand-ins for the parts that the subsystems above the model build (a text part, a link, tags,
// a coordinate system and plain records for the rest) and two object kinds, shared by the model
// tests, the doc fuzz target and the doc benchmark. They store their state in small records of
// their own: what is checked and measured with them is the model's bytes around them.
#pragma once

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace trevix::testing {

inline void readWide(TvxFile& f, std::u16string& s) {
    TUnicodeCharArray u;
    f.readCompactUnicodeChars(u);
    s = unicodeCharsToWide(u);
}

inline void writeWide(TvxFile& f, const std::u16string& s) { f.writeCompactUnicodeChars(wideToUnicodeChars(s)); }

// The text part: one compact text.
class TtestText : public TtextPart {
public:
    std::u16string text;
    void readPart(TvxFile& f) override { readWide(f, text); }
    void writePart(TvxFile& f) const override { writeWide(f, text); }
    // The copy keeps the measured box, as measuring the same text again would give it.
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestText>();
        c->text = text;
        c->size = size;
        c->copyBox(*this);
        return c;
    }
    void setWideText(const std::u16string& t, const TvxFont*) override { text = t; }
    std::u16string plainText() const override { return text; }
    bool textEmpty() const override { return text.empty(); }
    void appendPastedRun(const std::u16string& t, const TvxFont*, const std::u16string&) override { text += t; }
    void appendPastedFormula(const TMTInfo&) override { text += u' '; }
    void finishPastedText() override {}
    // The box keeps the size a test gives it; the first line's ascent is 0.8 of the font size.
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY + firstAscent()); }
    double firstAscent() const override { return 0.8 * fontSize(); }
    double fontSize() const override { return size; }
    TcaretInfo caretInfo() const override {
        TcaretInfo info;
        info.lineLeft = left;
        info.baseline = top - firstAscent();
        info.lineHeight = info.fontSize = size;
        return info;
    }
    uint8_t labelMode() const override { return label; }
    void setLabelMode(uint8_t value) override { label = value; }
    int32_t linkRefusalCode() const override { return 0; }
    const TvxFont* shownFont() const override { return nullptr; }
    bool isSingleFormula() const override { return false; }
    std::string mathML(bool) override { return {}; }
    double size = 300;
    uint8_t label = 0;
};

// A part with a box whose size the test gives (list markers, symbols, ticks); it stands on its
// baseline with its whole height.
class TtestBoxPart : public TboxPart {
public:
    TtestBoxPart(double w = 0, double h = 0) {
        width = w;
        height = h;
    }
    void readPart(TvxFile& f) override {
        f.readFields(width, height);
    }
    void writePart(TvxFile& f) const override {
        f.writeFields(width, height);
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestBoxPart>(width, height);
        c->left = left;
        c->top = top;
        return c;
    }
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY + height); }
};

// An image part: its shown flag and its size.
class TtestImage : public TimagePart {
public:
    TtestImage(double w = 0, double h = 0) {
        width = w;
        height = h;
    }
    void readPart(TvxFile& f) override {
        f.readBool(shown);
        f.readFields(width, height);
    }
    void writePart(TvxFile& f) const override {
        f.writeBool(shown);
        f.writeFields(width, height);
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestImage>(width, height);
        c->shown = shown;
        c->left = left;
        c->top = top;
        return c;
    }
    void scaleImage(double sx, double sy) override {
        width *= sx;
        height *= sy;
    }
    void takeNaturalSize() override {}
    // A picture that the system object can measure; the image takes its size.
    bool loadPictureFile(const std::string& path) override {
        double w = 0;
        double h = 0;
        Tvx::pictureFileSize(path, w, h);
        if (w <= 0 || h <= 0) return false;
        sizeBeforeLoad = {width, height};
        width = w;
        height = h;
        return true;
    }
    void setSecondFileName(const std::string& name) override { secondFileName = name; }
    std::pair<double, double> sizeBeforeLoad{0, 0};
    std::string secondFileName;
};

// A record of one int32 and a tag byte for every other part; kind-carrying parts begin with it.
class TtestPart : public TobjPart {
public:
    explicit TtestPart(int32_t kind = -1) : kind(kind) {}
    int32_t kind;  // -1: the record carries no kind
    int32_t value = 0;
    bool kept = true;
    void readPart(TvxFile& f) override { f.readInt32(value); }
    void writePart(TvxFile& f) const override {
        if (kind >= 0) f.writeByte(static_cast<uint8_t>(kind));
        f.writeInt32(value);
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestPart>(kind);
        c->value = value;
        c->kept = kept;
        return c;
    }
    bool isKept() const override { return kept; }
};

// Tags begin with their int32 kind.
class TtestTags : public TtestPart {
public:
    explicit TtestTags(int32_t kind) : TtestPart(kind) {}
    void writePart(TvxFile& f) const override {
        f.writeInt32(kind);
        f.writeInt32(value);
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestTags>(kind);
        c->value = value;
        return c;
    }
};

// A link to a doc: its target id.
class TtestLink : public TlinkPart {
public:
    std::string target;
    void readPart(TvxFile& f) override { f.readString(target); }
    void writePart(TvxFile& f) const override { f.writeString(target); }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestLink>();
        c->target = target;
        return c;
    }
    bool isKept() const override { return !target.empty(); }
    std::u16string linkText() const override { return u"to " + unicodeCharsToWide(utf8ToUnicodeChars(target)); }
    void visitBy(TObject&) override {}
    std::string targetDocId() const override { return target; }
};

// A shape: its colour follows the inherited own data.
class TtestShape : public T2obj {
public:
    int32_t color = 0;
    int32_t u_classid() override { return classId::rect; }
    std::string typeCaption() const override { return "Rectangle"; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestShape>(); }
    void readOwn(TvxFile& f) override {
        T2obj::readOwn(f);
        f.readInt32(color);
    }
    void writeOwn(TvxFile& f) override {
        T2obj::writeOwn(f);
        f.writeInt32(color);
    }
    void copyOwn(T2obj& other) override {
        T2obj::copyOwn(other);
        static_cast<TtestShape&>(other).color = color;
    }
    bool hitTest(TSL& signal) override { return containsPoint(signal.world.x, signal.world.y); }
};

// An item: it can be a tree sub-item and stick to its neighbours; a curve shape stands in for
// its own test.
class TtestItem : public TtestShape {
public:
    bool curve = false;
    int32_t u_classid() override { return classId::item; }
    std::string typeCaption() const override { return "Item"; }
    bool canBeTreeItem() const override { return true; }
    bool canStick() override { return true; }
    bool canBeCellContent() const override { return true; }
    bool curveTest() const override { return curve; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestItem>(); }
    void copyOwn(T2obj& other) override { TtestShape::copyOwn(other); }
};

// A panel: a structured object that keeps a list of its members.
class TtestPanel : public TosTree, public TpanelHolder {
public:
    Tobjs members;
    int32_t relayouts = 0;
    bool allowsOption = true;
    int32_t u_classid() override { return classId::panel; }
    std::string typeCaption() const override { return "Panel"; }
    bool canBeTreeItem() const override { return true; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestPanel>(); }
    void registerMember(T2obj& m) override {
        if (!members.contains(&m)) members.add(&m);
    }
    void unregisterMember(T2obj& m) override { members.extractItem(&m); }
    void relayoutMembers() override { ++relayouts; }
    bool offersOption(uint8_t) const override { return allowsOption; }
    void markDependants(int32_t mode) override {
        TosTree::markDependants(mode);
        for (int32_t i = 0; i < members.count(); ++i) {
            auto* m = static_cast<T2obj*>(members.getItem(i));
            if (m->collectMark) continue;
            m->collectMark = true;
            m->markDependants(mode);
        }
    }
};

// A group: a plain object that keeps a list of its members.
class TtestGroup : public T2obj, public TmemberHolder {
public:
    Tobjs members;
    int32_t u_classid() override { return classId::group; }
    std::string typeCaption() const override { return "Group"; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestGroup>(); }
    void registerMember(T2obj& m) override {
        if (!members.contains(&m)) members.add(&m);
    }
    void unregisterMember(T2obj& m) override { members.extractItem(&m); }
    void markDependants(int32_t mode) override {
        for (int32_t i = 0; i < members.count(); ++i) {
            auto* m = static_cast<T2obj*>(members.getItem(i));
            if (m->collectMark) continue;
            m->collectMark = true;
            m->markDependants(mode);
        }
    }
};

// A table cell: at most one object, an alignment code.
class TtestCell : public TcellBase {
public:
    T2obj* filler = nullptr;
    int32_t align = 0;  // 0: no alignment set
    T2obj* content() const override { return filler; }
    bool hasAlignment() const override { return align != 0; }
    int32_t alignCode() const override { return align; }
    bool placeContent(T2obj&) override { return true; }
    TcoRect innerRect() const override { return {}; }
};

// A table of 2 x 2 cells; cell (0, 0) is the current cell.
class TtestTable : public TosTree, public TtableHolder {
public:
    TtestCell cells[2][2];
    int32_t u_classid() override { return classId::table; }
    std::string typeCaption() const override { return "Table"; }
    bool canBeTreeItem() const override { return true; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestTable>(); }
    TcellBase* cellAt(int32_t row, int32_t col) override {
        return row >= 0 && row < 2 && col >= 0 && col < 2 ? &cells[row][col] : nullptr;
    }
    void registerInCell(T2obj& m, int32_t row, int32_t col) override {
        if (auto* c = static_cast<TtestCell*>(cellAt(row, col))) c->filler = &m;
    }
    void unregisterFromCell(T2obj& m) override {
        for (auto& row : cells)
            for (TtestCell& c : row)
                if (c.filler == &m) c.filler = nullptr;
    }
    bool isCurrentCell(const TcellBase* c) const override { return c == &cells[0][0]; }
    TcellBase* cellInLastRow(int32_t col) override { return cellAt(1, col); }
    TcellBase* cellInFirstRow(int32_t col) override { return cellAt(0, col); }
    T2obj* anchorObject() override { return this; }
    void markDependants(int32_t mode) override {
        TosTree::markDependants(mode);
        for (auto& row : cells)
            for (TtestCell& c : row)
                if (c.filler && !c.filler->collectMark) {
                    c.filler->collectMark = true;
                    c.filler->markDependants(mode);
                }
    }
};

// The least connector: two ends that attach to objects of its doc and a point each, stored in
// its own record.
class TtestWire : public T2obj, public TconnectorEnds {
public:
    int32_t ends[2] = {-1, -1};
    TcoP points[2];
    bool needsRoute = false;
    int32_t gone = 0;  // ends that turned free because their object went

    TtestWire() { connections.reset(); }
    int32_t u_classid() override { return classId::connector; }
    std::string typeCaption() const override { return "Connector"; }
    bool isConnector() const override { return true; }
    bool canBeConnected() override { return false; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TtestWire>(); }
    void readOwn(TvxFile& f) override {
        T2obj::readOwn(f);
        for (int e = 0; e < 2; ++e) {
            f.readInt32(ends[e]);
            f.readDouble(points[e].x);
            f.readDouble(points[e].y);
        }
    }
    void writeOwn(TvxFile& f) override {
        T2obj::writeOwn(f);
        for (int e = 0; e < 2; ++e) {
            f.writeInt32(ends[e]);
            f.writeDouble(points[e].x);
            f.writeDouble(points[e].y);
        }
    }
    void copyOwn(T2obj& other) override {
        T2obj::copyOwn(other);
        auto& w = static_cast<TtestWire&>(other);
        for (int e = 0; e < 2; ++e) {
            w.ends[e] = ends[e];
            w.points[e] = points[e];
        }
    }
    void u_pstConns1_getNewLids(TCList& sourceLids) override {
        T2obj::u_pstConns1_getNewLids(sourceLids);
        for (int32_t& lid : ends) TLids::translateLid(lid, sourceLids);
    }
    void u_del() override {
        for (uint8_t e = 0; e < 2; ++e)
            if (T2obj* o = objByLid(ends[e])) o->removeConnection(*this, e);
        T2obj::u_del();
    }
    bool rerouteRequested() const override { return needsRoute; }
    void reroute() override {
        for (uint8_t e = 0; e < 2; ++e)
            if (T2obj* o = objByLid(ends[e]); o && o->connections)
                if (TwConn* c = o->connections->find(u_Lid(), e)) points[e] = c->docPoint();
        needsRoute = false;
    }

    int32_t endLid(uint8_t end) const override { return ends[end]; }
    TcoP endPoint(uint8_t end) const override { return points[end]; }
    void endGone(T2obj&, uint8_t end) override {
        ends[end] = -1;
        ++gone;
    }
    void attachEnd(T2obj& obj, uint8_t end, const TwConnInfo& info) override {
        if (T2obj* old = objByLid(ends[end])) old->removeConnection(*this, end);
        ends[end] = obj.u_Lid();
        obj.addConnection(*this, end, info);
        points[end] = info.docPt;
        left = std::min(points[0].x, points[1].x);
        top = std::max(points[0].y, points[1].y);
        width = std::fabs(points[1].x - points[0].x);
        height = std::fabs(points[1].y - points[0].y);
    }
    void setNeedsRoute() override { needsRoute = true; }
};

// Joins two objects by a new connector from the middle of a to the middle of b.
inline TtestWire* connect(TCSystem& cs, T2obj* a, T2obj* b) {
    auto* w = new TtestWire();
    cs.addObject(w);
    for (uint8_t e = 0; e < 2; ++e) {
        T2obj* o = e == 0 ? a : b;
        if (!o) continue;
        TwConnInfo info;
        info.setAt(o, {o->left + o->width / 2, o->top - o->height / 2}, 0, 0);
        w->attachEnd(*o, e, info);
    }
    return w;
}

inline void registerTestParts() {
    registerPartMaker(TpartKind::quantity, [](TObject*, int32_t) { return std::make_unique<TtestText>(); });
    for (TpartKind k : {TpartKind::note, TpartKind::marker, TpartKind::symbol, TpartKind::tick})
        registerPartMaker(k, [](TObject*, int32_t) { return std::make_unique<TtestPart>(); });
    registerPartMaker(TpartKind::link, [](TObject*, int32_t) { return std::make_unique<TtestLink>(); });
    registerPartMaker(TpartKind::docTags, [](TObject*, int32_t kind) { return std::make_unique<TtestTags>(kind); });
    registerObjectClass(classId::rect, [] { return std::make_unique<TtestShape>(); });
    registerObjectClass(classId::item, [] { return std::make_unique<TtestItem>(); });
    registerObjectClass(classId::panel, [] { return std::make_unique<TtestPanel>(); });
    registerObjectClass(classId::group, [] { return std::make_unique<TtestGroup>(); });
    registerObjectClass(classId::table, [] { return std::make_unique<TtestTable>(); });
    registerObjectClass(classId::connector, [] { return std::make_unique<TtestWire>(); });
}

inline void unregisterTestParts() {
    for (int k = 0; k < static_cast<int>(TpartKind::count); ++k) registerPartMaker(static_cast<TpartKind>(k), {});
    registerObjectClass(classId::rect, {});
    for (int32_t id : {classId::item, classId::panel, classId::group, classId::table, classId::connector})
        registerObjectClass(id, {});
}

// The object, given the box: its upper left corner, width and height.
template <class T>
T& withBox(T& o, double left, double top, double w, double h) {
    o.left = left;
    o.top = top;
    o.width = w;
    o.height = h;
    return o;
}

// A new object of a kind in the container, with its box.
template <class T>
T* placed(TCSystem& cs, double left, double top, double w = 600, double h = 300) {
    auto* o = new T();
    withBox(*o, left, top, w, h);
    cs.addObject(o);
    return o;
}

}  // namespace trevix::testing
