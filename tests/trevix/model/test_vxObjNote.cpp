#include "modelTestSupport.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFocus.h"

#include "trevix/model/vxObjNote.h"

namespace trevix::testing {

class TobjNoteTest : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        registerObjNoteMaker();
        startTvx();
    }
    // A note whose doc holds objects and a title.
    static void fillNote(TobjNote& n, int32_t objects) {
        n.loadNoteDoc();
        for (int32_t i = 0; i < objects; ++i) n.noteDoc->addObject(new TtestShape());
        n.noteDoc->setTitleText(u"my note");
        n.saveDocInside(*n.noteDoc);
        n.releaseNoteDoc();
    }
};

TEST_F(TobjNoteTest, AnEmptyNoteWritesOnlyItsSize) {
    TtestShape shape;
    TobjNote* n = shape.ensureNote();
    EXPECT_TRUE(n->isEmpty());
    EXPECT_EQ(bytesOf([&](TvxFile& f) { n->writePart(f); }), std::string(4, '\0'));
    bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_FALSE(shape.headerBit(4));  // an empty note is not stored
    fillNote(*n, 1);
    EXPECT_FALSE(n->isEmpty());
    EXPECT_EQ(n->noteDoc, nullptr);  // released again
    auto back = TCSystem::readObject(*fileOver(bytesOf([&](TvxFile& f) { shape.u_write(f); })));
    ASSERT_NE(back->objNote(), nullptr);
    EXPECT_EQ(back->objNote()->noteStream.byteCount(), n->noteStream.byteCount());
}

// A copy's note is a doc of its own: a new id, the same objects and title.
TEST_F(TobjNoteTest, CopiesGetNotesOfTheirOwn) {
    TCSystem cs;
    auto* shape = new TtestShape();
    cs.addObject(shape);
    fillNote(*shape->ensureNote(), 2);
    shape->objNote()->loadNoteDoc();
    const std::string originalId = shape->objNote()->noteDoc->id;
    shape->objNote()->releaseNoteDoc();
    auto copy = shape->u_createCopy();
    TobjNote* copied = static_cast<T2obj&>(*copy).objNote();
    ASSERT_NE(copied, nullptr);
    copied->loadNoteDoc();
    EXPECT_NE(copied->noteDoc->id, originalId);
    EXPECT_EQ(copied->noteDoc->layers->count(), 2);
    EXPECT_EQ(copied->noteDoc->title->plainText(), u"my note");
    copied->releaseNoteDoc();
}

// Two notes from the same stored bytes (copies of one object) load side by side with two ids.
TEST_F(TobjNoteTest, NotesOfTheSameBytesNeverShareAnId) {
    TtestShape shape;
    fillNote(*shape.ensureNote(), 1);
    const std::string bytes = bytesOf([&](TvxFile& f) { shape.objNote()->writePart(f); });
    TtestShape a;
    TtestShape b;
    for (TtestShape* s : {&a, &b}) s->ensureNote()->readPart(*fileOver(bytes));
    a.objNote()->loadNoteDoc();
    b.objNote()->loadNoteDoc();
    EXPECT_NE(a.objNote()->noteDoc->id, b.objNote()->noteDoc->id);
    a.objNote()->releaseNoteDoc();
    b.objNote()->releaseNoteDoc();
}

// Deleting a note deletes its doc through the library and empties the note.
TEST_F(TobjNoteTest, DeletingTheNoteDeletesItsDoc) {
    TtestShape shape;
    TobjNote& n = *shape.ensureNote();
    fillNote(n, 1);
    n.loadNoteDoc();
    const std::string path = n.noteDoc->filePath();
    n.releaseNoteDoc();
    n.deleteNote();
    EXPECT_TRUE(n.isEmpty());
    EXPECT_EQ(n.noteDoc, nullptr);
    EXPECT_EQ(library().cachedDoc(path), nullptr);
}

}  // namespace trevix::testing

namespace trevix::testing {

// The outermost doc of a note doc: through notes of notes up to the standalone doc; a note of
// an object on the object clipboard has the clipboard as its top owner and no root doc.
TEST_F(TobjNoteTest, ANoteDocsRootIsTheStandaloneDocAboveIt) {
    Tfocus outer;
    auto* shape = placed<TtestShape>(outer, 0, 0);
    TobjNote* first = shape->ensureNote();
    first->loadNoteDoc();
    auto* inNote = placed<TtestShape>(*first->noteDoc, 0, 0);
    TobjNote* second = inNote->ensureNote();
    second->loadNoteDoc();
    EXPECT_TRUE(second->noteDoc->isNoteDoc());
    EXPECT_FALSE(second->noteDoc->savesToOwnFile());
    EXPECT_EQ(second->noteDoc->topOwner(), &outer);
    EXPECT_EQ(second->noteDoc->rootDoc(), &outer);
    EXPECT_EQ(outer.rootDoc(), &outer);

    TCSystem clipboard;
    auto* copied = placed<TtestShape>(clipboard, 0, 0);
    TobjNote* clipNote = copied->ensureNote();
    clipNote->loadNoteDoc();
    EXPECT_EQ(clipNote->noteDoc->topOwner(), &clipboard);
    EXPECT_EQ(clipNote->noteDoc->rootDoc(), nullptr);
}

// The bar that tells an object has a note takes the note-symbol darkness of the settings.
TEST_F(TobjNoteTest, TheNoteBarTakesTheNoteSymbolColourOfTheSettings) {
    Tfocus doc;
    doc.initNew(nullptr, {});
    doc.viewCfg->switches |= 1;  // the doc shows indicators
    auto* shape = placed<TtestShape>(doc, 200, 2000, 1200, 800);
    fillNote(*shape->ensureNote(), 1);
    ASSERT_FALSE(shape->noteIsEmpty());
    for (const Tcolor32 colour : {0xFFA9A9A9u, 0xFF808080u}) {
        uiNoteSymbolColor = colour;
        TdibCanvas c(100, 120, 0xFFFFFFFF, 20);
        TcurrentCanvasScope scope(&c.dib);
        shape->drawIndicators(c.dib);
        int32_t inked = 0;
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 100; ++x) inked += c.at(x, y) == colour;
        EXPECT_GT(inked, 0) << std::hex << colour;
    }
    initUiColors();
}

}  // namespace trevix::testing
