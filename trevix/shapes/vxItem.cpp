#include "trevix/shapes/vxItem.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

#include <algorithm>

namespace trevix {

namespace {

constexpr Tcolor32 placeholderFill = 0xFFECF0F4;
// Stream versions of the item's own forms.
constexpr int32_t versionTreePartNoSpare = 5;  // from here the two gap bytes are plain
constexpr int32_t versionTextFace = 51;
constexpr int32_t versionIndentLess2pt = 14;
constexpr int32_t versionMarkerIndent = 18;
constexpr int32_t versionRelayout = 67;

constexpr double pt = TvxSysBase::unitsPerPt;

}  // namespace

// ---- Placeholder style --------------------------------------------------------------------------

TbitPHStyle::TbitPHStyle() : face(TfaceStyle::createFillColor(placeholderFill)) { face->pen->setNone(); }
TbitPHStyle::~TbitPHStyle() = default;

void TbitPHStyle::read(TvxFile& f) {
    f.readByte(flags);
    face->read(f);
}

void TbitPHStyle::write(TvxFile& f) {
    f.writeByte(flags);
    face->write(f);
}

void TbitPHStyle::copyTo(TbitPHStyle& other) const {
    other.flags = flags;
    face->assignTo(*other.face);
    other.hidden = hidden;
}

// ---- Creation -----------------------------------------------------------------------------------

Tbitem::Tbitem() {
    layout = defaultLayout;
    event = std::make_unique<TbitemEvent>();
    Tbitem::initKindData();
    initTextPart();
    markerFlag = Tbitem::defaultMarkerFlag();
}

Tcolor32 Tbitem::markerAutoColor() {
    if (textFace && textFace->fill && !textFace->fill->isInvisible()) return textFace->fill->color;
    if (face && face->fill && !face->fill->isInvisible()) return face->fill->color;
    return 0;
}

Tbitem::~Tbitem() = default;

void Tbitem::initTextPart() {
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
    if (auto* q = dynamic_cast<TtextPart*>(part.get())) {
        part.release();
        quantity.reset(q);
    }
    textFace = TfaceStyle::createNone();
}

std::unique_ptr<Tbitem> Tbitem::createWithQ(std::unique_ptr<TtextPart> q) {
    auto item = std::make_unique<Tbitem>();
    item->quantity = std::move(q);
    if (item->quantity)
        item->quantity->invalidateText(false);
    else
        item->boxChanged = 1;
    return item;
}

std::unique_ptr<Tbitem> Tbitem::createRichText() {
    auto item = std::make_unique<Tbitem>();
    if (item->quantity) {
        item->quantity->setTextMode(1);
        item->quantity->updateSize();
    }
    return item;
}

std::unique_ptr<Tbitem> Tbitem::createEquation() {
    std::unique_ptr<Tbitem> item = createRichText();
    if (TtextPart* q = item->text()) q->insertNewFormula();
    item->recalc();
    return item;
}

std::unique_ptr<Tbitem> Tbitem::createWithWideText(const std::u16string& text, const TvxFont* font, bool addRuns) {
    std::unique_ptr<Tbitem> item = createRichText();
    if (TtextPart* q = item->text()) {
        q->setWideText(addRuns ? q->plainText() + text : text, font);
        q->updateSize();
    }
    return item;
}

std::unique_ptr<Tbitem> Tbitem::createWithText(const std::string& text) {
    return createWithWideText(unicodeCharsToWide(utf8ToUnicodeChars(text)), vx ? vx->defaultFont() : nullptr, false);
}

std::unique_ptr<Tbitem> Tbitem::createWithTextAndLayout(const std::string& text, uint8_t value) {
    std::unique_ptr<Tbitem> item = createWithText(text);
    item->layout = value;
    return item;
}

// ---- Overrides ----------------------------------------------------------------------------------

int32_t Tbitem::u_classid() { return classId::item; }
std::string Tbitem::typeCaption() const { return hasSubs() ? "Tree" : "Item"; }

std::unique_ptr<Tdim> Tbitem::u_createCopy() { return copyAs<Tbitem>(); }

void Tbitem::initMode() {
    T2obj::initMode();
    event = std::make_unique<TbitemEvent>();
}

void Tbitem::doneMode() {
    event.reset();
    T2obj::doneMode();
}

void Tbitem::initBox() {
    TosTree::initBox();
    layout = defaultLayout;
}

void Tbitem::readBox(TvxFile& f) {
    TosTree::readBox(f);
    f.readByte(layout);
}

void Tbitem::writeBox(TvxFile& f) {
    TosTree::writeBox(f);
    f.writeByte(layout);
}

void Tbitem::copyBox(const T2dim& other) {
    TosTree::copyBox(other);
    if (auto* o = dynamic_cast<const Tbitem*>(&other)) layout = o->layout;
}

void Tbitem::afterRead() {
    TosTree::afterRead();
    const int32_t v = readVersion_;
    if (v < versionIndentLess2pt && indent > 2 * pt) {
        indent = static_cast<float>(indent - 2 * pt);
        boxChanged = 1;
    }
    if (v < versionMarkerIndent && marker && hasSubs()) {
        const TboxPart* m = markerBox();
        const double markerLeft = m ? m->left : left;
        double d = indent;
        if (layout != 0) {
            if (textShown())
                d = quantity->left - markerLeft + indent;
            else if (imageShown())
                d = image->left - markerLeft + indent;
        }
        if (d > 23 * pt)
            indent = static_cast<float>(std::max(28 * pt, static_cast<double>(indent)));
        else if (d > 13 * pt)
            indent = static_cast<float>(std::max(18 * pt, static_cast<double>(indent)));
        else if (d > 4 * pt)
            indent = static_cast<float>(std::max(8 * pt, static_cast<double>(indent)));
        boxChanged = 1;
    }
    if (v < versionRelayout) boxChanged = 1;
    if (width <= 0 || headerBit(hdr::boxRelayout)) boxChanged = 1;
}

void Tbitem::prepareHeader() {
    TosTree::prepareHeader();
    setHeaderBit(hdr::frameShape, frameShape != nullptr);
    setHeaderBit(hdr::treeSpacing, spaceBeforeSteps != 0 || spaceAfterSteps != 0);
    setHeaderBit(hdr::boxRelayout, boxChanged != 0);
    setHeaderBit(hdr::imagePart, image != nullptr);
    setHeaderBit(hdr::longShape, longShape != 0);
}

double Tbitem::subsTop() { return ownInnerRect().bottom; }
void Tbitem::createActions() { actions = std::make_unique<TbitActions>(this); }
bool Tbitem::canTransform() { return !hasSubs() && !inTree() && !inCell(); }

TcoP Tbitem::boundsTo() {
    if (imageShown()) return {image->left + image->width / 2, image->top - image->height / 2};
    return TosTree::boundsTo();
}

bool Tbitem::snapsToGrid() { return vx && (vx->snapXGridPx != 0 || vx->snapYGridPx != 0); }

bool Tbitem::canSnapTo(T2obj* other) {
    if (!other) return false;
    const int32_t id = other->u_classid();
    if (id != classId::item && id != classId::panel && id != classId::chart) return false;
    return TosTree::canSnapTo(other);
}

const TfillStyle* Tbitem::frameAutoFill() {
    if (isExpanded() && resolvedFace) return resolvedFace->fill.get();
    return face->fill.get();
}

void Tbitem::readQ(TvxFile& f) {
    T2obj::readQ(f);
    textFace = TfaceStyle::createNone();
    if (headerBit(hdr::quantity) && f.version >= versionTextFace) textFace->read(f);
}

void Tbitem::writeQ(TvxFile& f) {
    T2obj::writeQ(f);
    if (headerBit(hdr::quantity)) textFace->write(f);
}

void Tbitem::initOwn() {
    TosTree::initOwn();
    image.reset();
}

void Tbitem::doneOwn() {
    image.reset();
    TosTree::doneOwn();
}

void Tbitem::readOwn(TvxFile& f) {
    TosTree::readOwn(f);
    image.reset();
    if (!headerBit(hdr::imagePart)) return;
    std::unique_ptr<TobjPart> part = makePartForRead(TpartKind::image, this);
    auto* img = dynamic_cast<TimagePart*>(part.get());
    if (!img) throw TvxException(unknownClassIdText);
    part.release();
    image.reset(img);
    image->readPart(f);
}

void Tbitem::writeOwn(TvxFile& f) {
    TosTree::writeOwn(f);
    if (headerBit(hdr::imagePart) && image) image->writePart(f);
}

void Tbitem::copyOwn(T2obj& other) {
    TosTree::copyOwn(other);
    auto* o = dynamic_cast<Tbitem*>(&other);
    if (!o) return;
    textFace->assignTo(*o->textFace);
    o->image = clonePartAs(image.get(), o);
}

void Tbitem::moveParts(double dx, double dy) {
    TosTree::moveParts(dx, dy);
    if (image) image->moveBy(dx, dy);
}

void Tbitem::relayoutParts() {
    if (image) image->measurePart();
    TosTree::relayoutParts();
}

double Tbitem::subIndent() {
    if (isPlaceholder() && inCell() && !wideIndent) return 0;
    return TosTree::subIndent();
}

void Tbitem::readTreePart(TvxFile& f) {
    readVersion_ = f.version;
    if (f.version > versionTreePartSpare - 1) {
        TosTree::readTreePart(f);
        return;
    }
    subLids->read(f);
    f.readBool(expanded);
    f.readSingle(indent);
    if (f.version >= versionTreePartNoSpare) {
        f.readFields(gapAboveSubs, gapBelowSubs);
        return;
    }
    float dropped = 0;
    f.readSingle(dropped);
    uint8_t b = 0;
    f.readByte(b);
    const uint8_t h = b >> 4;
    gapAboveSubs = static_cast<uint8_t>(h == 1 ? 0 : 2 * h);
    gapBelowSubs = static_cast<uint8_t>(2 * (b & 0x0F));
}

bool Tbitem::isPlaceholder() { return layout == 0 || isEmptyItem(); }
bool Tbitem::isPlainPlaceholder() { return isPlaceholder() && placeholderStyle->flags == 0; }

void Tbitem::initKindData() {
    longShape = 0;
    face = std::make_unique<TfaceStyle>();
    placeholderStyle = std::make_unique<TbitPHStyle>();
}

void Tbitem::doneKindData() {
    face.reset();
    placeholderStyle.reset();
}

void Tbitem::readKindData(TvxFile& f) {
    longShape = 0;
    if (headerBit(hdr::longShape)) f.readByte(longShape);
    face->read(f);
    if (layout == 0) placeholderStyle->read(f);
}

void Tbitem::writeKindData(TvxFile& f) {
    if (headerBit(hdr::longShape)) f.writeByte(longShape);
    face->write(f);
    if (layout == 0) placeholderStyle->write(f);
}

void Tbitem::copyKindData(TosTree& other) {
    auto* o = dynamic_cast<Tbitem*>(&other);
    if (!o) return;
    o->longShape = longShape;
    face->assignTo(*o->face);
    placeholderStyle->copyTo(*o->placeholderStyle);
}

// ---- Queries and setters ------------------------------------------------------------------------

bool Tbitem::imageShown() const { return image && image->shown; }
bool Tbitem::isBlank() const { return (!quantity || quantity->textEmpty()) && !image; }
bool Tbitem::isFreeImage() { return layout == 6 && effectiveLayout() == 6; }
bool Tbitem::imageRefusesDrop() { return !acceptsSubs() || (imageShown() && textShown() && !inTree()); }
bool Tbitem::isEmptyItem() const { return !textShown() && !imageShown(); }

void Tbitem::setLayout(uint8_t value) {
    if (value == layout) return;
    layout = value;
    if (image) image->shown = imageShownFor(value);
    if (quantity) quantity->setShown(textShownFor(value));
    relayoutAfterLayoutChange();
}

void Tbitem::relayoutAfterLayoutChange() {
    const uint8_t e = effectiveLayout();
    if (textShownFor(e)) {
        if (image) image->measurePart();
        if (quantity) {
            if (e == 3 && quantity->wrapsAroundHost())
                quantity->reflow();
            else
                quantity->invalidateText(false);
        }
    }
    changed();
}

void Tbitem::setFaceFill(Tcolor32 color) {
    face->fill->setColor(color);
    changed();
}

void Tbitem::setPlaceholderFrameFlags(uint8_t flags) {
    placeholderStyle->flags = flags;
    if (isPlaceholder()) changed();
}

bool Tbitem::newImagePart() {
    std::unique_ptr<TobjPart> part = makePart(TpartKind::image, this);
    auto* img = dynamic_cast<TimagePart*>(part.get());
    if (!img) return false;
    part.release();
    image.reset(img);
    image->shown = imageShownFor(layout);
    boxChanged = 1;
    return true;
}

}  // namespace trevix
