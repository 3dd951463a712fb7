// Stand-ins for the parts that the subsystems above the model build (a text part, a link, tags,
// a coordinate system and plain records for the rest) and two object kinds, shared by the model
// tests, the doc fuzz target and the doc benchmark. They store their state in small records of
// their own: what is checked and measured with them is the model's bytes around them.
#pragma once

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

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
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        auto c = std::make_unique<TtestText>();
        c->text = text;
        return c;
    }
    void setWideText(const std::u16string& t, const TvxFont*) override { text = t; }
    std::u16string plainText() const override { return text; }
    bool textEmpty() const override { return text.empty(); }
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
    std::unique_ptr<Tdim> u_createCopy() override {
        auto c = std::make_unique<TtestShape>();
        copyTo(*c);
        return c;
    }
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

// An item: it can be a tree sub-item; a curve shape stands in for its own test.
class TtestItem : public TtestShape {
public:
    bool curve = false;
    int32_t u_classid() override { return classId::item; }
    std::string typeCaption() const override { return "Item"; }
    bool canBeTreeItem() const override { return true; }
    bool curveTest() const override { return curve; }
    std::unique_ptr<Tdim> u_createCopy() override {
        auto c = std::make_unique<TtestItem>();
        copyTo(*c);
        return c;
    }
    void copyOwn(T2obj& other) override { TtestShape::copyOwn(other); }
};

inline void registerTestParts() {
    registerPartMaker(TpartKind::quantity, [](TObject*, int32_t) { return std::make_unique<TtestText>(); });
    for (TpartKind k : {TpartKind::note, TpartKind::ports, TpartKind::marker, TpartKind::symbol, TpartKind::tick})
        registerPartMaker(k, [](TObject*, int32_t) { return std::make_unique<TtestPart>(); });
    registerPartMaker(TpartKind::link, [](TObject*, int32_t) { return std::make_unique<TtestLink>(); });
    registerPartMaker(TpartKind::docTags, [](TObject*, int32_t kind) { return std::make_unique<TtestTags>(kind); });
    registerObjectClass(classId::rect, [] { return std::make_unique<TtestShape>(); });
    registerObjectClass(classId::item, [] { return std::make_unique<TtestItem>(); });
}

inline void unregisterTestParts() {
    for (int k = 0; k < static_cast<int>(TpartKind::count); ++k) registerPartMaker(static_cast<TpartKind>(k), {});
    registerObjectClass(classId::rect, {});
    registerObjectClass(classId::item, {});
}

}  // namespace trevix::testing
