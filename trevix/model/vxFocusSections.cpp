#include "trevix/model/vxFocusSections.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxDocSections.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxAccessCheck.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxUpLinks.h"

namespace trevix::docSections {

namespace {

// Format versions from which the sections hold their newer forms.
constexpr int32_t versionNoteByte = 8;
constexpr int32_t versionFullNote = 21;
constexpr int32_t versionTreeSpacing = 53;
constexpr int32_t versionPageBlock = 48;
constexpr int32_t versionFxLinks = 60;
constexpr int32_t versionTags = 63;
constexpr int32_t versionUpLinkRecords = 81;
constexpr int32_t maxPropertyTags = 256;

uint8_t installationMark() { return vx ? vx->integrationType : 0; }

void readCompact(TvxFile& f, std::u16string& s) {
    TUnicodeCharArray units;
    f.readCompactUnicodeChars(units);
    s = unicodeCharsToWide(units);
}

void writeCompact(TvxFile& f, const std::u16string& s) { f.writeCompactUnicodeChars(wideToUnicodeChars(s)); }

// A tags record: the int32 kind, nothing more for 0, else the record of that kind.
std::unique_ptr<TobjPart> readTagsOrNil(Tfocus& doc, TvxFile& f) {
    int32_t kind = 0;
    f.readInt32(kind);
    if (kind == 0) return nullptr;
    std::unique_ptr<TobjPart> tags = makePartForRead(TpartKind::docTags, &doc, kind);
    tags->readPart(f);
    return tags;
}

void writeTagsOrNil(const TobjPart* tags, TvxFile& f) {
    if (tags)
        tags->writePart(f);  // begins with its kind
    else
        f.writeInt32(0);
}

}  // namespace

// ---- Init -------------------------------------------------------------------------------------

void initAll(Tfocus& doc) {
    doc.accessRecord = std::make_unique<TaccessCheck>();
    // properties
    doc.accessByte = doc.propFlag2 = doc.propFlag3 = doc.checkedOut = false;
    doc.maxUpLinks = 500;
    doc.domainId = 1;
    doc.replacedDocId.clear();
    doc.partialBaseMark = installationMark();
    doc.isSelected = false;
    doc.authorMark.clear();
    doc.allowAnimations = true;
    doc.exportName.clear();
    doc.titleReplacement.clear();
    doc.treeSpacingMode = 0;
    doc.placeholderTarget.clear();
    doc.labelPrefix.clear();
    doc.placeholderTags.reset();
    doc.exportAsPhp = false;
    // keywords and tags
    doc.keywords.clear();
    doc.docTags.reset();
    // note text
    doc.noteKind = 0;
    doc.noteText.clear();
    doc.noteFonts.clear();
    doc.noteRuns.clear();
    doc.noteShowFlags = 0;
    doc.noteWindowPlace = TformPlacement{};
    // view configuration
    doc.viewCfg = std::make_unique<TvxViewCfg>();
    // page setup
    doc.initPage();
    doc.extentWidth = doc.extentHeight = 0;
    doc.emptySpaceRight = doc.emptySpaceBottom = 0;
    doc.hasUserCoords = false;
    doc.pageSetupDone = true;
    doc.coordSystem.reset();
    doc.ports.clear();
    doc.portPoints.clear();
    doc.paintNesting = 0;
    // up-links
    doc.upLinks.clear();
    // fx links
    doc.fxFlags = 0;
    doc.fxLinks = std::make_unique<TfxLinks>();
    doc.fxLinks->owner = &doc;
    doc.fxLinks->ownerIsDoc = true;
    doc.fxByte = 0;
    // title
    std::unique_ptr<TobjPart> title = makePart(TpartKind::quantity, &doc);
    doc.title.reset(dynamic_cast<TtextPart*>(title.get()));
    if (doc.title) title.release();
    // position-marker defaults
    doc.markerPresent = 0;
    doc.markerText.clear();
    doc.markerFont = std::make_unique<TvxFont>();
    doc.markerMode = 2;
}

void initNewPlain(Tfocus& doc) {
    // A new doc starts from the initial values, the system's view defaults and 1 mm of empty
    // space right and below.
    initAll(doc);
    if (vx && vx->defaultViewCfg) vx->defaultViewCfg->copyTo(*doc.viewCfg);
    doc.emptySpaceRight = doc.emptySpaceBottom = Tvx::unitsPerMm;
}

// ---- Properties -------------------------------------------------------------------------------

void readProperties(Tfocus& doc, TvxFile& f) {
    for (int32_t n = 0; n < maxPropertyTags; ++n) {
        uint8_t tag = 0;
        f.readByte(tag);
        switch (tag) {
            case 0: return;
            case 1: f.readBool(doc.accessByte); break;
            case 2: f.readBool(doc.propFlag2); break;
            case 3: f.readBool(doc.propFlag3); break;
            case 4: f.readBool(doc.checkedOut); break;
            case 5: f.readInt32(doc.maxUpLinks); break;
            case 6:
                f.readInt32(doc.domainId);
                doc.replacedDocId.clear();
                if (doc.domainId == replacedDomainId) f.readString(doc.replacedDocId);
                break;
            case 7:
                f.readByte(doc.partialBaseMark);
                if (installationMark() != 1) doc.partialBaseMark = 0;
                break;
            case 8: f.readBool(doc.isSelected); break;
            case 9: f.readString(doc.authorMark); break;
            case 10: f.readBool(doc.allowAnimations); break;
            case 11: f.readString(doc.exportName); break;
            case 12: readCompact(f, doc.titleReplacement); break;
            case 13:
                f.readByte(doc.treeSpacingMode);
                if (f.version < versionTreeSpacing) doc.treeSpacingMode = 0;
                break;
            case 14: readCompact(f, doc.placeholderTarget); break;
            case 15: {
                int32_t length = 0;
                f.readInt32(length);
                if (length > 0) {
                    requireBytes(f, length);
                    f.skip(length);
                }
                break;
            }
            case 16: readCompact(f, doc.labelPrefix); break;
            case 17: doc.placeholderTags = readTagsOrNil(doc, f); break;
            case 18: doc.exportAsPhp = true; break;
            default: break;  // tags without payload
        }
    }
}

void writeProperties(Tfocus& doc, TvxFile& f) {
    f.writeByte(1);
    f.writeBool(doc.accessByte);
    f.writeByte(2);
    f.writeBool(doc.propFlag2);
    f.writeByte(3);
    f.writeBool(doc.propFlag3);
    f.writeByte(4);
    f.writeBool(doc.checkedOut);
    f.writeByte(5);
    f.writeInt32(doc.maxUpLinks);
    f.writeByte(6);
    f.writeInt32(doc.domainId);
    if (doc.domainId == replacedDomainId) f.writeString(doc.replacedDocId);
    f.writeByte(7);
    f.writeByte(doc.partialBaseMark);
    f.writeByte(8);
    f.writeBool(doc.isSelected);
    f.writeByte(9);
    f.writeString(doc.authorMark);
    f.writeByte(10);
    f.writeBool(doc.allowAnimations);
    if (!doc.exportName.empty()) {
        f.writeByte(11);
        f.writeString(doc.exportName);
    }
    if (doc.exportAsPhp) f.writeByte(18);
    if (!doc.labelPrefix.empty()) {
        f.writeByte(16);
        writeCompact(f, doc.labelPrefix);
    }
    if (!doc.titleReplacement.empty()) {
        f.writeByte(12);
        writeCompact(f, doc.titleReplacement);
    }
    if (doc.editMode == 2 && !doc.placeholderTarget.empty()) {
        f.writeByte(14);
        writeCompact(f, doc.placeholderTarget);
    }
    if (doc.editMode == 2 && doc.placeholderTags && doc.placeholderTags->isKept()) {
        f.writeByte(17);
        doc.placeholderTags->writePart(f);
    }
    f.writeByte(13);
    f.writeByte(doc.treeSpacingMode);
    f.writeByte(0);
}

void copyProperties(const Tfocus& doc, Tfocus& target) {
    target.accessByte = doc.accessByte;
    target.propFlag2 = doc.propFlag2;
    target.propFlag3 = doc.propFlag3;
    target.checkedOut = doc.checkedOut;
    target.maxUpLinks = doc.maxUpLinks;
    target.domainId = doc.domainId;
    target.allowAnimations = doc.allowAnimations;
    target.exportName = doc.exportName;
    target.titleReplacement = doc.titleReplacement;
    target.treeSpacingMode = doc.treeSpacingMode;
    target.placeholderTarget = doc.placeholderTarget;
    target.labelPrefix = doc.labelPrefix;
    target.placeholderTags = clonePartOrNil(doc.placeholderTags.get(), &target);
    target.exportAsPhp = doc.exportAsPhp;
    target.partialBaseMark = installationMark();
    target.isSelected = false;
    target.authorMark.clear();
}

// ---- Keywords and tags ------------------------------------------------------------------------

void readKeywordsAndTags(Tfocus& doc, TvxFile& f) {
    doc.keywords.readFrom(f);
    doc.docTags.reset();
    if (f.version >= versionTags) doc.docTags = readTagsOrNil(doc, f);
}

void writeKeywordsAndTags(Tfocus& doc, TvxFile& f) {
    doc.keywords.writeTo(f);
    writeTagsOrNil(doc.docTags.get(), f);
}

// ---- Note text --------------------------------------------------------------------------------

void readNote(Tfocus& doc, TvxFile& f) {
    if (f.version < versionNoteByte) return;
    uint8_t present = 0;
    f.readByte(present);
    if (present == 0) return;
    f.readByte(doc.noteKind);
    doc.noteText.clear();
    f.readMemStream(doc.noteText);
    if (f.version < versionFullNote) return;
    doc.noteFonts.clear();
    doc.noteRuns.clear();
    if (doc.noteKind == 1) {
        uint8_t zeroByte = 0;
        uint16_t zeroWord = 0;
        uint16_t fontCount = 0;
        f.readFields(zeroByte, zeroWord, fontCount);
        requireBytes(f, fontCount);
        for (uint16_t i = 0; i < fontCount; ++i) {
            auto font = std::make_unique<TvxFont>();
            font->read(f);
            doc.noteFonts.push_back(std::move(font));
        }
        int32_t runCount = 0;
        f.readInt32(runCount);
        // A run record takes 11 bytes.
        if (runCount > 0) requireBytes(f, int64_t{runCount} * 11);
        for (int32_t i = 0; i < runCount; ++i) {
            uint8_t classByte = 0;
            f.readByte(classByte);
            // A run of an unknown class is read as the run before it was.
            std::unique_ptr<TdocSection> run = TdocSection::createOfClass(classByte);
            if (!run && !doc.noteRuns.empty()) run = doc.noteRuns.back()->clone();
            if (!run) throw TvxException(unknownClassIdText);
            run->read(f);
            doc.noteRuns.push_back(std::move(run));
        }
    }
    f.readByte(doc.noteShowFlags);
    f.readSingleRectRec(doc.noteWindowPlace);
}

void writeNote(Tfocus& doc, TvxFile& f) {
    if (doc.noteText.size() == 0) {
        f.writeByte(0);
        return;
    }
    f.writeByte(1);
    f.writeByte(doc.noteKind);
    f.writeMemStream(&doc.noteText);
    if (doc.noteKind == 1) {
        f.writeByte(0);
        f.writeWord(0);
        f.writeWord(static_cast<uint16_t>(doc.noteFonts.size()));
        for (const auto& font : doc.noteFonts) font->write(f);
        f.writeInt32(static_cast<int32_t>(doc.noteRuns.size()));
        for (const auto& run : doc.noteRuns) run->write(f);  // begins with its class byte
    }
    f.writeByte(doc.noteShowFlags);
    f.writeSingleRectRec(doc.noteWindowPlace);
}

void copyNote(const Tfocus& doc, Tfocus& target) {
    target.noteKind = doc.noteKind;
    target.noteText.clear();
    if (doc.noteText.byteCount() > 0) target.noteText.write(doc.noteText.memory(), doc.noteText.byteCount());
    target.noteText.setPosition(0);
    target.noteFonts.clear();
    for (const auto& font : doc.noteFonts) target.noteFonts.push_back(font->clone());
    target.noteRuns.clear();
    for (const auto& run : doc.noteRuns) target.noteRuns.push_back(run->clone());
    target.noteShowFlags = doc.noteShowFlags;
    target.noteWindowPlace = doc.noteWindowPlace;
}

// ---- View configuration -----------------------------------------------------------------------

void readViewCfg(Tfocus& doc, TvxFile& f) { doc.viewCfg->read(f); }

void writeViewCfg(Tfocus& doc, TvxFile& f) { doc.viewCfg->write(f); }

// ---- Page setup -------------------------------------------------------------------------------

namespace {

TpageRectSource pageRectOf(Tfocus& doc) {
    return [&doc] { return doc.pageRect(); };
}

// Files of version 48 and later store the system's kind byte; older ones a byte that is dropped
// before a Cartesian system.
void readCoords(Tfocus& doc, TvxFile& f, bool kindStored) {
    if (kindStored) {
        doc.coordSystem = Tcs::readCs(f, pageRectOf(doc));
        return;
    }
    uint8_t dropped = 0;
    f.readByte(dropped);
    doc.coordSystem = std::make_unique<TcartCs>(pageRectOf(doc));
    doc.coordSystem->read(f);
}

}  // namespace

void readPageSetup(Tfocus& doc, TvxFile& f) {
    doc.coordSystem.reset();
    doc.ports.clear();
    bool coords = false;
    if (f.version >= versionPageBlock) {
        f.readBool(doc.hasUserCoords);
        f.readBool(doc.pageSetupDone);
        uint8_t withPorts = 0;
        bool dropped = false;
        f.readFields(withPorts, doc.pageWidth, doc.pageHeight, doc.autoSize);
        f.readBool(dropped);
        f.readFields(doc.minPageWidth, doc.minPageHeight, doc.extentWidth, doc.extentHeight, doc.emptySpaceRight,
                     doc.emptySpaceBottom);
        f.readBool(coords);
        if (coords) readCoords(doc, f, true);
        if (withPorts == 1) {
            uint8_t droppedByte = 0;
            f.readByte(droppedByte);
            f.readPinVectorArray(doc.ports);
        }
    } else {
        f.readFields(doc.minPageWidth, doc.minPageHeight);
        doc.pageWidth = doc.minPageWidth;
        doc.pageHeight = doc.minPageHeight;
        f.readFields(doc.extentWidth, doc.extentHeight, doc.emptySpaceRight, doc.emptySpaceBottom);
        f.readBool(coords);
        if (coords) readCoords(doc, f, false);
    }
}

void writePageSetup(Tfocus& doc, TvxFile& f) {
    f.writeBool(doc.hasUserCoords);
    f.writeBool(true);
    f.writeByte(doc.ports.empty() ? 0 : 1);
    f.writeDouble(doc.pageWidth);
    f.writeDouble(doc.pageHeight);
    f.writeByte(doc.autoSize);
    f.writeBool(false);
    f.writeFields(doc.minPageWidth, doc.minPageHeight, doc.extentWidth, doc.extentHeight, doc.emptySpaceRight,
                  doc.emptySpaceBottom);
    f.writeBool(doc.coordSystem != nullptr);
    if (doc.coordSystem) doc.coordSystem->write(f);  // begins with its kind byte
    if (!doc.ports.empty()) {
        f.writeByte(0);
        f.writePinVectorArray(doc.ports);
    }
}

void copyPageSetup(const Tfocus& doc, Tfocus& target) {
    target.hasUserCoords = doc.hasUserCoords;
    target.pageSetupDone = doc.pageSetupDone;
    target.minPageWidth = doc.minPageWidth;
    target.minPageHeight = doc.minPageHeight;
    target.pageWidth = doc.pageWidth;
    target.pageHeight = doc.pageHeight;
    target.autoSize = doc.autoSize;
    target.extentWidth = doc.extentWidth;
    target.extentHeight = doc.extentHeight;
    target.emptySpaceRight = doc.emptySpaceRight;
    target.emptySpaceBottom = doc.emptySpaceBottom;
    target.coordSystem.reset();
    if (doc.coordSystem) {
        target.coordSystem = doc.coordSystem->clone();
        target.coordSystem->pageRectSource = pageRectOf(target);
    }
    target.ports = doc.ports;
}

// ---- Up-links ---------------------------------------------------------------------------------

void readUpLinks(Tfocus& doc, TvxFile& f) {
    doc.upLinks.clear();
    int32_t n = 0;
    if (f.version >= versionUpLinkRecords) {
        uint8_t dropped = 0;
        f.readFields(dropped, n);
        // A record takes at least its class byte, length byte, pin and tag.
        if (n > 0) requireBytes(f, int64_t{n} * 4);
        for (int32_t i = 0; i < n; ++i) {
            auto link = std::make_unique<TupLink>();
            link->read(f);
            doc.upLinks.push_back(std::move(link));
        }
    } else {
        f.readInt32(n);
        if (n > 0) requireBytes(f, int64_t{n} * 4);
        for (int32_t i = 0; i < n; ++i) {
            auto link = std::make_unique<TupLink>();
            f.readString(link->docId);
            doc.upLinks.push_back(std::move(link));
        }
    }
}

void writeUpLinks(Tfocus& doc, TvxFile& f) {
    f.writeByte(0);
    f.writeInt32(static_cast<int32_t>(doc.upLinks.size()));
    for (const auto& link : doc.upLinks) link->write(f);
}

// ---- Fx links ---------------------------------------------------------------------------------

void readFxLinks(Tfocus& doc, TvxFile& f) {
    if (f.version < versionFxLinks) return;
    f.readByte(doc.fxFlags);
    doc.fxLinks->read(f);
    if (doc.fxFlags & 1) f.readByte(doc.fxByte);
}

void writeFxLinks(Tfocus& doc, TvxFile& f) {
    f.writeByte(doc.fxFlags);
    doc.fxLinks->write(f);
    if (doc.fxFlags & 1) f.writeByte(doc.fxByte);
}

// ---- Title ------------------------------------------------------------------------------------

void readTitle(Tfocus& doc, TvxFile& f) {
    std::unique_ptr<TobjPart> part = makePartForRead(TpartKind::quantity, &doc);
    auto* text = dynamic_cast<TtextPart*>(part.get());
    if (!text) throw TvxException(unknownClassIdText);
    part.release();
    doc.title.reset(text);
    doc.title->readPart(f);
}

void writeTitle(Tfocus& doc, TvxFile& f) {
    if (!doc.title) throw TvxException(unknownClassIdText);
    doc.title->writePart(f);
}

// ---- Position-marker defaults -----------------------------------------------------------------

void readMarkerDefaults(Tfocus& doc, TvxFile& f) {
    f.readByte(doc.markerPresent);
    if (doc.markerPresent != 0) {
        f.readString(doc.markerText);
        doc.markerFont->read(f);
    }
    f.readByte(doc.markerMode);
}

void writeMarkerDefaults(Tfocus& doc, TvxFile& f) {
    f.writeByte(doc.markerPresent);
    if (doc.markerPresent != 0) {
        f.writeString(doc.markerText);
        doc.markerFont->write(f);
    }
    f.writeByte(doc.markerMode);
}

void copyMarkerDefaults(const Tfocus& doc, Tfocus& target) {
    target.markerPresent = doc.markerPresent;
    target.markerText = doc.markerText;
    target.markerFont = doc.markerFont->clone();
    target.markerMode = doc.markerMode;
}

}  // namespace trevix::docSections
