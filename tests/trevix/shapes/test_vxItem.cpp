#include "shapesTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjId.h"

#include <cstring>
#include <filesystem>
#include "expectRaises.h"

namespace trevix::testing {

namespace {

constexpr double pt = TvxSysBase::unitsPerPt;

std::unique_ptr<Tbitem> readItem(const std::string& bytes, int32_t version = docFormatVersion) {
    std::unique_ptr<T2obj> obj = TCSystem::readObject(*fileOver(bytes, version));
    auto* item = dynamic_cast<Tbitem*>(obj.get());
    if (item) obj.release();
    return std::unique_ptr<Tbitem>(item);
}

// The tree part of an old stream: the stored indent, the stream's version remembered.
void readOldTreePart(Tbitem& item, int32_t version, float indent) {
    std::string bytes = int32Bytes(static_cast<int32_t>(item.subLids->count()));
    for (int32_t i = 0; i < item.subLids->count(); ++i) bytes += int32Bytes(item.subLids->get(i));
    bytes += std::string(1, '\1');
    if (version >= 29) bytes += std::string(1, '\0');
    bytes += std::string(reinterpret_cast<const char*>(&indent), 4);
    if (version < 5) bytes += std::string(4, '\0');
    bytes += version < 5 ? std::string(1, '\0') : std::string(2, '\0');
    item.readTreePart(*fileOver(bytes, version));
}

}  // namespace

using TitemStream = TshapesParts;

TEST_F(TitemStream, AnItemWritesLayoutTextFaceKindDataAndImageInTheirPlaces) {
    Tbitem item;
    item.objid->lid = 0;
    item.width = 100;
    item.layout = 3;
    item.longShape = 1;
    item.face->fill->setColor(0xFF445566);
    textOf(item).text = u"x";
    giveImage(item, 300, 200).shown = false;  // hidden, still stored
    item.boxChanged = 0;
    const std::string bytes = streamOf(item);
    EXPECT_EQ(bytes.substr(0, 4), int32Bytes(classId::item));
    for (int bit : {6, 80, 82}) EXPECT_TRUE(item.headerBit(bit)) << bit;
    for (int bit : {14, 17, 22}) EXPECT_FALSE(item.headerBit(bit)) << bit;
    auto back = readItem(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->layout, 3);
    EXPECT_EQ(back->longShape, 1);
    EXPECT_EQ(back->face->fill->color, 0xFF445566u);
    EXPECT_EQ(textOf(*back).text, u"x");
    ASSERT_NE(back->image, nullptr);
    EXPECT_FALSE(back->image->shown);
    EXPECT_EQ(back->image->width, 300);
    EXPECT_EQ(streamOf(*back), bytes);
    // The image record closes the object; before it, the style part's single byte.
    EXPECT_EQ(bytes.substr(bytes.size() - 18), std::string("\0\0", 2) + doubleBytes(300) + doubleBytes(200));
}

TEST_F(TitemStream, AFrameOfAnUnknownKindIsRefusedInsteadOfMisreadingTheRest) {
    Tbitem item;
    createFrameShape(item, 1, false);
    std::string bytes = streamOf(item);
    const std::string frame = bytesOf([&](TvxFile& f) { item.frameShape->write(f); });
    const size_t at = bytes.find(frame);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 20;
    expectRaises<TvxException>([&] { readItem(bytes); }, "Unknown Class-ID", "read");
}

TEST_F(TitemStream, OnlyAPlaceholderStoresItsPlaceholderStyle) {
    Tbitem item;
    item.width = 100;
    item.setLayout(0);
    item.placeholderStyle->flags = 3;
    item.placeholderStyle->face->fill->setColor(0xFF00FF00);
    const std::string withStyle = streamOf(item);
    auto back = readItem(withStyle);
    EXPECT_EQ(back->placeholderStyle->flags, 3);
    EXPECT_EQ(back->placeholderStyle->face->fill->color, 0xFF00FF00u);
    item.setLayout(2);
    const std::string without = streamOf(item);
    EXPECT_LT(without.size(), withStyle.size());
    back = readItem(without);
    EXPECT_EQ(back->placeholderStyle->flags, 0);
    EXPECT_EQ(back->placeholderStyle->face->fill->color, 0xFFECF0F4u);
    EXPECT_FALSE(back->placeholderStyle->face->pen->isVisible());
}

TEST_F(TitemStream, OldTreePartsPackTheGapsIntoOneByte) {
    struct Case {
        uint8_t packed;
        uint8_t above, below;
    };
    for (const Case& c : {Case{0x1A, 0, 20}, Case{0x35, 6, 10}, Case{0x00, 0, 0}}) {
        Tbitem item;
        const float indent = 321;
        const std::string bytes = int32Bytes(1) + int32Bytes(7) + std::string(1, '\0') +
            std::string(reinterpret_cast<const char*>(&indent), 4) + std::string(4, '\x55') +
            std::string(1, static_cast<char>(c.packed));
        auto f = fileOver(bytes, 4);
        item.readTreePart(*f);
        EXPECT_EQ(item.gapAboveSubs, c.above) << int(c.packed);
        EXPECT_EQ(item.gapBelowSubs, c.below) << int(c.packed);
        EXPECT_FALSE(item.expanded);
        EXPECT_EQ(item.indent, 321);
        EXPECT_EQ(item.subLids->get(0), 7);
        EXPECT_EQ(f->position(), f->size());
    }
}

TEST_F(TitemStream, TextFacesArriveWithVersion51) {
    Tbitem source;
    textOf(source).text = u"abc";
    source.textFace->fill->setColor(0xFF010203);
    const std::string textRecord = bytesOf([&](TvxFile& f) { source.quantity->writePart(f); });
    const std::string faceRecord = bytesOf([&](TvxFile& f) { source.textFace->write(f); });
    Tbitem old;
    old.setHeaderBit(6);
    auto f = fileOver(textRecord, 50);
    old.readQ(*f);
    EXPECT_EQ(textOf(old).text, u"abc");
    EXPECT_FALSE(old.textFace->isVisible());
    Tbitem current;
    current.setHeaderBit(6);
    current.readQ(*fileOver(textRecord + faceRecord, 51));
    EXPECT_EQ(current.textFace->fill->color, 0xFF010203u);
}

TEST_F(TitemStream, RepairAfterReadingFixesWhatTheVersionAsksAndNothingElse) {
    struct Case {
        int32_t version;
        float storedIndent;
        bool withMarkerAndSubs;
        double textLeft;  // relative to the marker's left
        float indent;
        bool relayout;
    };
    const Case cases[] = {
        {13, float(10 * pt), false, 0, float(8 * pt), true},
        {13, float(1.5 * pt), false, 0, float(1.5 * pt), true},
        {17, float(2 * pt), true, 20 * pt, float(18 * pt), true},  // d = 22 pt: above 13 pt
        {17, float(2 * pt), true, 25 * pt, float(28 * pt), true},  // d = 27 pt: above 23 pt
        {17, float(2 * pt), true, 5 * pt, float(8 * pt), true},
        {17, float(0.5 * pt), true, 1 * pt, float(0.5 * pt), true},  // d = 1.5 pt: no step
        {66, float(10 * pt), true, 0, float(10 * pt), true},
        {84, float(10 * pt), true, 0, float(10 * pt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.textLeft));
        Tbitem item;
        item.width = 500;
        item.height = 200;
        if (c.withMarkerAndSubs) {
            item.marker = std::make_unique<TtestBoxPart>(100, 100);
            item.markerBox()->left = 1000;
            item.quantity->left = 1000 + c.textLeft;
            item.subLids->add(4);
        }
        readOldTreePart(item, c.version, c.storedIndent);
        item.boxChanged = 0;
        item.header.fill(0);
        const std::string before = streamOf(item);
        item.header.fill(0);
        item.afterRead();
        EXPECT_NEAR(item.indent, c.indent, 1e-3);
        EXPECT_EQ(item.boxChanged != 0, c.relayout);
        // Everything else is as it was read.
        item.indent = c.storedIndent;
        item.boxChanged = 0;
        EXPECT_EQ(streamOf(item), before);
    }
    // A stream that gives no width, or asks for it, lays the item out again.
    Tbitem narrow;
    readOldTreePart(narrow, 84, 1);
    narrow.boxChanged = 0;
    narrow.afterRead();
    EXPECT_EQ(narrow.boxChanged, 1);
    Tbitem marked;
    marked.width = 10;
    readOldTreePart(marked, 84, 1);
    marked.boxChanged = 0;
    marked.setHeaderBit(22);
    marked.afterRead();
    EXPECT_EQ(marked.boxChanged, 1);
}

TEST_F(TitemStream, ACopySharesNoPartAndTheCaptionFollowsTheSubItems) {
    TCSystem cs;
    auto* item = added<Tbitem>(cs);
    auto* sub = added<Tbitem>(cs);
    EXPECT_EQ(item->typeCaption(), "Item");
    sub->joinTree(item, nullptr);
    EXPECT_EQ(item->typeCaption(), "Tree");
    giveImage(*item, 10, 20);
    createFrameShape(*item, 4, false);
    auto copy = item->u_createCopy();
    auto* c = dynamic_cast<Tbitem*>(copy.get());
    ASSERT_NE(c, nullptr);
    for (auto [a, b] : {std::pair<const void*, const void*>{c->face.get(), item->face.get()},
                        {c->textFace.get(), item->textFace.get()},
                        {c->placeholderStyle.get(), item->placeholderStyle.get()},
                        {c->frameShape.get(), item->frameShape.get()},
                        {c->image.get(), item->image.get()},
                        {c->quantity.get(), item->quantity.get()},
                        {c->event.get(), item->event.get()}}) {
        EXPECT_NE(a, nullptr);
        EXPECT_NE(a, b);
    }
    EXPECT_EQ(c->frameShape->owner, c);
    EXPECT_EQ(c->frameKind(), 4);
    sub->leaveTree();
    EXPECT_EQ(item->typeCaption(), "Item");
}

TEST_F(TitemStream, TheConstructorsGiveTextAndLayout) {
    auto plain = Tbitem::createWithText("hello");
    EXPECT_EQ(plain->quantity->plainText(), u"hello");
    EXPECT_EQ(plain->layout, 2);
    auto laid = Tbitem::createWithTextAndLayout("x", 6);
    EXPECT_EQ(laid->layout, 6);
    EXPECT_TRUE(laid->quantity->shown);  // set directly: the shown flags stay
    auto none = Tbitem::createWithQ(nullptr);
    EXPECT_EQ(none->quantity, nullptr);
    EXPECT_EQ(none->boxChanged, 1);
    EXPECT_TRUE(none->isBlank());
    EXPECT_TRUE(none->isPlaceholder());
}

using TitemDoc = TshapesHome;

TEST_F(TitemDoc, ItemsFramesAndTreesRoundTripInsideADoc) {
    startTvx();
    Tfocus* doc = adoptNewDoc("C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3");
    auto* root = new Tbitem();
    auto* a = new Tbitem();
    auto* b = new Tbitem();
    auto* ph = new Tbitem();
    for (T2obj* o : std::initializer_list<T2obj*>{root, a, b, ph}) doc->addObject(o);
    textOf(*root).text = u"root";
    setTextSize(*root, 800, 300);
    createFrameShape(*root, 17, false);
    root->styleMode = 3;
    root->decorKind = 2;
    root->decorPen = TpenStyle::createColorWidth(0xFF000000, 30);
    root->linesKind = 1;
    root->linesPen = TpenStyle::createColorWidth(firstTreeLineColor(), 20);
    a->marker = std::make_unique<TtestBoxPart>(120, 100);
    a->spaceBeforeSteps = 3;
    giveImage(*b, 400, 300);
    b->setLayout(9);
    b->longShape = 1;
    ph->setLayout(0);
    a->joinTree(root, nullptr);
    b->joinTree(root, a);
    ph->joinTree(b, nullptr);
    root->moveTo(500, -500);
    doc->materializeFile();
    doc->save();
    const std::string path = vx->libDocPath(doc->id);
    const std::string first = readBytes(path);
    ASSERT_FALSE(first.empty());

    Tfocus loaded;
    ASSERT_TRUE(loaded.load(path));
    ASSERT_EQ(loaded.layers->count(), 4);
    auto* lroot = dynamic_cast<Tbitem*>(loaded.lidTable->objAt(root->u_Lid()));
    ASSERT_NE(lroot, nullptr);
    EXPECT_EQ(lroot->subCount(), 2);
    EXPECT_EQ(lroot->frameKind(), 17);
    EXPECT_EQ(lroot->sub(1)->u_classid(), classId::item);
    auto* lb = static_cast<Tbitem*>(lroot->sub(1));
    EXPECT_EQ(lb->layout, 9);
    EXPECT_EQ(lb->subCount(), 1);
    EXPECT_EQ(static_cast<Tbitem*>(lb->sub(0))->layout, 0);
    EXPECT_EQ(lroot->sub(0)->spaceBeforeSteps, 3);
    EXPECT_EQ(bytesOf([&](TvxFile& f) { loaded.writeTo(f); }), first);
}

}  // namespace trevix::testing
