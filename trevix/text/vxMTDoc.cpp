// The formula of a formula run: its forms, its stream, its picture and its editing.
#include "trevix/text/vxMTDoc.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <exception>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxFocus.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxMTThread.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

TformulaHooks& formulaHooks() {
    static TformulaHooks hooks;
    return hooks;
}

TformulaSettings& formulaSettings() {
    static TformulaSettings settings;
    return settings;
}

namespace {

// The most bytes native editor data may expand to.
constexpr uLong formulaInflateLimit = 64u << 20;

// Deflates all of the bytes; false when zlib fails.
bool deflateFormulaBytes(const std::string& in, std::string& out) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string buffer(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(buffer.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    buffer.resize(size);
    out = std::move(buffer);
    return true;
}

// Inflates a whole zlib stream; false for damaged, truncated or oversized data (out untouched).
bool inflateFormulaBytes(const std::string& in, std::string& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::string result;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        result.append(chunk, sizeof chunk - z.avail_out);
        if (result.size() > formulaInflateLimit) rc = Z_MEM_ERROR;
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;  // ended early
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    out = std::move(result);
    return true;
}

double systemDefaultFontSize() { return defaultTextFont().size > 0 ? defaultTextFont().size : 10.0; }

}  // namespace

double baselineRatioFromMetafile(const std::string& bits, int32_t himetricHeight) {
    static const std::string tag = "MathType";
    const size_t at = bits.find(tag);
    if (at == std::string::npos || at <= 4 || himetricHeight <= 0) return -1;
    const size_t w = at + tag.size();
    if (w + 2 > bits.size()) return -1;
    const uint16_t word = static_cast<uint16_t>(static_cast<uint8_t>(bits[w]) | (static_cast<uint8_t>(bits[w + 1]) << 8));
    const double points = word * 0.0625;
    return points * 2540.0 / 72.0 / himetricHeight;
}

// ---- Server data ---------------------------------------------------------------------------------

TMTServerData::TMTServerData() {
    if (formulaHooks().makePicture) picture = formulaHooks().makePicture();
    if (picture) picture->setKeepBitmap(true);
}

TMTServerData::~TMTServerData() = default;

// ---- TMTDoc --------------------------------------------------------------------------------------

TMTDoc::TMTDoc(TMTCatt* run) : run(run) {
    initBox();
    makePicture();
    if (picture) picture->setScale(defaultScale(0));
}

TMTDoc::~TMTDoc() {
    // A worker still deriving MathML for this formula works on its own copy; it must not hand
    // its result to a formula that is gone.
    if (TMTThread* worker = TMTThread::instance()) worker->forgetJob(this);
}

void TMTDoc::makePicture() {
    if (formulaHooks().makePicture) picture = formulaHooks().makePicture();
    if (picture) picture->setKeepBitmap(true);
}

void TMTDoc::initBox() {
    T2dim::initBox();
    baselineRatio = -1;
}

void TMTDoc::readBox(TvxFile& f) {
    if (f.version >= versionFormulaFlags) f.readSingle(baselineRatio);
}

void TMTDoc::writeBox(TvxFile& f) { f.writeSingle(baselineRatio); }

void TMTDoc::copyBox(const T2dim& other) {
    T2dim::copyBox(other);
    if (auto* o = dynamic_cast<const TMTDoc*>(&other)) baselineRatio = o->baselineRatio;
}

void TMTDoc::u_read(TvxFile& f) {
    // Everything is read into a fresh formula first, so a damaged record leaves this one whole.
    TMTDoc in(run);
    uint8_t readFlags = 0;
    if (f.version >= versionFormulaFlags) f.readByte(readFlags);
    in.readBox(f);
    f.readString(in.oleData);
    f.readByte(in.oleEncoding);
    f.readString(in.mathML);
    if (readFlags & 1) {
        f.readString(in.linearText);
        f.readByte(in.kind);
    }
    if (in.picture) in.picture->u_read(f);
    if (readFlags & 2) {
        uint8_t b = 0;
        f.readByte(b);
        in.mathFlag = b & 1;
        in.mathFlag2 = (b >> 1) & 1;
    }
    if (in.picture && !(in.picture->scale() > 0)) in.picture->setScale(defaultScale(0));
    flags = readFlags;
    baselineRatio = in.baselineRatio;
    oleData = std::move(in.oleData);
    oleEncoding = in.oleEncoding;
    mathML = std::move(in.mathML);
    linearText = std::move(in.linearText);
    kind = in.kind;
    picture = std::move(in.picture);
    mathFlag = in.mathFlag;
    mathFlag2 = in.mathFlag2;
    dirty = true;
}

void TMTDoc::u_write(TvxFile& f) {
    flags = static_cast<uint8_t>((kind != 0 ? 1 : 0) | ((mathFlag || mathFlag2) ? 2 : 0));
    f.writeByte(flags);
    writeBox(f);
    compressOleData();
    f.writeString(oleData);
    f.writeByte(oleEncoding);
    if (kind == 2 && formulaSettings().dropKind2MathML)
        f.writeString(std::string());
    else
        f.writeString(mathML);
    if (flags & 1) {
        f.writeString(linearText);
        f.writeByte(kind);
    }
    if (picture) picture->u_write(f);
    if (flags & 2) f.writeByte(static_cast<uint8_t>((mathFlag ? 1 : 0) | (mathFlag2 ? 2 : 0)));
}

void TMTDoc::copyTo(TMTDoc& target) const {
    target.copyBox(*this);
    target.oleData = oleData;
    target.oleEncoding = oleEncoding;
    target.mathML = mathML;
    target.linearText = linearText;
    target.kind = kind;
    if (picture) {
        if (!target.picture) target.picture = picture->clonePicture();
        else target.picture->assignFrom(*picture);
    }
    target.mathFlag = mathFlag;
    target.mathFlag2 = mathFlag2;
    target.placeholder = placeholder;
    target.dirty = true;
}

std::unique_ptr<TMTDoc> TMTDoc::clone(TMTCatt* newRun) const {
    auto c = std::make_unique<TMTDoc>(newRun);
    copyTo(*c);
    return c;
}

bool TMTDoc::expandedOleData(std::string& out) const {
    if (oleEncoding == 0) {
        out = oleData;
        return true;
    }
    if (oleData.empty()) {
        out.clear();
        return true;
    }
    return inflateFormulaBytes(oleData, out);
}

bool TMTDoc::equals(const TMTDoc& a, const TMTDoc& b) {
    if (a.baselineRatio != b.baselineRatio) return false;
    if (a.oleEncoding != b.oleEncoding || a.oleEncoding != 0) {
        std::string ea;
        std::string eb;
        if (!a.expandedOleData(ea) || !b.expandedOleData(eb)) {
            if (a.oleData != b.oleData || a.oleEncoding != b.oleEncoding) return false;
        } else if (ea != eb) {
            return false;
        }
    } else if (a.oleData != b.oleData) {
        return false;
    }
    if (a.mathML != b.mathML || a.linearText != b.linearText || a.kind != b.kind) return false;
    if ((a.picture == nullptr) != (b.picture == nullptr)) return false;
    if (a.picture && !a.picture->sameAs(*b.picture)) return false;
    return a.mathFlag == b.mathFlag && a.mathFlag2 == b.mathFlag2;
}

std::u16string TMTDoc::mathMLText() const {
    if (mathML.empty()) return {};
    return mathMLOf(mathML.data(), static_cast<int64_t>(mathML.size()));
}

bool TMTDoc::expandOleData() {
    if (oleEncoding == 1) {
        std::string plain;
        if (!expandedOleData(plain)) return false;  // damaged data stay as they are
        oleData = std::move(plain);
        oleEncoding = 0;
    }
    return oleEncoding == 0;
}

void TMTDoc::compressOleData() {
    if (oleData.empty()) {
        oleEncoding = 1;
        return;
    }
    if (oleEncoding != 0) return;
    std::string packed;
    if (!deflateFormulaBytes(oleData, packed)) return;  // kept plain, written with encoding 0
    oleData = std::move(packed);
    oleEncoding = 1;
}

bool TMTDoc::deriveOleData() {
    if (!oleDataEmpty() || !formulaHooks().mathMLToOleData) return false;
    if (!hasMathML() && !ensureMathML()) return false;
    std::string data;
    if (!formulaHooks().mathMLToOleData(mathML, data) || data.size() <= formulaOleDataMinimum) return false;
    oleData = std::move(data);
    oleEncoding = 0;
    return true;
}

bool TMTDoc::canDeriveMathML() const {
    const bool oleServices = formulaHooks().oleDataToMathML || (vx && vx->equationServers().equationDataToMathML);
    return (!oleDataEmpty() && oleServices) || (!linearText.empty() && kind == 2 && formulaHooks().linearToMathML);
}

bool TMTDoc::deriveMathML() {
    mathML.clear();
    std::string result;
    bool got = false;
    if (!oleDataEmpty()) {
        std::string plain;
        if (expandedOleData(plain)) {
            if (formulaHooks().oleDataToMathML) {
                got = formulaHooks().oleDataToMathML(plain, result);
            } else if (vx && vx->equationServers().equationDataToMathML) {
                TMemoryStream data;
                data.writeBuffer(plain.data(), static_cast<int64_t>(plain.size()));
                got = vx->equationServers().equationDataToMathML(data, result);
            }
        }
    }
    if (!got && !linearText.empty() && formulaHooks().linearToMathML)
        got = formulaHooks().linearToMathML(linearText, kind, result);
    if (!got || result.empty() || result.size() >= formulaMathMLLimit) return false;
    mathML = std::move(result);
    return true;
}

bool TMTDoc::ensureMathML() {
    if (hasMathML() && !formulaSettings().rederiveMathML) return true;
    if (!canDeriveMathML()) return hasMathML();
    std::string aside = std::move(mathML);
    mathML.clear();
    bool derived = false;
    if (TvxCB::rendering && !oleDataEmpty()) {
        TMTThread& worker = TMTThread::ensureInstance();
        std::string plain;
        if (worker.isIdle() && expandedOleData(plain)) {
            TvxCB::equationStartedInRender = true;
            worker.runFor(*this, TMTThread::runWaitMs);
            derived = true;
        }
    } else {
        deriveMathML();
        derived = true;
    }
    (void)derived;
    if (mathML.empty()) mathML = std::move(aside);
    return hasMathML();
}

void TMTDoc::loadFromInfo(const TMTInfo& info) {
    baselineRatio = -1;
    if (!info.oleData.empty()) {
        oleData = info.oleData;
        oleEncoding = 0;
    } else {
        mathML.clear();
        if (info.textStream && info.textStream->byteCount() > 0)
            mathML.assign(reinterpret_cast<const char*>(info.textStream->memory()),
                          static_cast<size_t>(info.textStream->byteCount()));
        if (auto* r = dynamic_cast<TMTDoc*>(info.formula.get())) baselineRatio = r->baselineRatio;
    }
    linearText = info.sourceText;
    kind = info.sourceFlag;
    placeholder = 0;
    if (picture && info.hasPicture && picture->loadMetafileBytes(info.picture)) {
        const int32_t refKind = oleData.empty() ? 2 : 1;
        picture->setScale(defaultScale(refKind));
    } else {
        setPlaceholderPicture();
    }
    invalidate();
}

void TMTDoc::takePictureFrom(const TformulaPicture& itemPicture, double itemHeight) {
    if (!picture) return;
    picture->assignFrom(itemPicture);
    picture->setPictureHeight(itemHeight);
    placeholder = 0;
    invalidate();
}

double TMTDoc::baselineRatioValue() {
    if (baselineRatio < 0 && picture && !picture->isUnusable())
        baselineRatio = static_cast<float>(baselineRatioFromMetafile(picture->metafileBytes(), picture->himetricHeight()));
    return baselineRatio < 0 ? 0 : baselineRatio;
}

double TMTDoc::defaultScale(int32_t kind) {
    const double reference = vx ? vx->formulaSize(kind) : 0;
    return reference > 0 ? systemDefaultFontSize() / reference : 1.0;
}

void TMTDoc::setPlaceholderPicture() {
    if (!picture) return;
    picture->setKeepBitmap(false);
    const std::string path = (vx ? vx->programDir() : std::string()) + "defMath.emf";
    if (!picture->loadFromFile(path)) formulaSettings().failedResources |= 1;
    placeholder = 1;
    picture->setPictureHeight(systemDefaultFontSize() / defaultScale(0));
    invalidate();
}

void TMTDoc::invalidate() {
    dirty = true;
    if (run) run->touch();
}

void TMTDoc::recalc() {
    if (!dirty) return;
    if (picture) {
        picture->recalc();
        width = picture->width;
        height = picture->height;
    }
    dirty = false;
}

double TMTDoc::aspect() const { return picture ? picture->aspect() : 1.0; }

double TMTDoc::widthToSizeRatio() {
    recalc();
    if (!picture || picture->isUnusable() || picture->height <= 0) return 1.0;
    return picture->width / picture->height;
}

void TMTDoc::draw(TvxCanvas& canvas, const TcoRect& rect) {
    left = rect.left;
    top = rect.top;
    if (picture) picture->drawIn(canvas, rect);
}

TCSystem* TMTDoc::foc() const {
    if (!run || !run->line || !run->line->host) return nullptr;
    return run->line->host->foc();
}

Tfocus* TMTDoc::u_nextCFoc() { return dynamic_cast<Tfocus*>(foc()); }

bool TMTDoc::hitTest(TSL& signal) {
    if (!containsPoint(signal.local.x, signal.local.y)) return false;
    signal.hitCode = 446;
    if (mode != modeFormulaIdle) signal.target = this;
    return true;
}

// ---- editing ------------------------------------------------------------------------------------

void TMTDoc::u_actOnSignal(TSL& s) {
    signal = &s;
    if (mode == modeFormulaEditing) {
        if (s.hitCode == 307 || s.kind == TSL::kindReleaseFocus) {
            endEdit(true);
            return;
        }
        if (s.pointerAction == 1) {
            setMode(modeFormulaEditorClosing);
            finishAfterEditor();  // no outside editor window is ever open here
        }
    } else if (mode == modeFormulaDataTaken) {
        finishAfterEditor();
    }
}

bool TMTDoc::openEditor() {
    // No outside equation editor is registered on this system.
    const bool derived = deriveOleData();
    if (!derived && (hasMathML() || !linearText.empty())) return false;
    if (derived) {
        oleData.clear();
        oleEncoding = 0;
    }
    formulaSettings().lastEquationMessage =
        "No appropriate Equation Editor (MathType or MS Equation Editor) available";
    if (vx && vx->preferredFormulaEditor == 1) vx->preferredFormulaEditor = 0;
    return false;
}

void TMTDoc::edit(TSL& s) {
    const bool preferOutside = vx && vx->preferredFormulaEditor == 1;
    if (preferOutside || (!oleDataEmpty() && !hasMathML() && linearText.empty() && !ensureMathML())) openEditor();
    signal = &s;
    setMode(modeFormulaEditing);
    s.target = this;
    if (!formulaHooks().editInMathTextDialog) return;
    ensureMathML();
    const bool oleOnly = !hasMathML() && linearText.empty() && !oleDataEmpty();
    bool changed = false;
    TMTInfo result;
    if (formulaHooks().editInMathTextDialog(*this, oleOnly, changed, result) && changed) {
        const double oldScale = picture && !picture->isUnusable() ? picture->scale() : -1;
        loadFromInfo(result);
        if (oldScale > 0 && picture) {
            picture->setScale(oldScale);
            invalidate();
        }
    }
}

void TMTDoc::endEdit(bool changed) {
    dirty = true;
    setMode(modeFormulaEnding);
    setMode(modeFormulaIdle);
    if (run && run->line && run->line->host) run->line->host->endEditOnRelease(changed);
}

void TMTDoc::finishAfterEditor() {
    if (signal) {
        signal->pointerAction = 7;
        signal->hitCode = 448;
    }
    setMode(modeFormulaIdle);
    dirty = true;
    if (run && run->line && run->line->host) run->line->host->endEditOnRelease(signal && signal->kind == TSL::kindReleaseFocus);
}

std::unique_ptr<TMTServerData> TMTDoc::fetchEditorData() { return nullptr; }

void TMTDoc::takeEditorData(std::unique_ptr<TObject> data) {
    auto* server = dynamic_cast<TMTServerData*>(data.get());
    if (!server) return;
    if (mode == modeFormulaEditorClosing && !linearText.empty()) {
        setMode(modeFormulaAsking);
        const bool ok = formulaHooks().confirm && formulaHooks().confirm("Change formula?");
        setMode(modeFormulaDataTaken);
        if (!ok) return;
    }
    baselineRatio = -1;
    oleData = server->data;
    oleEncoding = 0;
    mathML.clear();
    linearText.clear();
    kind = 0;
    if (server->hasPicture && server->picture && !server->picture->isUnusable() && picture) {
        picture->assignFrom(*server->picture);
        invalidate();
    }
    refreshView();
}

// ---- export -------------------------------------------------------------------------------------

bool TMTDoc::pictureToPixels(int32_t w, std::vector<Tcolor32>& pixels, int32_t& h) const {
    if (!picture || picture->isUnusable() || w <= 0) return false;
    const double a = picture->aspect();
    if (!(a > 0) || !std::isfinite(a)) return false;
    const double rows = std::round(w / a);
    // A picture larger than a screen page is not made for an export.
    constexpr int32_t maxSide = 8192;
    if (w > maxSide || !(rows >= 1) || rows > maxSide) return false;
    h = static_cast<int32_t>(rows);
    return picture->renderPixels(w, h, pixels);
}

bool writeSvgPicture(TvxFile& f, TsvgWriterServices& writer, const TcoRect& box, const Tcolor32* pixels,
                     int32_t width, int32_t height, int32_t format) {
    TexportFiles* files = writer.exportFiles();
    const TdocPictureWriter save = docPictureWriter();
    if (!files || !save || !pixels || width <= 0 || height <= 0 || !files->createFilesFolder()) return false;
    std::string name;
    files->uniqueFileName(newUniqueId(), "png", name);
    try {
        TFileStream file(files->filesFolderPath() + name, fmCreate);
        if (!save(pixels, width, height, format, file)) return false;
    } catch (const std::exception&) {
        return false;
    }
    TcoRect out;
    writer.mapRectOut(box, out);
    const double top = std::min(out.top, out.bottom);
    const double bottom = std::max(out.top, out.bottom);
    const std::string image = writer.imageElement(TcoRect{out.left, top, out.right, bottom, true}, name, true);
    // On a page whose y axis points up the picture is turned over about its middle to stand
    // upright; the writer's own mapping may turn the axis already.
    const std::string upright = TsvgShapes(writer).uprightGroup(box);
    f.writeNewLineText(upright.empty() ? image : upright + image + "</g>");
    return true;
}

void TMTDoc::exportSvg(TvxFile& f, TsvgWriterServices& writer, const TcoRect& box) const {
    // The formula's picture as shapes and text where the writer converts pictures, else as a
    // picture file.
    if (picture && !picture->isUnusable() && TsvgShapes(writer).writeMetafile(f, box, picture->metafileBytes())) return;
    TcoRect out;
    writer.mapRectOut(box, out);
    std::vector<Tcolor32> pixels;
    int32_t h = 0;
    const int32_t w = static_cast<int32_t>(std::lround(std::fabs(out.right - out.left)));
    if (pictureToPixels(w, pixels, h))
        writeSvgPicture(f, writer, box, pixels.data(), w, h, ThtmlWriterServices::formatPng);
}

void TMTDoc::exportTo(TcDoc& doc) {
    const int32_t setting = formulaSettings().exportSetting;
    auto writeMathML = [&]() {
        if (!ensureMathML()) return false;
        // the intermediate doc keeps a formula as a picture whose alternative text is its MathML
        doc.addPicture(mathMLText());
        return true;
    };
    auto writeObject = [&]() {
        if (oleDataEmpty()) return false;
        std::string plain;
        if (!expandedOleData(plain)) return false;
        doc.addPicture(u"Equation");
        return true;
    };
    if (setting == 0) {
        if (!writeMathML()) writeObject();
    } else if (setting == 1) {
        if (!writeObject()) writeMathML();
    }
}

}  // namespace trevix
