// Items with their image part: hit tests over the item's parts, pictures taken in from files,
// the stored records of the image and its slides, the size commands and the size handle, and
// what a locked doc refuses.
#include "shapesTestSupport.h"

#include "docHistoryHost.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/geometry/vxCanvasBase.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItemUi.h"

#include <filesystem>

namespace trevix::testing {

namespace {

const std::string pictureFile = std::string(TREVIX_TEST_DATA) + "/fixtures/picture4x3.png";

// A doc shown in the master view of one window, with items whose image is the program's own.
class TitemImage : public TshapesParts {
protected:
    TtestWindows windows;
    TtestWindow* window = nullptr;
    Tfocus doc;

    void SetUp() override {
        TshapesParts::SetUp();
        installImageParts();
        window = &windows.add(1);
        window->doc = &doc;
    }
    TtestView& view() { return window->master; }

    // An item of the layout with a 1000 x 300 text and a 20 mm square colour image.
    Tbitem* newItem(uint8_t layout, double left, double top) {
        auto* item = new Tbitem();
        setTextSize(*item, 1000, 300);
        item->image = TbitImg::createWithSlide(item);
        item->image->width = item->image->height = 3000;
        item->layout = layout;
        item->image->shown = Tbitem::imageShownFor(layout);
        item->quantity->shown = Tbitem::textShownFor(layout);
        item->left = left;
        item->top = top;
        doc.addObject(item);
        item->boxChanged = 1;
        item->recalc();
        return item;
    }
    TSL& at(double x, double y) {
        TSL& s = view().signal;
        s.reset();
        s.world = {x, y};
        s.hitObject = nullptr;
        s.hitCode = TSL::noHit;
        return s;
    }
    TSL& command(Tbitem& item, int32_t id) {
        TSL& s = view().signal;
        s.reset();
        s.subKind = id;
        item.signal = &s;
        item.itemCommand(id);
        return s;
    }
};

TcoP centre(const TcoRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// An item with text and image whose one sub-item is folded away: each point gives its part.
TEST_F(TitemImage, HitTestsGiveThePartUnderThePoint) {
    Tbitem* item = newItem(2, 1000, -1000);
    Tbitem* sub = newItem(2, 0, -8000);
    item->addSubLid(*sub);
    item->expanded = false;
    item->boxChanged = 1;
    item->recalc();
    ASSERT_TRUE(item->showsCollapsed());

    const TcoRect image = item->image->boundsRect();
    const TcoRect text = item->quantity->boundsRect();
    const TcoRect knob = item->knobRect();
    const struct {
        const char* where;
        TcoP point;
        bool hit;
        int32_t code;
    } cases[] = {
        {"image", centre(image), true, 120},
        {"text", centre(text), true, 95},
        {"collapse knob", centre(knob), true, 119},
        {"body below the text", {text.right - 10, item->bottom() + 20}, true, 124},
        {"outside", {item->right() + 500, item->top + 500}, false, TSL::noHit},
    };
    for (const auto& c : cases) {
        TSL& s = at(c.point.x, c.point.y);
        EXPECT_EQ(item->hitTest(s), c.hit) << c.where;
        EXPECT_EQ(s.hitCode, c.code) << c.where;
        EXPECT_EQ(s.hitObject, c.hit ? item : nullptr) << c.where;
    }

    // The size handle is a mark: hit only while it is shown, and then at the image's corner.
    TSL& corner = at(image.right, image.bottom);
    EXPECT_FALSE(item->hitMarks(corner));
    item->setMark(10, true);
    EXPECT_TRUE(item->hitMarks(corner));
    EXPECT_EQ(corner.hitCode, 145);
    EXPECT_FALSE(item->hitMarks(at(image.left + 10, image.top - 10)));

    // While the image is being resized the item takes no hits.
    item->setMode(113);
    EXPECT_FALSE(item->acceptsHit());
}

// An expanded item lays its face (without edge) and the background of its sub-item area under
// its parts; folded, a press on its knob turns it through the tree's knob and modes.
TEST_F(TitemImage, AnItemTreeDrawsItsLookAndTurnsOnItsKnob) {
    Tbitem* item = newItem(2, 1000, 20000);
    Tbitem* sub = newItem(2, 0, 0);
    item->addSubLid(*sub);
    item->face->pen->setNone();
    item->setFaceFill(0xFF80C0FF);
    item->setBackgroundColor(0xFFFFE0A0);
    item->boxChanged = 1;
    item->recalc();
    ASSERT_TRUE(item->isExpanded());

    TdibCanvas c(400, 1100, 0xFFFFFFFF, 20);
    TcurrentCanvasScope scope(&c.dib);
    item->drawBody(c.dib);
    const auto pixel = [&](const TcoP& p) { return c.at(int32_t(p.x / 20), int32_t((22000 - p.y) / 20)); };
    const TcoRect face = item->faceRect();
    EXPECT_EQ(pixel({face.right - 40, (face.top + face.bottom) / 2}), 0xFF80C0FFu);
    EXPECT_EQ(pixel(centre(item->backgroundRect(true))), 0xFFFFE0A0u);

    item->expanded = false;
    item->boxChanged = 1;
    item->recalc();
    const TcoP knob = centre(item->knobRect());
    TSL& s = at(knob.x, knob.y);
    ASSERT_TRUE(item->hitTest(s));
    EXPECT_EQ(s.hitCode, 119);
    s.pointerAction = TSL::paLeftDown;
    item->setMode(modeIdle);
    item->u_actOnSignal(s);
    EXPECT_TRUE(item->expanded);
    EXPECT_EQ(item->mode, 474);
    s.pointerAction = TSL::paLeftUp;
    item->u_actOnSignal(s);
    // Back in charge with its text selected: the item's note state.
    EXPECT_EQ(item->mode, 106);
}

// A card that lies beyond the canvas is left out of the drawing, and one whose box reaches
// into it is drawn, as the view draws the cards of a long doc; the pixels the canvas shows do not
// depend on what lies outside.
TEST_F(TitemImage, ACardBeyondTheCanvasIsLeftOutAndOneReachingIntoItIsDrawn) {
    Tbitem* item = newItem(2, 0, 0);
    item->face->pen->setColorWidth(0xFF203040, 60);
    item->setFaceFill(0xFF80C0FFu);
    const TcoRect box = item->boundsRect();
    const double w = box.right - box.left, h = box.top - box.bottom;
    TdibCanvas c(200, 200, 0xFFFFFFFF, 20);  // 4000 x 4000 units
    const Tpicture blank = c.picture();
    struct Tplace {
        double left, top;
        bool drawn;
    };
    // Far left and far below; half out over the left edge and over the top; a hair inside the
    // right edge.
    for (const Tplace& p : {Tplace{-5 * w, 2000, false}, Tplace{1000, -5 * h, false}, Tplace{-w / 2, 2000, true},
                            Tplace{1000, 4000 + h / 2, true}, Tplace{4000 - 100, 2000, true}}) {
        item->moveTo(p.left, p.top);
        EXPECT_EQ(item->outsideClip(c.dib), !p.drawn) << p.left << ' ' << p.top;
        TdibCanvas drawn(200, 200, 0xFFFFFFFF, 20);
        TcurrentCanvasScope scope(&drawn.dib);
        item->drawBody(drawn.dib);
        EXPECT_EQ(drawn.picture().pixels != blank.pixels, p.drawn) << p.left << ' ' << p.top;
    }
}

// A free image (layout 6) counts only where its image is.
TEST_F(TitemImage, AFreeImageIsHitOnlyOnItsImage) {
    Tbitem* item = newItem(6, 0, 0);
    item->left -= 200;  // room beside the image inside the box
    item->width += 200;
    const TcoRect image = item->image->boundsRect();
    TSL& onImage = at(centre(image).x, centre(image).y);
    EXPECT_TRUE(item->hitTest(onImage));
    EXPECT_EQ(onImage.hitCode, 120);
    EXPECT_FALSE(item->hitTest(at(image.left - 100, centre(image).y)));
}

// A free image that shows a doc with a see-through background is hit where the doc has an object
// and missed where only its background shows; a symbol drop still takes the whole box. The hit
// stays the item's: the view does not show the inner doc.
TEST_F(TitemImage, AFreeImageShowingADocIsHitOnlyOnTheDocsObjects) {
    Tbitem* item = newItem(6, 0, 0);
    TbitImg& img = *item->bitImg();
    Tslide& slide = *img.slides->firstSlide();
    slide.newInnerDoc();
    Tfocus& inner = *slide.resolveDoc();
    inner.emptySpaceRight = inner.emptySpaceBottom = 0;
    placed<Tbitem>(inner, 0, 0, 600, 300);
    placed<Tbitem>(inner, 3000, -2000, 600, 300);
    img.sizeMode = 2;
    img.setNaturalSize();
    item->boxChanged = 1;
    item->recalc();
    ASSERT_TRUE(slide.docBackgroundTransparent());
    ASSERT_TRUE(item->freeImageShowsDoc());
    inner.updateExtent();
    const TcoRect used = inner.usedRect();
    const TcoRect box = img.boundsRect();
    ASSERT_NEAR(box.right - box.left, used.right - used.left, 1e-6);
    // The image shows the doc at its own size: a doc point is that far from the image's corner.
    const auto world = [&](double x, double y) { return TcoP{box.left + x - used.left, box.top + y - used.top}; };

    const struct {
        const char* where;
        TcoP point;
        int32_t kind;
        bool hit;
    } cases[] = {
        {"first object", world(300, -150), TSL::noKind, true},
        {"second object", world(3300, -2150), TSL::noKind, true},
        {"background between them", world(1800, -1000), TSL::noKind, false},
        {"background, symbol drop", world(1800, -1000), 8, true},
    };
    for (const auto& c : cases) {
        TSL& s = at(c.point.x, c.point.y);
        s.kind = c.kind;
        EXPECT_EQ(item->hitTest(s), c.hit) << c.where;
        EXPECT_EQ(s.hitObject, c.hit ? item : nullptr) << c.where;
        if (c.hit) { EXPECT_EQ(s.hitCode, 120) << c.where; }
        EXPECT_EQ(s.stateFlag, 1) << c.where;  // the forwarding flag comes back
    }
}

// A new image: 10 mm square, one default colour slide; the slide record is its kind, its
// colour, an empty flags byte and the duration as a time span.
TEST_F(TitemImage, ANewImageStoresOneDefaultColourSlide) {
    auto img = TbitImg::createWithSlide(nullptr);
    EXPECT_EQ(img->width, 1500);
    EXPECT_EQ(img->height, 1500);
    ASSERT_EQ(img->slides->count(), 1);
    EXPECT_TRUE(img->slides->firstSlide()->isDefault());

    const std::string bytes = bytesOf([&](TvxFile& f) { img->writePart(f); });
    // flags 3, box, size mode, shown flag, count 1, then the slide.
    ASSERT_EQ(bytes.size(), 1u + 32 + 1 + 1 + 4 + 1 + 4 + 1 + 4 + 10);
    EXPECT_EQ(uint8_t(bytes[0]), 3);
    const std::string slide = bytes.substr(39);
    EXPECT_EQ(uint8_t(slide[0]), 0);
    EXPECT_EQ(slide.substr(1, 4), std::string("\x6B\xB7\xBD\xFF", 4));
    EXPECT_EQ(uint8_t(slide[5]), 0);
    EXPECT_EQ(slide.substr(6, 4), std::string("\x02\0\0\0", 4));

    // Read back into another image, the record is the same.
    TbitImg copy(nullptr);
    copy.readPart(*fileOver(bytes));
    EXPECT_EQ(bytesOf([&](TvxFile& f) { copy.writePart(f); }), bytes);
}

// A slide list with two slides stores its show settings; one with one slide does not, and reads
// the show as not allowed.
TEST_F(TitemImage, TheShowSettingsComeOnlyWithTwoSlides) {
    Tslides two;
    two.add(std::make_unique<Tslide>());
    two.add(std::make_unique<Tslide>());
    two.slides[1]->color = 0xFF102030;
    two.current = 1;
    two.showAllowed = true;
    const std::string bytes = bytesOf([&](TvxFile& f) { two.write(f); });
    Tslides back;
    back.read(*fileOver(bytes));
    EXPECT_EQ(back.current, 1);
    EXPECT_TRUE(back.showAllowed);
    EXPECT_EQ(back.slides[1]->color, 0xFF102030u);

    Tslides one;
    one.add(std::make_unique<Tslide>());
    const std::string single = bytesOf([&](TvxFile& f) { one.write(f); });
    back.showAllowed = true;
    back.read(*fileOver(single));
    EXPECT_FALSE(back.showAllowed);
    EXPECT_EQ(back.count(), 1);
}

// Stepping skips slides without display time and wraps; with nothing else to show it stays.
TEST_F(TitemImage, SlideSteppingSkipsSlidesWithoutTime) {
    Tslides list;
    for (int i = 0; i < 3; ++i) list.add(std::make_unique<Tslide>());
    list.slides[1]->duration = 0;
    EXPECT_TRUE(list.step(1));
    EXPECT_EQ(list.current, 2);
    EXPECT_TRUE(list.step(1));
    EXPECT_EQ(list.current, 0);
    EXPECT_TRUE(list.step(-1));
    EXPECT_EQ(list.current, 2);
    list.slides[2]->duration = 0;
    list.current = 0;
    EXPECT_FALSE(list.step(1));
    EXPECT_EQ(list.current, 0);
}

// Doc slides of one shared-scale group are padded to the group's largest width and height; a
// slide of another group, or of none, keeps its own size.
TEST_F(TitemImage, SharedScaleGroupsPadTheirDocSlidesToOneSize) {
    Tslides list;
    const auto docSlide = [&](double w, double h, uint16_t group) {
        auto slide = std::make_unique<Tslide>();
        slide->newInnerDoc();
        Tfocus& inner = *slide->resolveDoc();
        inner.emptySpaceRight = inner.emptySpaceBottom = 0;
        placed<Tbitem>(inner, 0, 0, w, h);
        slide->setSharedScaleId(group);
        list.add(std::move(slide));
    };
    docSlide(100, 50, 1);
    docSlide(60, 80, 1);
    docSlide(10, 10, 2);
    docSlide(30, 40, 0);
    list.slides[3]->extraWidth = 5;  // outside every group: kept
    list.applySharedScales();
    const struct {
        double extraW, extraH, width, height;
    } expected[] = {{0, 30, 100, 80}, {40, 0, 100, 80}, {0, 0, 10, 10}, {5, 0, 35, 40}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Tslide& s = *list.slides[i];
        EXPECT_DOUBLE_EQ(s.extraWidth, expected[i].extraW);
        EXPECT_DOUBLE_EQ(s.extraHeight, expected[i].extraH);
        EXPECT_DOUBLE_EQ(s.width(), expected[i].width);
        EXPECT_DOUBLE_EQ(s.height(), expected[i].height);
    }

    // Leaving the group clears the extras; a doc that is gone keeps its last size.
    list.slides[0]->setSharedScaleId(0);
    EXPECT_EQ(list.slides[0]->extraHeight, 0);
    list.slides[1]->setSharedScaleId(0);
    list.slides[1]->kind = skEmbDoc;  // its doc is not in the embedded-docs folder
    list.slides[1]->ownDoc.reset();
    EXPECT_DOUBLE_EQ(list.slides[1]->width(), 60);
    EXPECT_DOUBLE_EQ(list.slides[1]->height(), 80);
}

// The size commands on a picture and on a doc, and the minimum size.
TEST_F(TitemImage, SizeCommandsLockAndFreeTheImageSize) {
    Tbitem* item = newItem(5, 0, 0);
    TbitImg& img = *item->bitImg();
    img.slides->firstSlide()->kind = skFile;  // a picture: the doc command locks instead
    img.slides->firstSlide()->fileName = "x.bmp";
    command(*item, 582);
    EXPECT_EQ(img.sizeMode, 3);
    EXPECT_EQ(item->mode, 112);
    command(*item, 582);
    EXPECT_EQ(img.sizeMode, 0);
    command(*item, 944);
    EXPECT_EQ(img.sizeMode, 3);
    command(*item, 944);
    EXPECT_EQ(img.sizeMode, 0);

    // A doc image takes the doc's size in mode 2; the lock command frees it again.
    img.slides->firstSlide()->fileName.clear();
    img.slides->firstSlide()->kind = skColor;
    img.slides->firstSlide()->newInnerDoc();
    command(*item, 582);
    EXPECT_EQ(img.sizeMode, 2);
    EXPECT_EQ(img.resizeStatus(), 2);
    EXPECT_TRUE(img.hasNaturalSize());
    command(*item, 944);
    EXPECT_EQ(img.sizeMode, 0);

    // Below 1 mm only while already below it on a side.
    EXPECT_FALSE(img.setSize(true, 75, 750));
    EXPECT_TRUE(img.setSize(false, 120, 750));
    EXPECT_TRUE(img.setSize(true, 75, 750));
    EXPECT_FALSE(img.setSize(true, 0, 750));
}

// Dragging the size handle: a free image follows the pointer; a locked one says so and stays.
TEST_F(TitemImage, TheSizeHandleResizesUnlessTheSizeIsLocked) {
    Tbitem* item = newItem(5, 0, 0);
    TbitImg& img = *item->bitImg();
    img.sizeMode = 1;  // any ratio for colour slides
    const double top = img.top;
    item->pressImageHandle();
    EXPECT_EQ(item->mode, 113);
    item->dragImageHandle({img.right() + 600, img.bottom() - 300});
    item->releaseImageHandle();
    EXPECT_EQ(item->mode, 112);
    EXPECT_DOUBLE_EQ(img.width, 3600);
    EXPECT_DOUBLE_EQ(img.height, 3300);
    EXPECT_DOUBLE_EQ(img.top, top);

    img.sizeMode = 3;
    item->setMode(112);
    item->pressImageHandle();
    EXPECT_EQ(window->status.back(), u"Image-Size is locked. Unlock by Shift+S.");
    item->dragImageHandle({img.right() + 600, img.bottom() - 600});
    item->releaseImageHandle();
    EXPECT_DOUBLE_EQ(img.width, 3600);
    EXPECT_DOUBLE_EQ(img.height, 3300);
}

// A doc with its access lock set is read-only: the item's commands and signals change nothing.
TEST_F(TitemImage, ALockedDocRefusesTheItemsChanges) {
    Tbitem* item = newItem(5, 0, 0);
    TbitImg& img = *item->bitImg();
    const Tcolor32 fill = item->face->fill->color;
    doc.lockAccess();
    EXPECT_TRUE(doc.isAccessLocked());
    EXPECT_TRUE(item->readOnly());

    command(*item, 944);
    EXPECT_EQ(img.sizeMode, 0);
    item->colorSignal(0xFF00FF00);
    EXPECT_EQ(item->face->fill->color, fill);
    item->toggleLayoutKey();
    EXPECT_EQ(item->layout, 5);
    const double w = img.width;
    item->resizeImageByKey(u'+');
    EXPECT_EQ(img.width, w);
    item->pressImageHandle();
    EXPECT_NE(item->mode, 113);

    doc.unlockAccess();
    EXPECT_FALSE(item->readOnly());
    item->toggleLayoutKey();
    EXPECT_EQ(item->layout, 0);
    item->toggleLayoutKey();
    EXPECT_EQ(item->layout, 2);  // the key toggles between the placeholder and layout 2
}

// Ctrl+Shift with plus or minus turns a free item by one degree each press (not an item in a
// tree, nor one in a locked doc); Q opens the quantity dialog of an item.
TEST_F(TitemImage, KeysTurnAFreeItemAndQOpensItsQuantity) {
    Tbitem* item = newItem(5, 0, 0);
    const auto key = [&](Tbitem& target, int16_t code) {
        TSL& s = at(0, 0);
        s.keyCode = code;
        s.keyEvent = 1;
        s.shiftState = TSL::ssShift | TSL::ssCtrl;
        target.signal = &s;
        target.onHover();
    };
    const auto angle = [](Tbitem& target) {
        auto* r = dynamic_cast<T2atRotate*>(target.transformOp(0));
        return r ? r->angle : 0.0;
    };
    const double degree = 0.017453292519943295;
    key(*item, 587);
    key(*item, 587);
    EXPECT_NEAR(angle(*item), 2 * degree, 1e-12);
    key(*item, 589);
    EXPECT_NEAR(angle(*item), degree, 1e-12);
    EXPECT_TRUE(doc.changed);

    Tbitem* parent = newItem(5, 5000, 0);
    Tbitem* child = newItem(5, 5000, -2000);
    child->enterTree(parent, -1);
    key(*child, 587);
    EXPECT_EQ(child->transformOpCount(), 0);

    doc.lockAccess();
    key(*item, 587);
    EXPECT_NEAR(angle(*item), degree, 1e-12);
    doc.unlockAccess();

    // Q opens an item's quantity dialog.
    int32_t quantityDialogs = 0;
    objectUi().quantityDialog = [&](T2obj&) { ++quantityDialogs; };
    TSL& s = at(0, 0);
    s.keyCode = 81;
    s.keyEvent = 1;
    item->signal = &s;
    item->onHover();
    objectUi().quantityDialog = {};
    EXPECT_EQ(quantityDialogs, 1);
}

// A press on an item's tick or symbol selects it, to be coloured or deleted; a right press there
// gives the item's menu.
TEST_F(TitemImage, APressOnAnItemsTickOrSymbolSelectsIt) {
    Tbitem* item = newItem(2, 0, 0);
    item->setTick(0xFF008000);
    int32_t popups = 0;
    itemUi().itemPopup = [&](Tbitem&, int32_t hot) -> std::unique_ptr<TobjPopup> {
        EXPECT_EQ(hot, 124);
        ++popups;
        return nullptr;
    };
    const std::pair<int32_t, int16_t> parts[] = {{236, modeTickPressed}, {122, modeSymbolPressed}};
    for (const auto& [hit, pressed] : parts) {
        item->toIdle();
        TSL& s = at(0, 0);
        s.hitObject = item;
        s.hitCode = hit;
        s.pointerAction = TSL::paLeftDown;
        item->signal = &s;
        item->onHover();
        EXPECT_EQ(item->mode, pressed) << hit;
        item->toIdle();
        s.pointerAction = TSL::paRightDown;
        item->onHover();
    }
    itemUi().itemPopup = {};
    EXPECT_EQ(popups, 2);
}

// The information texts of the conditional functions name the failing condition.
TEST_F(TitemImage, ConditionalFunctionsNameWhatFailed) {
    const std::string animated = Tbitem::inPlaceEditMessage(1);
    EXPECT_EQ(animated,
              "Inplace-Edit is a conditional function;\r\nall conditions have to be true:\r\n"
              "- Image doc is Trevix doc\r\n- Image doc is not in edit-mode\r\n- Image size = Image doc size\r\n"
              "- Image is without visual transform\r\n- Animation off (untrue)");
    EXPECT_NE(Tbitem::inPlaceEditMessage(5).find("- Image size = Image doc size (untrue)"), std::string::npos);
    const std::string note = Tbitem::ungroupMessage(7);
    EXPECT_EQ(note.find("(untrue)"), note.rfind("(untrue)"));
    EXPECT_NE(note.find("- Item is without Note (untrue)"), std::string::npos);

    // A colour image has no doc to edit: the box names the first condition.
    Tbitem* item = newItem(5, 0, 0);
    command(*item, 599);
    ASSERT_FALSE(view().calls.empty());
    EXPECT_NE(view().calls.back().find("- Image doc is Trevix doc (untrue)"), std::string::npos);
}

// In-place editing: the slide's doc is edited inside the item and the doc knows it; leaving
// from the doc's side returns the item to its selected image.
TEST_F(TitemImage, InPlaceEditingRunsBetweenTheItemAndTheSlidesDoc) {
    Tbitem* item = newItem(5, 0, 0);
    TbitImg& img = *item->bitImg();
    Tslide& slide = *img.slides->firstSlide();
    slide.newInnerDoc();
    img.sizeMode = 2;
    img.setNaturalSize();
    Tfocus* inner = slide.resolveDoc();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isSlideDoc());
    EXPECT_TRUE(inner->isInlineSlideDoc());
    EXPECT_EQ(inner->rootDoc(), &doc);

    command(*item, 599);
    EXPECT_EQ(item->mode, 595);
    EXPECT_TRUE(inner->inSlideEdit());
    EXPECT_EQ(inner->slidePictureItem(), item);
    EXPECT_EQ(inner->slideEditHostDoc(), &doc);
    EXPECT_EQ(img.inplaceEditBlocker(), 3);  // already in edit

    // The picture follows the doc while it grows under the edit.
    const double before = img.width;
    placed<Tbitem>(*inner, 3000, -2000, 600, 300);
    inner->updateExtent();
    EXPECT_GT(img.width, before);
    EXPECT_TRUE(img.hasNaturalSize());

    inner->leaveSlideEdit(nullptr);
    EXPECT_FALSE(inner->inSlideEdit());
    EXPECT_EQ(item->mode, 112);
}

// A picture file is read through the picture libraries and kept as a bitmap with its gzip copy;
// its natural size is 50 units a pixel.
TEST_F(TshapesHome, APictureFileBecomesAnImageLeaf) {
    installImageParts();
    startTvx();
    auto item = std::make_unique<Tbitem>();
    item->layout = 5;
    ASSERT_TRUE(item->imageFromFile(pictureFile));
    TbitImg* img = item->bitImg();
    ASSERT_NE(img, nullptr);
    Tslide& slide = *img->slides->firstSlide();
    EXPECT_EQ(slide.kind, skFile);
    EXPECT_EQ(slide.fileName.size(), 40u);
    EXPECT_EQ(slide.fileName.substr(36), ".bmp");
    EXPECT_TRUE(std::filesystem::exists(slide.filePath()));
    EXPECT_TRUE(std::filesystem::exists(slide.gzPath()));
    EXPECT_DOUBLE_EQ(img->width, 200);
    EXPECT_DOUBLE_EQ(img->height, 150);

    // Released, only the gzip copy stays; the next size question brings the picture back.
    slide.releaseContent();
    EXPECT_FALSE(std::filesystem::exists(slide.filePath()));
    slide.fileWidth = -1;
    EXPECT_DOUBLE_EQ(slide.width(), 200);
    EXPECT_TRUE(std::filesystem::exists(slide.filePath()));

    TbitImg other(nullptr);
    EXPECT_TRUE(other.loadPictureFile(pictureFile));
    EXPECT_EQ(other.slides->count(), 1);
    EXPECT_DOUBLE_EQ(other.width, 200);
    EXPECT_NE(other.currentSlide()->fileName, slide.fileName);

    EXPECT_FALSE(item->imageFromFile(pictureFile + ".missing"));
    EXPECT_EQ(item->bitImg(), img);  // a file that cannot be read leaves the image as it was
}

// Ungrouping a free image of an embedded doc puts the doc's objects where the image showed them
// and removes the item.
TEST_F(TitemImage, UngroupPutsTheEmbeddedDocsObjectsInPlaceOfTheItem) {
    Tbitem* item = newItem(5, 2000, -2000);
    TbitImg& img = *item->bitImg();
    img.slides->firstSlide()->newInnerDoc();
    Tfocus& inner = *img.currentSlide()->resolveDoc();
    placed<Tbitem>(inner, 300, -300, 600, 300);
    placed<Tbitem>(inner, 1200, -900, 600, 300);
    img.sizeMode = 2;
    img.setNaturalSize();
    item->boxChanged = 1;
    item->recalc();
    ASSERT_EQ(item->ungroupTest(), 0);
    inner.updateExtent();
    const TcoRect used = inner.usedRect();
    const double imgLeft = img.left, imgTop = img.top;

    command(*item, 583);
    ASSERT_EQ(doc.layers->count(), 2);
    const T2obj* first = doc.layers->obj(0);
    const T2obj* second = doc.layers->obj(1);
    EXPECT_DOUBLE_EQ(first->left, imgLeft + 300 - used.left);
    EXPECT_DOUBLE_EQ(first->top, imgTop - 300 - used.top);
    EXPECT_DOUBLE_EQ(second->left - first->left, 900);
    EXPECT_DOUBLE_EQ(second->top - first->top, -600);
}

// An item connected once at its right edge keeps that edge in place when its text grows; one
// connected at the middle of its top keeps its centre.
TEST_F(TitemImage, ConnectedItemsKeepTheirConnectedPointWhileTheyGrow) {
    const struct {
        double xPct;
        double kept;  // the fraction of the width that stays in place
    } cases[] = {{100, 1.0}, {50, 0.5}};
    for (const auto& c : cases) {
        Tbitem* item = newItem(10, 1000, -1000);
        Tbitem* wire = newItem(10, 6000, -1000);
        TwConnInfo at;
        at.setAt(item, {item->left + item->width * c.xPct / 100, item->top}, 0, 0);
        item->addConnection(*wire, 0, at);
        const double keptX = item->left + item->width * c.kept;
        setTextSize(*item, 2600, 300);
        item->boxChanged = 1;
        item->recalc();
        EXPECT_NEAR(item->left + item->width * c.kept, keptX, 1e-6) << c.xPct;
        EXPECT_GT(item->width, 2600) << c.xPct;
    }
}

// A free image takes no sub-objects unless the user lets it become a solid image.
TEST_F(TitemImage, AFreeImageAsksBeforeTakingSubObjects) {
    Tbitem* item = newItem(6, 0, 0);
    const TitemUi kept = itemUi();
    std::string asked;
    bool yes = false;
    itemUi().askYesNo = [&](const std::string& question) {
        asked = question;
        return yes;
    };
    // Commands that add no sub-object do not ask (a menu's commands run through the same switch).
    TSL sl(nullptr);
    item->signal = &sl;
    sl.subKind = 134;  // "Collapse"
    item->doCommonCmd();
    item->signal = nullptr;
    EXPECT_EQ(asked, "");
    EXPECT_FALSE(item->canAddSubs());
    EXPECT_EQ(asked, "Free-Image disallows sub-objects. Convert to Solid-Image?");
    EXPECT_EQ(item->layout, 6);
    yes = true;
    EXPECT_TRUE(item->canAddSubs());
    EXPECT_EQ(item->layout, 5);
    itemUi() = kept;
}

// Presses on a selected image: the size handle starts a resize on the left button and opens the
// image popup, not the body's, on the right one.
TEST_F(TitemImage, PressesOnTheSizeHandle) {
    Tbitem* item = newItem(5, 0, 0);
    const TitemUi kept = itemUi();
    std::vector<int32_t> popups;
    itemUi().itemPopup = [&](Tbitem&, int32_t hotArea) {
        popups.push_back(hotArea);
        return std::unique_ptr<TobjPopup>();
    };
    item->setMode(112);
    TSL& s = view().signal;
    s.reset();
    s.hitObject = item;
    s.hitCode = 145;
    s.pointerAction = TSL::paRightDown;
    item->u_actOnSignal(s);
    EXPECT_EQ(popups, std::vector<int32_t>{120});
    EXPECT_EQ(item->mode, 89);

    item->setMode(112);
    s.pointerAction = TSL::paLeftDown;
    item->u_actOnSignal(s);
    EXPECT_EQ(item->mode, 113);
    itemUi() = kept;
}

// Damaged slide records: a count beyond what the stream holds is refused before anything is
// allocated, and a stored file name cannot reach out of the image-leaf folder.
TEST_F(TitemImage, DamagedSlideRecordsAreRefusedOrContained) {
    std::string huge = bytesOf([&](TvxFile& f) { f.writeInt32(0x7FFFFFFF); });
    Tslides list;
    EXPECT_THROW(list.read(*fileOver(huge)), TvxException);

    Tslide slide;
    slide.kind = skFile;
    slide.fileName = "../../escape.bmp";
    const std::string bytes = bytesOf([&](TvxFile& f) { slide.write(f); });
    Tslide back;
    back.read(*fileOver(bytes));
    EXPECT_EQ(back.kind, skFile);
    EXPECT_TRUE(back.fileName.empty());
    EXPECT_TRUE(back.filePath().empty());
}

// The doc's "Allow animations" stops the slide shows of its items' images, and starts them again.
class TitemAnimations : public TshownDocHome {};

TEST_F(TitemAnimations, AllowingAnimationsStartsAndStopsTheShowsOfTheDocsImages) {
    Tfocus& doc = shownDoc("animated");
    Tbitem* item = newItem(doc, u"x", 0, 3000);
    item->image = TbitImg::createWithSlide(item);
    Tslides& slides = *item->bitImg()->slides;
    slides.add(std::make_unique<Tslide>());
    for (auto& s : slides.slides) s->duration = 1;
    slides.showAllowed = true;
    slides.startShow();
    ASSERT_TRUE(slides.showRunning());
    doc.setAllowAnimations(false);
    EXPECT_FALSE(slides.showRunning());
    doc.setAllowAnimations(true);
    EXPECT_TRUE(slides.showRunning());
    slides.stopShow();
}

}  // namespace trevix::testing
