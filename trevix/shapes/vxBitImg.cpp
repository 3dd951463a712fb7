#include "trevix/shapes/vxBitImg.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "trevix/canvas/bmpFormat.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxSlideShow.h"

namespace trevix {

namespace {

namespace fs = std::filesystem;

constexpr int32_t versionTimeSpans = 57;
constexpr double fallbackSide = 300;  // a slide that cannot tell its size
constexpr double unknownSize = 1000;  // an image whose size is not above 0
constexpr double pixelLength = TvxSysBase::stdLen;  // doc units per picture pixel

bool near(double a, double b) { return std::fabs(a - b) <= 1e-7; }

void removeFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

TdocLibrary* library() { return TdocLibrary::current(); }

}  // namespace

// ---- Tslide -------------------------------------------------------------------------------------

Tslide::Tslide(Tslides* owner) : owner(owner) {}

Tslide::~Tslide() {
    if (libDoc)
        if (TdocLibrary* lib = library()) lib->releaseDoc(libDoc, false);
    if (ownDoc && ownDoc->inSlideEdit()) ownDoc->slideInEdit = nullptr;
}

TbitImg* Tslide::image() const { return owner ? owner->owner : nullptr; }

Tfocus* Tslide::hostDoc() const {
    TbitImg* img = image();
    auto* holder = img ? dynamic_cast<T2obj*>(img->owner) : nullptr;
    return holder ? dynamic_cast<Tfocus*>(holder->foc()) : nullptr;
}

T2obj* Tslide::pictureItem() const {
    TbitImg* img = image();
    return img ? dynamic_cast<Tbitem*>(img->owner) : nullptr;
}

bool Tslide::hostPointToDoc(const TcoP& hostPoint, TcoP& docPoint) {
    TbitImg* img = image();
    if (!img) return false;
    return docPointAt(TcoRect{img->left, img->top, img->right(), img->bottom(), true}, hostPoint, docPoint);
}

void Tslide::slideDocResized() {
    if (TbitImg* img = image()) img->setNaturalSize();
}

bool Tslide::isEmpty() const {
    switch (kind) {
        case skColor: return color == defaultColor;
        case skSymbol: return !hasSymbol;
        case skFile: return fileName.empty();
        default: return docId.empty();
    }
}

bool Tslide::isQuarterTurn() const {
    return near(angle, std::numbers::pi / 2) || near(angle, 3 * std::numbers::pi / 2);
}

void Tslide::disposeContent() {
    switch (kind) {
        case skFile:
            deleteFiles();
            fileName.clear();
            break;
        case skEmbDoc:
        case skInnerDoc:
            if (ownDoc && kind == skEmbDoc) removeFile(ownDoc->filePath());
            if (ownDoc) {
                if (TdocLibrary* lib = library()) lib->forgetDoc(ownDoc.get());
                ownDoc.reset();
            }
            docId.clear();
            break;
        case skLibDoc:
            if (libDoc)
                if (TdocLibrary* lib = library()) lib->releaseDoc(libDoc, false);
            libDoc = nullptr;
            docId.clear();
            break;
        default: break;
    }
    hasSymbol = false;
    changedFlag = 1;
    kind = skColor;
}

void Tslide::reset() {
    if (isDefault()) return;
    disposeContent();
    color = defaultColor;
    symHeight = -1;
    overrides.reset();
    sharedScaleId = 0;
    extraWidth = extraHeight = 0;
    changedFlag = 1;
}

void Tslide::completeLoad() {
    holdCount = 0;
    if (kind == skFile && fileWidth < 0) measureFile();
    if (kind == skEmbDoc || kind == skLibDoc) resolveDoc();
}

void Tslide::newInnerDoc() {
    reset();
    kind = skInnerDoc;
    ownDoc = std::make_unique<Tfocus>(this);
    ownDoc->initNew(nullptr, {});
    ownDoc->changed = 0;
    docId = ownDoc->id;
    contentVersion = 1;
    changedFlag = 1;
}

bool Tslide::importSvgShapes(const std::string& file, double multiplier, std::string& message) {
    newInnerDoc();
    TsvgShapesSpec spec;
    spec.fileName = file;
    spec.scale = multiplier;
    spec.targetDoc = ownDoc.get();
    bool ok = false;
    if (vx) trevix::importSvgShapes(*vx, spec, ok);
    if (ok) return true;
    message = spec.message.empty() ? std::string("Import file invalid or unsupported.") : spec.message;
    // Whatever the reader had built goes with the doc it built into.
    newInnerDoc();
    return false;
}

void Tslide::setLibDoc(const std::string& pathOrId) {
    reset();
    const std::string id = Tvx::docIdOfPath(pathOrId);
    docId = id.find_first_not_of(' ') == std::string::npos ? std::string() : id;
    if (docId.empty()) return;
    kind = skLibDoc;
    contentVersion = 1;
    changedFlag = 1;
    resolveDoc();
}

Tfocus* Tslide::resolveDoc() {
    switch (kind) {
        case skInnerDoc: return ownDoc.get();
        case skEmbDoc:
            if (!ownDoc && !docId.empty() && vx) {
                auto doc = std::make_unique<Tfocus>(this);
                if (doc->load(vx->embDocPath(docId))) ownDoc = std::move(doc);
            }
            return ownDoc.get();
        case skLibDoc:
            if (!libDoc && !docId.empty() && vx)
                if (TdocLibrary* lib = library()) {
                    bool notCached = false;
                    libDoc = lib->getDocSilent(vx->findDocFile(docId), notCached);
                }
            return libDoc;
        default: return nullptr;
    }
}

void Tslide::collectUsedFiles(TusedFiles& set) {
    if (!set.collectFiles) return;
    switch (kind) {
        case skFile:
            if (fileName.empty()) break;
            set.imageLeaves.add(fileName + ".gz");
            if (isSvg()) set.imageLeaves.add(fileBaseName() + ".bmp.gz");
            picture_.reset();
            break;
        case skEmbDoc:
            if (docId.empty()) break;
            set.embeddedDocs.add(docId + ".fc");
            [[fallthrough]];
        case skInnerDoc:
            if (Tfocus* doc = resolveDoc()) doc->collectUsedFiles(set);
            break;
        default: break;
    }
}

void Tslide::addObjectFiles(std::vector<std::string>& names) const {
    std::unique_ptr<TusedFiles> set = TusedFiles::createForFiles();
    const_cast<Tslide*>(this)->collectUsedFiles(*set);
    TStringList list;
    set->addFilesTo(list);
    for (int32_t i = 0; i < list.count(); ++i) names.push_back(list.get(i));
}

bool Tslide::docBackgroundTransparent() {
    Tfocus* doc = resolveDoc();
    return !doc || !doc->placeholder || doc->placeholder->isTransparent();
}

TslideSymbolHooks& slideSymbolHooks() {
    static TslideSymbolHooks hooks;
    return hooks;
}

void Tslide::setRotation(int32_t choice) {
    if (choice < 0 || choice > 7) choice = 0;
    mirror = choice >= 4 ? 1 : 0;
    angle = (choice % 4) * std::numbers::pi / 2;
}

int32_t Tslide::rotationChoice() const {
    if (mirror > 1) return 0;
    for (int32_t q = 0; q < 4; ++q)
        if (std::fabs(angle - q * std::numbers::pi / 2) <= 1e-7) return q + 4 * mirror;
    return 0;
}

void Tslide::setSharedScaleId(uint16_t id) {
    sharedScaleId = id;
    if (id == 0) extraWidth = extraHeight = 0;
    changedFlag = 1;
}

void Tslide::setSymHeight(double h) {
    symHeight = h;
    changedFlag = 1;
}

namespace {

void symbolTraits(int32_t id, float& factor, bool& penChoice, bool& stretchable) {
    factor = 1;
    penChoice = stretchable = false;
    if (slideSymbolHooks().traits) slideSymbolHooks().traits(id, factor, penChoice, stretchable);
}

// The slide's override of kind T for a change: made (with the list) when it is missing, and the
// slide marked changed.
template <class T>
T& changedOverride(Tslide& slide) {
    if (!slide.overrides) slide.overrides = std::make_unique<TpfOverrides>();
    slide.changedFlag = 1;
    return *static_cast<T*>(slide.overrides->findOrAdd(T::id));
}

// The slide's override of kind T; nullptr when it has none.
template <class T>
const T* foundOverride(const std::unique_ptr<TpfOverrides>& overrides) {
    return overrides ? dynamic_cast<const T*>(overrides->find(T::id)) : nullptr;
}

}  // namespace

void Tslide::setSymbol(int32_t id) {
    if (id < 0) return;
    float factor = 1;
    bool penChoice = false, stretchable = false;
    symbolTraits(id, factor, penChoice, stretchable);
    if (kind != skSymbol || !hasSymbol) {
        reset();
        kind = skSymbol;
        hasSymbol = true;
        symbolWord = 0;
        symbolId = id;
        if (factor != 0)
            setPenScale(factor);
        else if (overrides)
            overrides->removeById(TpfoVPenScales::id);
        if (overrides) overrides->removeById(TpfoPntXScale::id);
    } else {
        float oldFactor = 1;
        bool oldChoice = false, oldStretch = false;
        symbolTraits(symbolId, oldFactor, oldChoice, oldStretch);
        symbolId = id;
        if (!penChoice || std::fabs(factor - oldFactor) > 1e-7) setPenScale(factor);
        if (!stretchable && overrides) overrides->removeById(TpfoPntXScale::id);
    }
    if (overrides && overrides->count() == 0) overrides.reset();
    symHeight = 8 * TvxSysBase::unitsPerMm;
    changedFlag = 1;
}

void Tslide::setSymbolColors(Tcolor32 c0, Tcolor32 c1) {
    auto& colors = changedOverride<TpfoColors>(*this);
    colors.color0 = c0;
    colors.color1 = c1;
}

bool Tslide::symbolColors(Tcolor32& c0, Tcolor32& c1) const {
    const auto* colors = foundOverride<TpfoColors>(overrides);
    c0 = colors ? colors->color0 : 0xFFFFFFFF;
    c1 = colors ? colors->color1 : 0xFF000000;
    return colors != nullptr;
}

void Tslide::setPenScale(float scale) { changedOverride<TpfoVPenScales>(*this).penScale = scale; }

float Tslide::penScale() const {
    const auto* pen = foundOverride<TpfoVPenScales>(overrides);
    return pen ? pen->penScale : 1.0f;
}

bool Tslide::hasPenScale() const { return foundOverride<TpfoVPenScales>(overrides) != nullptr; }

void Tslide::clearPenScale() {
    if (!overrides) return;
    overrides->removeById(TpfoVPenScales::id);
    if (overrides->count() == 0) overrides.reset();
}

void Tslide::setPointXScale(double x) { changedOverride<TpfoPntXScale>(*this).pointXScale = x; }

double Tslide::pointXScale() const {
    const auto* xs = foundOverride<TpfoPntXScale>(overrides);
    return xs ? xs->pointXScale : 1.0;
}

void Tslide::naturalSize(double& w, double& h) {
    w = h = 0;
    switch (kind) {
        case skColor:
            if (TbitImg* img = image()) {
                w = img->width;
                h = img->height;
                if (isQuarterTurn()) std::swap(w, h);
            }
            return;
        case skSymbol:
            if (hasSymbol && slideSymbolHooks().size) {
                slideSymbolHooks().size(*this, w, h);
                if (symHeight > 0) {
                    w = h > 0 ? w / h * symHeight : symHeight;
                    h = symHeight;
                }
            }
            break;
        case skFile:
            if (fileWidth < 0) measureFile();
            w = std::fabs(fileWidth);
            h = std::fabs(fileHeight);
            break;
        default:
            if (Tfocus* doc = resolveDoc()) {
                // The doc tells its picture of a new extent while it measures it: that
                // question takes the extent as it stands.
                if (!measuring_) {
                    measuring_ = true;
                    doc->updateExtent();
                    measuring_ = false;
                }
                const TcoRect r = doc->usedRect();
                w = r.right - r.left;
                h = r.top - r.bottom;
            }
            break;
    }
    if (w > 0)
        lastWidth = w;
    else
        w = lastWidth > 0 ? lastWidth : fallbackSide;
    if (h > 0)
        lastHeight = h;
    else
        h = lastHeight > 0 ? lastHeight : fallbackSide;
}

double Tslide::width() {
    double w = 0, h = 0;
    naturalSize(w, h);
    return isQuarterTurn() ? h + extraHeight : w + extraWidth;
}

double Tslide::height() {
    double w = 0, h = 0;
    naturalSize(w, h);
    return isQuarterTurn() ? w + extraWidth : h + extraHeight;
}

double Tslide::aspect() {
    const double h = height();
    const double a = width() / h;
    return std::isfinite(a) && a > 0 ? a : 1.0;
}

TcoRect Tslide::fittedRect(const TcoRect& rect) {
    const double w = rect.right - rect.left, h = rect.top - rect.bottom;
    if (w <= 0 || h <= 0) return rect;
    const double a = aspect();
    TcoRect r = rect;
    if (w / h > a) {
        const double fw = h * a;
        r.left += (w - fw) / 2;
        r.right = r.left + fw;
    } else {
        const double fh = w / a;
        r.top -= (h - fh) / 2;
        r.bottom = r.top - fh;
    }
    return r;
}

void Tslide::drawFitted(TvxCanvas& canvas, const TcoRect& rect) {
    if (rect.right - rect.left <= 0 || rect.top - rect.bottom <= 0) return;
    draw(canvas, fittedRect(rect));
}

void Tslide::draw(TvxCanvas& canvas, const TcoRect& target) {
    TcoRect rect = target;
    if (isQuarterTurn()) {
        const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        const double hw = (rect.top - rect.bottom) / 2, hh = (rect.right - rect.left) / 2;
        rect = {cx - hw, cy + hh, cx + hw, cy - hh, true};
    }
    const bool turned = hasTransform();
    if (turned) {
        canvas.transform->push();
        const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        canvas.transform->rotateAt(cx, cy, angle);
        if (mirror & 1) canvas.transform->flipXSum(rect.left, rect.right);
        if (mirror & 2) canvas.transform->flipYSum(rect.top, rect.bottom);
    }
    const auto placeholderBox = [&] {
        canvas.setPenColorWidth(0xFF808080, TvxSysBase::stdLen / 2);
        canvas.setFillColor(0xFFFFFFFF);
        canvas.fillRect(rect);
        canvas.drawRect(rect);
    };
    switch (kind) {
        case skColor:
            canvas.setFillColor(color);
            canvas.fillRect(rect);
            break;
        case skSymbol:
            if (hasSymbol && slideSymbolHooks().draw) slideSymbolHooks().draw(*this, canvas, rect);
            break;
        case skFile:
            if (!drawFile(canvas, rect)) placeholderBox();
            break;
        default: {
            Tfocus* doc = resolveDoc();
            if (!doc) {
                placeholderBox();
                break;
            }
            doc->updateExtent();
            TcoRect content = doc->usedRect();
            content.right += extraWidth;
            content.bottom -= extraHeight;
            T2AT map;
            map.mapRect(content, rect);
            TObject* painting = doc->paintingSlide;
            doc->paintingSlide = this;
            try {
                doc->paintInto(content, &map.matrix);
            } catch (...) {
                doc->paintingSlide = painting;
                if (turned) canvas.transform->pop();
                throw;
            }
            doc->paintingSlide = painting;
            break;
        }
    }
    if (turned) canvas.transform->pop();
}

bool Tslide::docPointAt(const TcoRect& target, const TcoP& world, TcoP& docPoint) {
    Tfocus* doc = resolveDoc();
    if (!doc || !(target.right > target.left) || !(target.top > target.bottom)) return false;
    TcoRect rect = fittedRect(target);
    if (isQuarterTurn()) {
        const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        const double hw = (rect.top - rect.bottom) / 2, hh = (rect.right - rect.left) / 2;
        rect = {cx - hw, cy + hh, cx + hw, cy - hh, true};
    }
    // The way back of draw: the slide's turn and mirroring, then the fitting of the doc's content.
    TcoP q = world;
    if (hasTransform()) {
        T2AT turn;
        const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        turn.rotateAt(cx, cy, angle);
        if (mirror & 1) turn.flipXSum(rect.left, rect.right);
        if (mirror & 2) turn.flipYSum(rect.top, rect.bottom);
        turn.inverseTransformXY(world.x, world.y, q.x, q.y);
    }
    doc->updateExtent();
    TcoRect content = doc->usedRect();
    content.right += extraWidth;
    content.bottom -= extraHeight;
    if (!(content.right > content.left) || !(content.top > content.bottom)) return false;
    T2AT map;
    map.mapRect(content, rect);
    map.inverseTransformXY(q.x, q.y, docPoint.x, docPoint.y);
    return std::isfinite(docPoint.x) && std::isfinite(docPoint.y);
}

void Tslide::read(TvxFile& f) {
    disposeContent();
    f.readByte(kind);
    if (kind > skLibDoc) throw TvxException("Unknown slide kind " + std::to_string(kind));
    switch (kind) {
        case skColor: f.readColor(color); break;
        case skSymbol:
            f.readFields(symbolWord, symbolId);
            hasSymbol = true;
            break;
        case skFile:
            f.readString(fileName);
            f.readByte(fileFlags);
            // A stored name is a bare file name: anything else stays out of the leaf folder.
            if (fileName.find_first_of("/\\") != std::string::npos || fileName == "." || fileName == "..")
                fileName.clear();
            break;
        case skEmbDoc:
        case skLibDoc: f.readString(docId); break;
        case skInnerDoc:
            ownDoc = std::make_unique<Tfocus>(this);
            ownDoc->readFrom(f);
            docId = ownDoc->id;
            break;
        default: break;
    }
    if (kind != skColor) {
        f.readFields(sharedScaleId, extraWidth, extraHeight, lastWidth, lastHeight, contentVersion);
    }
    uint8_t flags = 0;
    f.readByte(flags);
    if (flags & 1) f.readByte(reservedByte);
    if (flags & 4) f.readDouble(symHeight);
    if (flags & 2) {
        f.readFields(angle, mirror);
    }
    if (flags & 8) {
        overrides = std::make_unique<TpfOverrides>();
        overrides->readFrom(f);
    }
    duration = f.readTimeSpan(f.version > 0 && f.version < versionTimeSpans);
    if (kind == skFile) fileWidth = fileHeight = -1;
    changedFlag = 1;
}

void Tslide::write(TvxFile& f) {
    // Empty content is stored as the default colour slide.
    if (isEmpty() && !isDefault()) reset();
    f.writeByte(kind);
    switch (kind) {
        case skColor: f.writeColor(color); break;
        case skSymbol:
            f.writeFields(symbolWord, symbolId);
            break;
        case skFile:
            f.writeString(fileName);
            f.writeByte(fileFlags);
            break;
        case skEmbDoc:
        case skLibDoc: f.writeString(docId); break;
        case skInnerDoc: ownDoc->writeTo(f); break;
        default: break;
    }
    if (kind != skColor) {
        f.writeFields(sharedScaleId, extraWidth, extraHeight, lastWidth, lastHeight, contentVersion);
    }
    const bool hasOverrides = overrides && overrides->count() > 0;
    uint8_t flags = 0;
    if (reservedByte != 255) flags |= 1;
    if (angle != 0 || mirror != 0) flags |= 2;
    if (symHeight > 0) flags |= 4;
    if (hasOverrides) flags |= 8;
    f.writeByte(flags);
    if (flags & 1) f.writeByte(reservedByte);
    if (flags & 4) f.writeDouble(symHeight);
    if (flags & 2) {
        f.writeFields(angle, mirror);
    }
    if (flags & 8) overrides->writeTo(f);
    f.writeTimeSpan(duration);
}

void Tslide::copyContentTo(Tslide& t) const {
    t.kind = kind;
    t.color = color;
    t.hasSymbol = hasSymbol;
    t.symbolWord = symbolWord;
    t.symbolId = symbolId;
    t.contentVersion = contentVersion;
    switch (kind) {
        case skFile:
            copyFilesTo(t);
            t.fileFlags = fileFlags;
            t.fileWidth = fileWidth;
            t.fileHeight = fileHeight;
            break;
        case skEmbDoc:
        case skInnerDoc:
            // A copy of the doc travels inside the copied slide.
            if (ownDoc) {
                t.ownDoc = ownDoc->createSubDoc(&t);
                t.docId = t.ownDoc->id;
                t.kind = skInnerDoc;
            } else {
                t.kind = skColor;
                t.color = defaultColor;
            }
            break;
        case skLibDoc: t.docId = docId; break;
        default: break;
    }
}

std::unique_ptr<Tslide> Tslide::clone() const {
    auto c = std::make_unique<Tslide>(nullptr);
    copyContentTo(*c);
    c->sharedScaleId = sharedScaleId;
    c->extraWidth = extraWidth;
    c->extraHeight = extraHeight;
    c->lastWidth = lastWidth;
    c->lastHeight = lastHeight;
    c->symHeight = symHeight;
    c->angle = angle;
    c->mirror = mirror;
    c->reservedByte = reservedByte;
    if (overrides) c->overrides = overrides->clone();
    c->duration = duration;
    return c;
}

// ---- Tslides ------------------------------------------------------------------------------------

Tslides::Tslides(TbitImg* owner) : owner(owner) {}
Tslides::~Tslides() { stopShow(); }

void Tslides::add(std::unique_ptr<Tslide> s) {
    s->owner = this;
    slides.push_back(std::move(s));
}

Tslide* Tslides::currentSlide() const {
    if (current < 0 || current >= count()) return nullptr;
    return slides[size_t(current)].get();
}

bool Tslides::setCurrentIndex(int32_t i) {
    if (i < 0 || i >= count()) return false;
    current = i;
    return true;
}

bool Tslides::step(int32_t direction) {
    if (count() < 2 || animated()) return false;
    const int32_t start = current;
    int32_t i = current;
    for (int32_t n = 0; n < count(); ++n) {
        i = ((i + direction) % count() + count()) % count();
        if (slides[size_t(i)]->duration > 0) {
            current = i;
            break;
        }
    }
    return current != start;
}

bool Tslides::anyNonColor() const {
    return std::any_of(slides.begin(), slides.end(), [](const auto& s) { return s->kind != skColor; });
}

bool Tslides::hasEditableContent() const {
    if (animated() && !allSameScale()) return false;
    return std::any_of(slides.begin(), slides.end(), [](const auto& s) {
        if (s->kind == skColor) return false;
        if (s->kind != skFile) return true;
        const std::string& n = s->fileName;
        return n.size() < 4 || n.compare(n.size() - 4, 4, ".bmp") != 0;
    });
}

bool Tslides::allSameScale() const {
    if (count() < 2) return true;
    const uint16_t id = slides.front()->sharedScaleId;
    return id != 0 && std::all_of(slides.begin(), slides.end(), [&](const auto& s) { return s->sharedScaleId == id; });
}

void Tslides::applySharedScales() {
    uint16_t top = 0;
    for (const auto& s : slides)
        if (s->isDocKind() && !s->docId.empty()) top = std::max(top, s->sharedScaleId);
    for (uint16_t id = 1; id <= top; ++id) {
        double gw = 0, gh = 0;
        std::vector<std::pair<Tslide*, std::pair<double, double>>> members;
        for (const auto& s : slides) {
            if (!s->isDocKind() || s->docId.empty() || s->sharedScaleId != id) continue;
            double w = 0, h = 0;
            s->naturalSize(w, h);
            gw = std::max(gw, w);
            gh = std::max(gh, h);
            members.push_back({s.get(), {w, h}});
        }
        for (auto& [s, size] : members) {
            s->extraWidth = std::max(0.0, gw - size.first);
            s->extraHeight = std::max(0.0, gh - size.second);
        }
    }
}

double Tslides::commonAspect() {
    if (slides.empty()) return 1;
    double lo = 1e300, hi = 0;
    for (const auto& s : slides) {
        const double a = s->aspect();
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    const double r = hi <= 1 ? hi : lo >= 1 ? lo : lo * hi;
    return r == 0 ? 1 : r;
}

void Tslides::boxSize(double& w, double& h) {
    w = h = 0;
    if (slides.empty()) return;
    applySharedScales();
    Tslide* s = currentSlide() ? currentSlide() : firstSlide();
    w = s->width();
    h = s->height();
    if (count() >= 2) {
        const double a = commonAspect();
        if (w > h)
            h = w / a;
        else
            w = a * h;
    }
}

void Tslides::drawCurrent(TvxCanvas& canvas, const TcoRect& rect) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (Tslide* s = currentSlide()) s->drawFitted(canvas, rect);
    shownFlag = 1;
}

bool Tslides::showMayRun() const {
    if (!showAllowed || !owner) return false;
    auto* holder = dynamic_cast<T2obj*>(owner->owner);
    auto* doc = holder ? dynamic_cast<Tfocus*>(holder->foc()) : nullptr;
    return doc && doc->allowAnimations;
}

void Tslides::startShow() {
    if (!showMayRun() || showRunning()) return;
    if (!showAction) showAction = std::make_unique<TshowNextSlideAction>(this);
    if (!showAction->canRun()) return;
    showAction->registerWithTimer();
}

void Tslides::stopShow() {
    if (showAction && showAction->registered) showAction->stop();
}

void Tslides::restartShow() {
    if (showMayRun())
        startShow();
    else
        stopShow();
}

bool Tslides::showRunning() const { return showAction && showAction->registered; }

void Tslides::release() {
    stopShow();
    for (auto& s : slides) s->releaseContent();
}

void Tslides::clearEmpty() {
    for (auto& s : slides)
        if (s->isEmpty()) s->reset();
}

void Tslides::afterLoad() {
    for (auto& s : slides) s->completeLoad();
    restartShow();
}

void Tslides::collectUsedFiles(TusedFiles& set) {
    for (auto& s : slides) s->collectUsedFiles(set);
}

void Tslides::read(TvxFile& f) {
    slides.clear();
    int32_t n = 0;
    f.readInt32(n);
    // Every slide record takes at least 16 bytes.
    if (n < 0 || int64_t(n) * 16 > f.size() - f.position()) throw TvxException("Damaged slide list");
    for (int32_t i = 0; i < n; ++i) {
        auto s = std::make_unique<Tslide>(this);
        s->read(f);
        slides.push_back(std::move(s));
    }
    if (n >= 2) {
        f.readInt32(current);
        f.readBool(showAllowed);
        f.readByte(phaseFlags);
        waitTime = f.readTimeSpan(f.version > 0 && f.version < versionTimeSpans);
        f.readDouble(repeatCount);
        if (current < 0 || current >= n) current = 0;
    } else {
        showAllowed = false;
        current = 0;
    }
}

void Tslides::write(TvxFile& f) {
    f.writeInt32(count());
    for (auto& s : slides) s->write(f);
    if (count() >= 2) {
        f.writeInt32(current);
        f.writeBool(showAllowed);
        f.writeByte(phaseFlags);
        f.writeTimeSpan(waitTime);
        f.writeDouble(repeatCount);
    }
}

void Tslides::assignTo(Tslides& t) const {
    t.slides.clear();
    for (const auto& s : slides) t.add(s->clone());
    t.current = current;
    t.showAllowed = showAllowed;
    t.phaseFlags = phaseFlags;
    t.waitTime = waitTime;
    t.repeatCount = repeatCount;
}

// ---- TbitImg ------------------------------------------------------------------------------------

TbitImg::TbitImg(TObject* owner) : owner(owner), slides(std::make_unique<Tslides>(this)) { initBox(); }

TbitImg::~TbitImg() = default;

std::unique_ptr<TbitImg> TbitImg::createWithSlide(TObject* owner) {
    auto img = std::make_unique<TbitImg>(owner);
    img->width = img->height = 10 * TvxSysBase::unitsPerMm;
    img->slides->add(std::make_unique<Tslide>());
    return img;
}

void TbitImg::initBox() {
    T2dim::initBox();
    sizeMode = 0;
}

void TbitImg::readPart(TvxFile& f) {
    f.readByte(flags);
    if (flags & 4) f.readString(name);
    f.readFields(left, top, width, height, sizeMode);
    if (sizeMode > 3) sizeMode = 0;
    f.readBool(shown);
    slides->read(f);
}

void TbitImg::writePart(TvxFile& f) const {
    f.writeByte(flags);
    if (flags & 4) f.writeString(name);
    f.writeFields(left, top, width, height, sizeMode);
    f.writeBool(shown);
    slides->write(f);
}

std::unique_ptr<TobjPart> TbitImg::clonePart(TObject* newOwner) const {
    auto c = std::make_unique<TbitImg>(newOwner);
    c->flags = flags;
    c->name = name;
    c->left = left;
    c->top = top;
    c->width = width;
    c->height = height;
    c->sizeMode = sizeMode;
    c->shown = shown;
    slides->assignTo(*c->slides);
    return c;
}

bool TbitImg::loadPictureFile(const std::string& path) {
    if (slides->count() == 0) slides->add(std::make_unique<Tslide>());
    Tslide* slide = currentSlide() ? currentSlide() : slides->firstSlide();
    if (!slide->setFileFromPath(path)) return false;
    setNaturalSize();
    return true;
}

void TbitImg::endForDelete() { releaseFiles(); }

void TbitImg::refreshSize() {
    const bool wasDue = boxChanged != 0;
    const double w = width, h = height;
    boxChanged = 1;
    recalc();
    if (!wasDue && near(w, width) && near(h, height)) return;
    if (auto* item = dynamic_cast<Tbitem*>(owner)) item->imageResized();
}

void TbitImg::suspend() {
    slides->stopShow();
    slides->release();
}

void TbitImg::resume() {
    slides->afterLoad();
    if (effectiveSizeMode() == 2) refreshSize();
}

void TbitImg::noteSlideRemoval(Tslide& slide) {
    std::vector<std::string> files;
    slide.addObjectFiles(files);
    if (files.empty() || !vx || !vx->history) {
        noteSlideChange();
        return;
    }
    vx->history->historyDeleteSlide(&slide, "Change inside Image");
    dialogStepOpened_ = true;
}

void TbitImg::noteSlideAdded(Tslide& slide) {
    std::vector<std::string> files;
    slide.addObjectFiles(files);
    if (files.empty() || !vx || !vx->history) return;
    vx->history->newAddTimeJump("Change inside Image");
    vx->history->historyAddSlideToStep(&slide);
    dialogStepOpened_ = true;
}

void TbitImg::noteSlideChange() {
    auto* holder = dynamic_cast<T2obj*>(owner);
    Tfocus* doc = holder ? dynamic_cast<Tfocus*>(holder->foc()) : nullptr;
    if (!dialogStepOpened_) {
        newHistoryStep("Change inside Image");
        dialogStepOpened_ = true;
    }
    if (doc) doc->markChanged();
}

void TbitImg::releaseFiles() { slides->release(); }

uint8_t TbitImg::effectiveSizeMode() const {
    switch (sizeMode) {
        case 1: return slides->anyNonColor() ? 0 : 1;
        case 2: return slides->hasEditableContent() ? 2 : 3;
        case 3: return 3;
        default: return 0;
    }
}

bool TbitImg::isSizeLocked() const {
    const uint8_t m = effectiveSizeMode();
    return m == 2 || m == 3;
}

bool TbitImg::isDoc() const {
    Tslide* s = currentSlide();
    return s && s->isDocKind();
}

uint8_t TbitImg::resizeStatus() const {
    switch (sizeMode) {
        case 0: return 0;
        case 1: return effectiveSizeMode() == 1 ? 0 : 1;
        case 2: return isDoc() ? 2 : 3;
        default: return 3;
    }
}

double TbitImg::aspect() const {
    if (slides->anyNonColor()) return slides->commonAspect();
    return height > 0 ? width / height : 1;
}

void TbitImg::naturalSize(double& w, double& h) const {
    if (followsAspect())
        slides->boxSize(w, h);
    else {
        w = width;
        h = height;
    }
    if (!(w > 0)) w = unknownSize;
    if (!(h > 0)) h = unknownSize;
}

bool TbitImg::hasNaturalSize() const {
    double w = 0, h = 0;
    naturalSize(w, h);
    return near(w, width) && near(h, height);
}

bool TbitImg::setSize(bool checkMinimum, double w, double h) {
    if (!(w > 0) || !(h > 0)) return false;
    if (checkMinimum && (w < minSide || h < minSide) && !(width < minSide || height < minSide)) return false;
    width = w;
    height = h;
    if (auto* item = dynamic_cast<Tbitem*>(owner)) item->imageResized();
    return true;
}

bool TbitImg::setNaturalSize() {
    double w = 0, h = 0;
    naturalSize(w, h);
    return setSize(true, w, h);
}

void TbitImg::recalc() {
    if (!boxChanged) return;
    if (effectiveSizeMode() == 2) {
        naturalSize(width, height);
    } else {
        slides->applySharedScales();
    }
    if (!(width > 0)) width = unknownSize;
    if (!(height > 0)) height = unknownSize;
    if (followsAspect()) {
        const double a = aspect();
        if (a > 0) height = width / a;
    }
    boxChanged = 0;
}

bool TbitImg::isEmpty() const {
    if (slides->count() == 0) return true;
    if (shown || slides->count() != 1) return false;
    return slides->firstSlide()->isEmpty() || slides->firstSlide()->isDefault();
}

int32_t TbitImg::inplaceEditBlocker() const {
    if (animated()) return 1;
    Tslide* s = currentSlide();
    Tfocus* doc = s ? s->resolveDoc() : nullptr;
    if (!doc) return 2;
    if (doc->inSlideEdit()) return 3;
    if (doc->window(false)) return 4;
    auto* holder = dynamic_cast<T2obj*>(owner);
    if (holder && holder->hasTransform(true)) return 6;
    if (s->symHeight > 0 || s->hasTransform()) return 7;
    if (hasNaturalSize() || effectiveSizeMode() == 2) return slides->allSameScale() ? 0 : 8;
    return 5;
}

bool TbitImg::hitTest(TSL& s) { return hitTest(s, false); }

bool TbitImg::hitTest(TSL& s, bool allowEnter) {
    auto* holder = dynamic_cast<T2obj*>(owner);
    Tslide* slide = currentSlide();
    // Mode 2: the item edits the slide's doc in place and the signal goes on into it. Mode 1:
    // the doc shown by the slide takes the hit when it has an object under the point. Mode 0:
    // the box alone.
    const uint8_t keptForward = s.stateFlag;
    int32_t mode = 0;
    Tfocus* doc = nullptr;
    if (holder && holder->mode == modeInPlaceEdit && slide && (doc = slide->resolveDoc()) &&
        doc->hitsIntoSlideEdit(s)) {
        mode = 2;
    } else {
        s.stateFlag = 0;
        mode = allowEnter && s.kind != 8 ? 1 : 0;
        if (mode == 1) {
            doc = slide ? slide->resolveDoc() : nullptr;
            if (doc && doc->inSlideEdit()) doc = nullptr;
        }
    }
    const TcoP p = s.world;
    if (!(p.x >= left && p.x <= right() && p.y <= top && p.y >= bottom())) {
        s.stateFlag = keptForward;
        return false;
    }
    TcoP docPoint;
    bool answer = true;
    if (mode != 0 && doc && slide->docPointAt(TcoRect{left, top, right(), bottom(), true}, p, docPoint)) {
        TObject* const ownSystem = s.currentContainer();
        TObject* const keptTarget = s.target;
        TObject* const keptContainer = s.container;
        TObject* const keptHitObject = s.hitObject;
        const int32_t keptCodes[3] = {s.hitCode, s.hitCode2, s.hitCode3};
        s.world = docPoint;
        try {
            doc->hitTest(s);
        } catch (...) {
            s.world = p;
            s.stateFlag = keptForward;
            throw;
        }
        s.world = p;
        if (mode == 1) answer = !(s.target == doc->placeholder.get() && doc->objectCount() > 0);
        // What the doc chose stays only when the signal works in that doc.
        if (mode == 1 && doc != ownSystem) {
            s.target = keptTarget;
            s.container = keptContainer;
            s.hitObject = keptHitObject;
            s.hitCode = keptCodes[0];
            s.hitCode2 = keptCodes[1];
            s.hitCode3 = keptCodes[2];
        }
    }
    s.stateFlag = keptForward;
    if (answer && mode != 2) s.hitCode = hitImage;
    return answer;
}

void TbitImg::drawPart(TvxCanvas& canvas) {
    if (width <= 0 || height <= 0) return;
    slides->drawCurrent(canvas, TcoRect{left, top, right(), bottom(), true});
}

void installImageParts() {
    registerPartMaker(TpartKind::image, [](TObject* holder, int32_t) { return std::make_unique<TbitImg>(holder); });
}

namespace {
const bool installed = (installImageParts(), true);
}  // namespace

}  // namespace trevix
