// Items with their dependants through the object clipboard, into another doc and back through
// the doc history.
#include "docHistoryHost.h"
#include "shapesTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/model/vxClipSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxWConns.h"

#include <filesystem>

namespace trevix::testing {

namespace {

// The bytes of an object with its Lids, and those it keeps of others, taken back to the
// objects they were copied from: a copy then writes as its original did.
std::string bytesAsOriginal(T2obj& copy, T2obj& original, TCSystem& target) {
    std::unique_ptr<Tdim> clone = copy.u_createCopy();
    auto& c = static_cast<T2obj&>(*clone);
    c.u_pstConns1_getNewLids(*target.lidTable);
    c.objid->lid = original.u_Lid();
    c.layerIndex = original.layerIndex;
    c.boxChanged = copy.boxChanged;  // a fresh copy is marked for layout; the copy was laid out
    return bytesOf([&](TvxFile& f) { c.u_write(f); });
}

}  // namespace

class TitemClipboard : public ThistoryShapesHome {
protected:
    TprocessClipboard& desktop() { return static_cast<TprocessClipboard&>(*vx->desktopClipboard()); }
};

// A tree of items with a connector inside it, copied with its dependants into another doc: the
// copy streams as the original does but for the Lids it renews.
TEST_F(TitemClipboard, ATreeWithItsDependantsPastesIntoAnotherDoc) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    Tbitem* root = newItem(a, u"root", 1000, -1000);
    Tbitem* s1 = newItem(a, u"one", 0, 0);
    Tbitem* s2 = newItem(a, u"two", 0, 0);
    Tbitem* s3 = newItem(a, u"three", 0, 0);
    s1->joinTree(root, nullptr);
    s2->joinTree(root, s1);
    s3->joinTree(s2, nullptr);
    TtestWire* inner = connect(a, s1, s3);

    std::unique_ptr<Tobjs> originals = root->collectWithDependants();
    ASSERT_EQ(originals->count(), 5);
    EXPECT_TRUE(originals->contains(inner));

    root->copyPartToClipboard(0);
    EXPECT_EQ(vx->clipboard->content(), 3);
    EXPECT_EQ(vx->clipboard->objects().objectCount(), 5);

    Tfocus& b = *newLibraryDoc("B0000000000000000000000000000000000B");
    newItem(b, u"already there", 0, 0);
    newItem(b, u"and this", 0, 0);
    EXPECT_EQ(b.paste(), nullptr);  // five objects: no single result
    ASSERT_EQ(b.layers->count(), 7);
    for (int32_t i = 0; i < originals->count(); ++i) {
        auto* original = static_cast<T2obj*>(originals->getItem(i));
        T2obj* copy = b.layers->obj(2 + i);
        EXPECT_NE(copy->u_Lid(), original->u_Lid());
    }
    // The translation back goes through the target's objects to their originals.
    for (int32_t i = 0; i < originals->count(); ++i)
        b.layers->obj(2 + i)->pasteCopy = static_cast<T2obj*>(originals->getItem(i));
    for (int32_t i = 0; i < originals->count(); ++i) {
        auto* original = static_cast<T2obj*>(originals->getItem(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(bytesAsOriginal(*b.layers->obj(2 + i), *original, b),
                  bytesOf([&](TvxFile& f) { original->u_write(f); }));
    }
    for (int32_t i = 0; i < originals->count(); ++i) b.layers->obj(2 + i)->pasteCopy = nullptr;
    auto* rootCopy = static_cast<Tbitem*>(b.layers->obj(2));
    auto* wireCopy = dynamic_cast<TtestWire*>(b.layers->obj(6));
    ASSERT_NE(wireCopy, nullptr);
    EXPECT_EQ(rootCopy->subCount(), 2);
    EXPECT_EQ(wireCopy->ends[0], rootCopy->sub(0)->u_Lid());
    EXPECT_EQ(b.lidTable->objAt(wireCopy->ends[1]), static_cast<Tbitem*>(rootCopy->sub(1))->sub(0));
}

// Pasting only the connector drops its ends; pasted at a point, the copies' smallest left and
// greatest top land on it.
TEST_F(TitemClipboard, PastedReferencesToObjectsLeftBehindAreDropped) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    Tbitem* x = newItem(a, u"x", 1000, -1000);
    Tbitem* y = newItem(a, u"y", 3000, -2000);
    TtestWire* w = connect(a, x, y);
    Tfocus& b = *newLibraryDoc("B0000000000000000000000000000000000B");
    Tobjs onlyWire;
    onlyWire.add(w);
    b.pasteObjectsAt(onlyWire, *a.lidTable, undefinedPastePoint());
    auto* copy = dynamic_cast<TtestWire*>(b.layers->obj(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ends[0], -1);
    EXPECT_EQ(copy->ends[1], -1);
    // An item pasted without its connector keeps no connection to it.
    Tobjs onlyX;
    onlyX.add(x);
    b.pasteObjectsAt(onlyX, *a.lidTable, undefinedPastePoint());
    EXPECT_EQ(b.layers->lastObj()->connectionCount(), 0);
    b.layers->lastObj()->deleteSelected();
    // Two connected items keep their connector with the new Lids, and move to the point.
    Tobjs pair;
    pair.add(x);
    pair.add(y);
    pair.add(w);
    b.pasteObjectsAt(pair, *a.lidTable, {100, -50});
    auto* x2 = static_cast<T2obj*>(b.layers->obj(1));
    auto* y2 = static_cast<T2obj*>(b.layers->obj(2));
    auto* w2 = static_cast<TtestWire*>(b.layers->obj(3));
    EXPECT_EQ(w2->ends[0], x2->u_Lid());
    EXPECT_EQ(w2->ends[1], y2->u_Lid());
    EXPECT_NE(x2->connections->find(w2->u_Lid(), 0), nullptr);
    EXPECT_DOUBLE_EQ(x2->left, 100);
    EXPECT_DOUBLE_EQ(x2->top, -50);
    EXPECT_DOUBLE_EQ(y2->left, 2100);
    EXPECT_DOUBLE_EQ(y2->top, -1050);
}

// A single pasted object names the paste's step; a read-only doc refuses deletion silently;
// delete protection is told.
TEST_F(TitemClipboard, PasteCaptionsAndDeleteRefusals) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    host.doc = &a;
    Tbitem* x = newItem(a, u"x", 1000, -1000);
    x->copyToClipboard();
    T2obj* pasted = a.paste();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(vx->history->currentStep()->caption, "Paste Item");
    x->deleteProtected = true;
    EXPECT_FALSE(x->canDelete(true));
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "Object has delete-protection");
    a.lockAccess();
    EXPECT_FALSE(pasted->canDelete(true));
    EXPECT_EQ(frame.boxes.size(), 1u);
    a.unlockAccess();
}

// A copied object announces rich text and Unicode text but not HTML; a request for every
// format renders what the writers give.
TEST_F(TitemClipboard, ACopyAnnouncesItsFormats) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    Tbitem* x = newItem(a, u"x", 1000, -1000);
    std::vector<std::string> rendered;
    vx->modelServices.writeRtf = [&](const Tobjs& list) {
        rendered.push_back("rtf " + std::to_string(list.count()));
        return std::make_unique<TMemoryStream>();
    };
    vx->modelServices.writeHtml = [&](const Tobjs&) {
        rendered.push_back("html");
        return std::make_unique<TMemoryStream>();
    };
    x->copyToClipboard();
    TvxCB& cb = *vx->clipboard;
    EXPECT_TRUE(desktop().hasFormat(cb.cfRtf));
    EXPECT_TRUE(desktop().hasFormat(cfUnicodeText));
    EXPECT_FALSE(desktop().hasFormat(cb.cfHtml));
    EXPECT_FALSE(desktop().hasFormat(cb.cfMathML));
    cb.render(0);
    EXPECT_EQ(rendered, (std::vector<std::string>{"rtf 1", "html"}));
    vx->modelServices.writeRtf = nullptr;
    vx->modelServices.writeHtml = nullptr;
}

// Cut with dependants, then one step back through the history: the doc's file is back byte for
// byte as the step recorded it.
TEST_F(TitemClipboard, ACutUndoneRestoresTheDocFileByteExact) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    host.doc = &a;
    Tbitem* root = newItem(a, u"root", 1000, -1000);
    Tbitem* sub = newItem(a, u"sub", 0, 0);
    Tbitem* other = newItem(a, u"other", 6000, -1000);
    sub->joinTree(root, nullptr);
    connect(a, sub, other);
    a.save();
    TSL sl(nullptr);
    root->signal = &sl;
    sl.subKind = 127;  // "Cut %s"
    root->doCommonCmd();
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Cut Tree");  // an item with sub-items is a tree
    const std::string before = host.recordedBytes;
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(a.layers->count(), 2);  // the item outside and its connector, whose end is free
    a.save();
    EXPECT_NE(fileBytes(a), before);
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(a), before);
    Tfocus back;
    ASSERT_TRUE(back.load(vx->resolveDocPath(a.filePath())));
    EXPECT_EQ(back.layers->count(), 4);
}

// Deleting an object hands it to the deferred-free list; its connectors let go of it or go with
// it, and its marks go from the mark layer.
TEST_F(TitemClipboard, DeletedObjectsWaitInTheDeferredFreeList) {
    Tfocus& a = *newLibraryDoc("A0000000000000000000000000000000000A");
    Tbitem* x = newItem(a, u"x", 1000, -1000);
    Tbitem* y = newItem(a, u"y", 4000, -1000);
    Tbitem* z = newItem(a, u"z", 8000, -1000);
    TtestWire* xy = connect(a, x, y);
    TtestWire* zOnly = connect(a, z, nullptr);
    x->setMark(6, true);
    ASSERT_TRUE(a.marks->contains(x));
    const int32_t waiting = vx->gc->count();
    x->deleteSelected();
    EXPECT_EQ(vx->gc->count(), waiting + 1);
    EXPECT_TRUE(vx->gc->contains(x));
    EXPECT_FALSE(a.layers->contains(x));
    EXPECT_FALSE(a.marks->contains(x));
    EXPECT_EQ(xy->ends[0], -1);
    EXPECT_EQ(xy->ends[1], y->u_Lid());
    // A connector attached at one end only goes with the object at that end.
    z->deleteSelected();
    EXPECT_TRUE(vx->gc->contains(zOnly));
    EXPECT_FALSE(a.layers->contains(zOnly));
    vx->gc->collect(true);
    EXPECT_EQ(vx->gc->count(), 0);
    EXPECT_EQ(a.layers->count(), 2);
}

}  // namespace trevix::testing
