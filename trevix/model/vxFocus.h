// Tfocus: the doc. An object container with its own identity, a file in the document library
// and a set of sections (properties, keywords and tags, note text, view configuration, page
// setup, up-links, fx links, title, position-marker defaults), each with its init, initNew,
// read, write, copy and done steps, called in one fixed order.
//
// The doc file <id>.fc: a first part (magic 2746, format version, the offset of the second part,
// the access byte, the doc id record, the first-part sections and the objects) and a second part
// (access record, properties, keywords and tags, title, up-links) that holds everything the
// documents index needs, so that a partial load can read it without the objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxUpLinks.h"

namespace trevix {

class TaccessCheck;
class T2AT;
class TcoList;
class TStream;
class TwinDib;
class TnoteEditor;
class TfocView;
class TfocWindow;
class ThtmlWriterServices;
class TusedFiles;
class TSL;
class TdocSection;
class TvxViewCfg;
class Tcs;
class TprintGrid;
class TfocDimer;
class TvxFont;
class TobjPart;
class TtextPart;
class Tfocus;

// Owners are followed at most this far: a loop of owners is damage, not a deep doc.
inline constexpr int32_t maxOwnerDepth = 64;

class TusedFiles;

// The object whose doc a doc is (a note, a slide, an action). The document library's owner of
// embedded docs is a plain object: its docs are embedded but have no such role.
class TdocOwner {
public:
    enum class Role : uint8_t { note, slide, action };
    virtual ~TdocOwner() = default;
    virtual Role docRole() const = 0;
    // A slide of kind 4 or an action of kind 2 keeps the doc inside its own record: saving the
    // doc writes nothing. A slide of kind 3 and an action of kind 1 keep a file of their own.
    virtual bool storesDocInside() const = 0;
    // A note writes its doc into its memory stream.
    virtual void saveDocInside(Tfocus& doc) = 0;
    // The doc that holds the owner object.
    virtual Tfocus* hostDoc() const = 0;
    // A slide: the item that shows it as its picture; nullptr for other owners.
    virtual T2obj* pictureItem() const { return nullptr; }
    // The container of the owner object: a doc, or another container such as the object
    // clipboard; nullptr for none.
    virtual TCSystem* hostContainer() const;
    // A slide: its doc, edited inside the picture item, changed its extent.
    virtual void slideDocResized() {}
    // A slide: a point of the host doc in the coordinates of the doc shown in the picture; false
    // where the doc is not shown or the point cannot be mapped.
    virtual bool hostPointToDoc(const TcoP& hostPoint, TcoP& docPoint) {
        (void)hostPoint;
        (void)docPoint;
        return false;
    }
};

// What a placeholder doc opens its target with: the desktop's opener for files and
// addresses, the file explorer for the folder, the "Resource" dialog of a doc without target,
// and the current window's N-line dialog.
struct TdocLaunchers {
    std::function<bool(const std::u16string& target)> open;
    std::function<bool(const std::u16string& target)> explore;
    std::function<void(Tfocus& doc)> resourceDialog;
    std::function<void(const std::string& path)> openNLine;
};
TdocLaunchers& docLaunchers();

// What writes a doc as an HTML page (Tfocus::exportHtml); the converters install it.
using TdocHtmlExporter = std::function<void(Tfocus& doc, const std::string& path)>;
TdocHtmlExporter& docHtmlExporter();

// The documents index as a doc sees its row (standalone docs only); the library holds it.
class TfocRowsFile;

inline constexpr uint16_t docMagic = 2746;
inline constexpr int32_t docFormatVersion = 84;
inline constexpr const char* objectsDamagedText = "Damaged data: the doc's objects do not end where its second part begins";
inline constexpr int32_t helpDomainId = 2000000001;
inline constexpr int32_t replacedDomainId = 2000000002;

class Tfocus : public TCSystem {
public:
    // The container, no slide in edit, version 0, not new; the header (empty id, edit mode 1,
    // index row -1) and the init step of every section.
    explicit Tfocus(TObject* owner = nullptr);
    // The done step of every section, then the container's lists and the mouse frame.
    ~Tfocus() override;

    // ---- container operations the doc answers
    std::string filePath() const override;
    bool isStandalone() const override { return owner == nullptr; }
    bool isReadOnly() const override;
    void readObjects(TvxFile& f) override;
    void writeObjects(TvxFile& f) override;
    void copyObjects(TCSystem& other) override;
    void hitTest(TSL& signal) override;

    // ---- set-up
    // Turns a created doc into a new one: a new id when it has none, the initNew step of every
    // section (an up-link to originId when given; the title given or "New Doc"), and the doc
    // enters the open-doc cache.
    void initNew(std::unique_ptr<TtextPart> title, const std::string& originId);
    // A new doc for the owner that takes over this doc's settings and objects.
    std::unique_ptr<Tfocus> createSubDoc(TObject* newOwner);
    void copySettings(Tfocus& target);
    void clearContents();

    // ---- load and save
    // Full load; false when the file cannot be opened or read (no exception leaves it).
    bool load(const std::string& path);
    // Header and second part only; a file without a second part is read in full.
    bool loadPartial(const std::string& path);
    void readFrom(TvxFile& f);
    void readObjectsUpToSecondPart(TvxFile& f);
    // Reads a whole doc from a memory stream (the stream is not freed).
    void readFromStream(TMemoryStream& stream);
    // Writes the doc where it belongs: a standalone or embedded doc into its file (which is
    // replaced whole, never left half-written), a note doc into its note, a partially loaded
    // doc by savePartial; a new empty doc not at all. False when the file could not be written.
    bool save();
    void writeTo(TvxFile& f);
    // Empties the stream, then writes the whole doc when it holds anything.
    void saveToStream(TMemoryStream& stream);
    // Rewrites the header and the second part (the objects stay as they are in the file).
    bool savePartial();
    bool saveWithLayers();
    void saveUpwards();
    // A new doc's file, created empty when it does not exist yet.
    void materializeFile();
    bool isNewAndEmpty() const;
    // Adds the embedded docs ("<id>.fc") and image leaves that the doc's objects use.
    void collectUsedFiles(TusedFiles& set) const;
    // The doc has up-links or holds anything worth a file.
    bool hasUpLinksOrContent() const { return !upLinks.empty() || accessFlag(); }
    bool isNewerThanProgram() const { return version > docFormatVersion; }
    bool isOlderFormat() const { return version > 0 && version < docFormatVersion; }
    bool readHeader(TvxFile& f);
    void writeHeader(TvxFile& f);
    // The first part up to and including the doc id record; false for a file newer than the
    // program (nothing more is read then).
    bool readFileHeader(TvxFile& f);
    // Whether the doc holds anything worth a file.
    bool accessFlag() const;
    bool hasObjectsBeyondSelfLink() const;
    void checkFileName();
    std::string fileName() const { return id + ".fc"; }

    // ---- documents-index row
    // Before the doc file is written: the row it will name, its own or the slot a new row takes.
    void prepareRow();
    // After: the index row of the doc, updated or added.
    void registerRow();
    void unregisterRow();
    void touchRow();

    // ---- state
    void setHeld(bool b);
    bool inUse() const;
    bool isNoteDoc() const;
    bool inSlideEdit() const { return slideInEdit != nullptr; }
    // Hands the signal to the picture item of the slide whose doc is being edited.
    bool forwardToSlideHost(TSL& signal);
    // The item that shows the slide in edit as its picture; nullptr when none.
    T2obj* slidePictureItem() const;
    // The pointer of a view that shows an outer doc is outside this doc, which is edited in place
    // and holds the object in charge: the doc's dimension object becomes the hit object (its
    // handles tested at the point mapped into the doc) and, off its handles, the pointer is on
    // the frame around the doc (hit code 596). False, and the signal as it was, when the doc is
    // not edited in place or shows no dimension object.
    bool hitFromOuterDoc(TSL& signal);
    Tfocus* rootDoc();
    // Lets the object store its focus in the view configuration and marks the doc changed.
    void recordViewState(Tdim* obj);
    uint32_t viewFlags() const;
    // The doc is marked changed by edits (the history marks the docs of a step).
    void markChanged() { changed = 1; }

    // ---- properties
    void setDomain(int32_t id);
    bool trySetDomain(int32_t id);
    bool isHelpDoc() const { return domainId == helpDomainId; }
    bool isLockedHelpDoc() const { return isHelpDoc() && authorMark == "0"; }
    bool canChangeHelp() const;
    void setAllowAnimations(bool b);
    std::string exportBaseName() const { return exportName.empty() ? id : exportName; }
    std::string htmlFileName(const std::string& folder) const;
    // The doc as an HTML page at path, with its note page beside it; nothing without the
    // converters.
    void exportHtml(const std::string& path);
    std::string svgFileName(const std::string& folder) const;
    // The name an export's save dialog proposes, without extension: the export name, else the
    // doc's label with what a file name cannot hold turned into "_", else the id.
    std::string suggestedExportName() const;
    void setManualLabel(const std::u16string& prefix, const std::u16string& replacement);
    bool hasManualLabel() const { return !labelPrefix.empty() || !titleReplacement.empty(); }
    std::u16string docLabel() const;
    void setTreeSpacingMode(uint8_t m);
    double treeSpacingFactor() const { return treeSpacingMode == 1 ? 1.0 : 0.6; }
    static double baseTreeSpacing();
    bool hasKeywords() const { return keywords.count() > 0; }
    bool hasSearchableInfo() const;
    // The tags of a placeholder doc are its placeholder tags.
    TobjPart* tagsInUse() const;
    // An up-link to the doc with this id becomes the most recent one: a repetition of the most
    // recent one counts as a repeated visit, an older one moved to the end counts a visit, a
    // new one is added and the list trimmed to its maximum. The link; nullptr when the id is
    // empty or the doc's own, or when the new link did not survive the trimming.
    TupLink* addUpLink(const std::string& docId);
    // Down to maxUpLinks, oldest first: unpinned links, then (below 9) links pinned beyond the
    // maximum, then any.
    void trimUpLinks();
    bool upLinksOverLimit() const;
    void lockAccess();
    void unlockAccess();
    bool hasReadOnlyMark() const;

    // ---- owners, in-place slide edit, placeholder targets (vxFocusOwners.cpp)
    bool hasOwner() const { return owner != nullptr; }
    bool isSlideDoc() const;
    bool isActionDoc() const;
    // A slide or action doc with a file of its own (slide kind 3, action kind 1).
    bool isFileSlideDoc() const;
    bool isInlineSlideDoc() const;
    bool savesToOwnFile() const;
    bool noteDocHoldsContent() const { return isNoteDoc() && accessFlag(); }
    bool fileSlideDocHoldsContent() const { return isFileSlideDoc() && accessFlag(); }
    // The doc that holds the object whose note or slide this doc is; nullptr for none.
    Tfocus* ownerHostDoc() const;
    // The outermost doc: the standalone doc up the chain of hosts, or this doc without a host.
    TCSystem* topOwner();
    // Starts (with the slide) or ends the edit of this doc inside the item that shows it.
    void setSlideEdit(bool on, TObject* slide);
    Tfocus* slideEditHostDoc() const;
    // In slide edit and painted at this moment as the picture of that slide.
    bool isPaintedBySlideInEdit() const { return inSlideEdit() && paintingSlide == slideInEdit; }
    bool hitsIntoSlideEdit(const TSL& signal) const;
    // Ends the slide edit from the doc's side; the item takes the signal when one is given.
    void leaveSlideEdit(TSL* signal);
    // -1 not a placeholder, 0 the same target, 1 stored (and the doc saved).
    int32_t setPlaceholderTarget(const std::u16string& target);
    std::u16string placeholderTargetText() const { return editMode == 2 ? placeholderTarget : std::u16string(); }
    struct TplaceholderResult {
        std::u16string target;
        uint8_t opened = 0;
    };
    // Opens what the placeholder stands for: an N-line file in the current window's N-line
    // dialog, anything else through the link launcher.
    TplaceholderResult openPlaceholderTarget();
    std::u16string showPlaceholderTargetFolder();
    bool targetIsNLineFile() const;
    bool nLineTargetExists() const;
    bool isAccessLocked() const { return hasReadOnlyMark(); }
    // Takes copies of the objects of a slide's doc whose used rectangle is shown with its
    // top-left corner at the point; the objects keep their places relative to that corner.
    void unpackSlide(Tfocus& slideDoc, const TcoP& at);

    // ---- page, coordinates, ports and pictures (vxFocusPage.cpp)
    // The canvas is never larger than 1000 m either way.
    static constexpr double maxCanvasSize = TvxSysBase::unitsPerM * 1000;
    // The extent from the objects of the main layer, then the canvas; nothing while the layer
    // is frozen.
    void updateExtent() override;
    // With auto-size on, a side whose minimum the objects pass grows in steps of 0.2 m with at
    // least 0.08 m beyond them.
    void recalcCanvas();
    void setCanvasSize(double w, double h);
    void setMinSize(double w, double h);
    void setMinSizeMetres(double w, double h);
    // The bounds of the background item and of the objects of the main layer; a zero rectangle
    // at the origin when there are none.
    TcoRect objectsBounds() const;
    TcoRect objectsBoundsWithMargins(double left, double top, double right, double bottom) const;
    // Moves all objects so that the bounds grown by the margins begin at the origin; the grown
    // bounds as they were before the move.
    TcoRect fitObjectsToMargins(double left, double top, double right, double bottom);
    void moveAllObjects(double dx, double dy);
    // Page width and height.
    TcoP pageSize() const { return {pageWidth, pageHeight}; }
    // The objects' extent and the empty space kept beside them, within the canvas.
    double usedWidth() const;
    double usedHeight() const;
    TcoRect usedRect() const;
    // User coordinates: axes of kind 1 (left to right) and 2 (bottom to top).
    bool hasAxis(uint8_t kind) const;
    void ensureAxis(uint8_t kind);
    void removeAxis(uint8_t kind);
    void dropEmptyCoords();
    // The axes follow the page from its old size (width, height) to the current one.
    void rescaleCoords(const TcoP& oldSize);
    // Measurements shown to the user: metres with y from the origin (negative below it), and
    // centimetre texts with the given decimals.
    TcoP pointMetres(const TcoP& p) const;
    void pointCmTexts(const TcoP& p, int32_t digits, std::string& x, std::string& y) const;
    static double distanceMetres(const TcoP& p1, const TcoP& p2);
    static std::string distanceCmText(const TcoP& p1, const TcoP& p2, int32_t digits);
    // The roundest point in steps of 0.01 mm inside the box of that size around the centre.
    static TcoP snapInBox(const TcoP& centre, const TcoP& size);
    // The doc's primary ports placed in a rectangle (with the local transform of what shows the
    // doc there, none for the identity); false when the doc has no ports.
    bool portPointsIn(const TcoRect& rect, const T2AT* local, TcoPointArray& points);
    bool portPointNear(const TcoRect& rect, const T2AT* local, TcoP& point, double distance, double x, double y);
    void drawPortMarks(const TcoRect& rect, double size);
    void restorePortMarks(const TcoRect& rect, double size);
    // What an object offers for a side of the used rectangle: the normalised positions of its
    // connection points there.
    using TsidePointsOffer = std::function<void(T2obj& obj, uint8_t side, const TcoRect& used, TcoList& list)>;
    // The sorted positions of the objects' connection points on a side (0 left, 1 top, 2
    // right, 3 bottom); false when there are none.
    bool portCandidates(uint8_t side, TcoList& list, const TsidePointsOffer& offer);
    // Paints the background and the objects into the current canvas, in the doc's coordinates
    // (the device matrix, when given, placed before them).
    void paintInto(const TcoRect& visible, const TM33* device = nullptr);
    // The rectangle as a 32-bit picture pixelWidth wide, on white; nullptr when it cannot be
    // made.
    std::unique_ptr<TwinDib> renderBitmap(const TcoRect& rect, int32_t pixelWidth);
    // The picture in a raster format of the picture writer.
    bool savePictureTo(const TcoRect& rect, TStream& stream, int32_t pixelWidth, int32_t format);
    // 0 saved, 1 the file cannot be created, 2 no picture could be made (the file stays empty).
    int32_t savePictureFile(const TcoRect& rect, const std::string& path, int32_t pixelWidth, int32_t format);
    // The picture as an enhanced metafile holding it, its frame the rectangle's size.
    bool saveEmfTo(const TcoRect& rect, TStream& stream, int32_t pixelWidth);
    // The doc as an SVG file through the system object's SVG writer, in the writer's settings
    // (zoom, margins, styles); nothing when the file cannot be created.
    void exportSvgFile(const std::string& fileName);

    // ---- note text (vxFocusNote.cpp)
    bool noteIsEmpty() const;
    // The text is given upper-cased; the note's characters are upper-cased for the test.
    bool noteContains(const std::u16string& text) const;
    bool keywordsContain(const std::u16string& text) const;
    // The documents search: keywords, the note and the objects' own tests.
    bool containsText(const std::u16string& text) const;
    void noteToEditor(TnoteEditor& editor) const;
    void noteFromEditor(const TnoteEditor& editor);
    // Font 0 is the system's default font name at 10 pt; font n a copy of the n-th stored font
    // under that name.
    std::unique_ptr<TvxFont> noteFont(int32_t n) const;
    std::unique_ptr<TvxFont> noteHtmlFont(int32_t n, const ThtmlWriterServices& writer) const;
    void writeNoteHtmlBody(TvxFile& f, ThtmlWriterServices& writer) const;
    // The note text's characters, paragraphs separated by CR LF.
    std::u16string noteTextChars() const;
    // A whole HTML page of the note; nothing when the file cannot be created.
    void saveNoteHtml(const std::string& path) const;
    void storeNoteWindowPlace(const TformPlacement& place) { noteWindowPlace = place; }
    bool hasNoteWindowPlace() const;

    // ---- doc operations for views, links and objects (vxFocusViews.cpp)
    TdocView* docView(bool any) const override;
    TdocWindow* window(bool any) const override;
    // The view that shows the doc: in the current window first, then in the others from the
    // last to the first.
    TfocView* findView(bool flag) const;
    TfocView* focViewIn(TfocWindow& window, bool flag) const;
    // The doc-open result word: code 2 in slide edit, 1 when the window shows it already, 0 when
    // shown now; 3 when the window's doc could not be saved and stays in the window.
    uint16_t showInView(TfocWindow& window);
    void showInNoteView(TfocWindow& window);
    void leaveView();
    // Before the program ends or the doc leaves its window for another: the edit in the window
    // showing the doc ends (what was typed, in the doc, its note window or an object's note
    // pane, goes into the doc) and the doc is saved; false when its file could not be written.
    bool saveBeforeEnd();
    void leaveNoteView(TMemoryStream* stream);
    TfocWindow* targetWindow(TfocWindow* window) const;
    void updateCaption(TfocWindow& window) const;
    void syncReadOnlyFlag();
    void updateView();
    void setFocusLid(int32_t lid);
    void restoreFocus(TSL& signal);
    void endSlideEdit();
    void setViewTransform(const TM33& matrix, const TvxViewCfg& record);
    void resetVisibleRect() { visibleRect = usedRect(); }
    // Hit mode 3 main layer and marks, 2 main layer, 1 marks, 0 none; whether marks exist.
    bool updateHitMode();
    void notifyViewAttach(bool attach);
    void notifyViewDetach(TSL* signal);
    void sendIdleTick();
    T2obj* findObjectByKey(uint8_t keyKind, const std::u16string& text, int32_t classIdWanted) const;
    void linkSearch(TObject& search);
    void removeUpLink(const std::string& docId);
    TupLink* lastUpLink() const { return upLinks.empty() ? nullptr : upLinks.back().get(); }
    TupLink* findUpLink(const std::string& docId, int32_t& index) const;
    // Every up-link takes its label again; in a home base those without label whose doc cannot
    // be found go.
    void checkUpLinks();
    void setTitle(std::unique_ptr<TtextPart> newTitle);
    void setTitleText(const std::u16string& text);
    std::u16string titleStart(int32_t n) const;
    // Every link of this doc and of its objects' note docs that points to the doc forgets it.
    void clearLinksTo(const std::string& docId);
    // The dimension object over the used rectangle: made when missing and its lines shown, or
    // taken away (vxFocDimer.cpp).
    void showDimer(bool on);
    // While the doc is painted as the picture of the slide in edit: its lines are shown.
    bool dimerShown() const;
    // The lines in their own colours, or greyed.
    void highlightDimer(bool on);
    int32_t hitMode = 0;

    // ---- the doc's own fields (the container's owner, file and id serve as the doc's)
    uint8_t isNew = 0;
    std::string originDocId;
    uint8_t changed = 0;
    uint8_t held = 0;
    uint8_t partial = 0;
    int32_t secondPartOffset = -1;
    int32_t version = 0;
    std::string loadedPath;
    uint8_t svgExportBusy = 0;
    uint8_t linkCheckBusy = 0;
    int32_t indexRow = -1;
    uint8_t editMode = 1;  // 1 a normal doc, 2 a placeholder that opens a stored target
    std::unique_ptr<TaccessCheck> accessRecord;

    // properties
    bool accessByte = false;
    bool propFlag2 = false;
    bool propFlag3 = false;
    bool checkedOut = false;
    int32_t maxUpLinks = 500;
    int32_t domainId = 1;
    std::string replacedDocId;
    uint8_t partialBaseMark = 0;
    bool isSelected = false;
    std::string authorMark;
    bool allowAnimations = true;
    std::string exportName;
    std::u16string titleReplacement;
    uint8_t treeSpacingMode = 0;
    std::u16string placeholderTarget;
    std::u16string labelPrefix;
    std::unique_ptr<TobjPart> placeholderTags;
    bool exportAsPhp = false;
    // keywords and tags
    TwaList keywords;
    std::unique_ptr<TobjPart> docTags;
    // note text
    uint8_t noteKind = 0;
    TMemoryStream noteText;  // UTF-16LE, paragraphs separated by CR LF
    std::vector<std::unique_ptr<TvxFont>> noteFonts;
    std::vector<std::unique_ptr<TdocSection>> noteRuns;
    uint8_t noteShowFlags = 0;
    TformPlacement noteWindowPlace{};
    // view configuration
    std::unique_ptr<TvxViewCfg> viewCfg;
    // page setup
    bool hasUserCoords = false;
    bool pageSetupDone = true;
    std::unique_ptr<Tcs> coordSystem;
    tpinVectorArray ports;
    TcoPointArray portPoints;
    // up-links, oldest first
    TupLinks upLinks;
    // fx links
    uint8_t fxFlags = 0;
    std::unique_ptr<TfxLinks> fxLinks;
    uint8_t fxByte = 0;
    // title
    std::unique_ptr<TtextPart> title;
    // position-marker defaults
    uint8_t markerPresent = 0;
    std::string markerText;
    std::unique_ptr<TvxFont> markerFont;
    uint8_t markerMode = 2;  // 2: the doc imposes nothing on its objects

    TObject* slideInEdit = nullptr;
    // The grid of printer pages over the doc, made with it; the dimension object, made on use.
    std::unique_ptr<TprintGrid> printGrid;
    std::unique_ptr<TfocDimer> docDimer;

private:
    friend class TdocSections;
    void initHeader();
    void initNewHeader();
    bool loadFile(const std::string& path, bool secondPartOnly);
    void readPartially(TvxFile& f);
    void readSecondPart(TvxFile& f);
    void writeSecondPart(TvxFile& f);
    void convertLegacy();
    bool isActionTemplateOnly() const;
    TdocOwner* docOwner() const;
};

}  // namespace trevix
