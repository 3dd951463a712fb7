// The image of an item: a box that shows one slide of a list. A slide is a colour, a standard
// symbol, a picture file kept in the image-leaf folder (a BMP with its gzip copy), a doc kept in
// the embedded-docs folder, a doc stored inside the slide's record, or a library doc shown by
// its id.
//
// Records: the image writes its flags byte, the export name (flag bit 2), the box with the size
// mode, the shown flag and the slide list; the list its count, the slides and, from two slides
// on, the slide-show settings; a slide its kind, its content, the size part, its optional fields
// and its duration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class TvxCanvas;
class TpfOverrides;
class TStream;
class Tslides;
class TshowNextSlideAction;
class TbitImg;
class Tbitem;
class TusedFiles;
class TMetafile;
struct TpictureData;

enum TslideKind : uint8_t { skColor = 0, skSymbol = 1, skFile = 2, skEmbDoc = 3, skInnerDoc = 4, skLibDoc = 5 };

class Tslide;

// The standard symbol library lives above the shapes: it lends symbol slides its size, drawing
// and SVG through these, installed at start-up. Without them symbol slides have no size and draw
// nothing.
struct TslideSymbolHooks {
    // The symbol's own width and height in doc units (0 for an id without a procedure), with the
    // slide's point-X scale as its stretch.
    void (*size)(const Tslide& slide, double& w, double& h) = nullptr;
    // Draws the symbol's box (widened by the slide's extras) onto target in the slide's style.
    void (*draw)(const Tslide& slide, TvxCanvas& canvas, const TcoRect& target) = nullptr;
    // Writes the symbol's SVG elements in the slide's style, its box mapped onto target.
    void (*svg)(const Tslide& slide, TvxFile& f, const TcoRect& target) = nullptr;
    // The symbol's pen factor (1 when it has none), pen choice and stretchability.
    void (*traits)(int32_t id, float& penFactor, bool& penChoice, bool& stretchable) = nullptr;
};
TslideSymbolHooks& slideSymbolHooks();

// The SVG pictures of file slides are read and drawn by the SVG subsystem above the shapes,
// through these, installed at start-up. Without them an SVG slide shows its alternative bitmap
// or a placeholder.
struct TslideSvgHooks {
    // The document of an SVG file, ready for TvxCanvas::drawSvgImage; none when it cannot be read.
    std::unique_ptr<TObject> (*load)(const std::string& path) = nullptr;
    // The seconds the document's last drawing on the screen took.
    double (*lastSeconds)(TObject& document) = nullptr;
    // The colour that "currentColor" stands for in the document's next drawing.
    void (*setCurrentColor)(TObject& document, Tcolor32 colour) = nullptr;
};
TslideSvgHooks& slideSvgHooks();

// What editing a slide needs of the windows above the shapes, installed at start-up.
struct TslideEditHooks {
    // Lets the user's program edit the file; command is the program for the file's kind and
    // comes back as the user left it. 1 when the edited file is to be taken back.
    std::function<int(std::string& command, const std::string& filePath)> editPictureFile;
    // Waits (asking the user) until the file can be read; false when the user gives up.
    std::function<bool(const std::string& filePath)> waitUntilReadable;
    // An information message box.
    std::function<void(const std::string& text)> showInformation;
    // Edits a doc in the slide-doc editor, a doc window shown modally; false when none opened.
    std::function<bool(Tfocus& doc)> editDocInWindow;
    // The image dialog on the slide's list: a symbol slide's editor.
    std::function<void(Tslide& slide)> editSlideList;
};
TslideEditHooks& slideEditHooks();

class Tslide : public TObject, public TdocOwner, public TvxModelItem {
public:
    static constexpr Tcolor32 defaultColor = 0xFFBDB76B;

    explicit Tslide(Tslides* owner = nullptr);
    ~Tslide() override;

    void read(TvxFile& f);
    void write(TvxFile& f);
    // A free-standing deep copy: files get new names, an inner doc is copied.
    std::unique_ptr<Tslide> clone() const;

    // ---- content
    bool isEmpty() const;
    bool isDefault() const { return kind == skColor && color == defaultColor; }
    bool isDocKind() const { return kind == skEmbDoc || kind == skInnerDoc || kind == skLibDoc; }
    bool isEmbeddedDoc() const { return kind == skEmbDoc || kind == skInnerDoc; }
    // Back to the default colour slide; files and owned docs are deleted.
    void reset();
    // Takes a picture file in (any format the picture readers know), stored as a BMP in the
    // image-leaf folder; false when it cannot be read or stored.
    bool setFileFromPath(const std::string& path);
    // A new empty doc stored inside the slide.
    void newInnerDoc();
    // A new inner doc made of the shapes, texts and pictures of an SVG file, scaled by the
    // multiplier. When the file cannot be read the slide keeps an empty inner doc, and the
    // reader's message comes back.
    bool importSvgShapes(const std::string& file, double multiplier, std::string& message);
    // A link to a library doc by its id (or the base name of its path).
    void setLibDoc(const std::string& pathOrId);
    // The slide becomes an inner-doc slide with a copy of the library doc (by path or id); false,
    // leaving the default slide, when that doc cannot be had.
    bool setInnerDocCopyOf(const std::string& pathOrId);
    // Stores the content as a new library doc: a picture as a doc of that title with one item
    // showing a copy of it, a doc as a copy of itself with the title as a text item. False when
    // nothing was stored (other kinds, a doc or file that cannot be had or written).
    bool exportToLibDoc(const std::u16string& title);
    // The slide's doc, loaded from the library or the embedded-docs folder when needed.
    Tfocus* resolveDoc();
    bool hasDoc() { return resolveDoc() != nullptr; }
    // The files the slide keeps beside its doc: a picture's gzip leaf, an embedded doc's file, and
    // the files that the slide's own doc uses in turn. A linked library doc is a doc of its own.
    void collectUsedFiles(TusedFiles& set);
    // The same names for the doc history.
    void addObjectFiles(std::vector<std::string>& names) const override;
    bool hasTransform() const { return angle != 0 || mirror != 0; }
    // The eight rotation choices: none, 90, 180, 270 degrees, then the same mirrored left to
    // right. An unknown choice counts as none; an angle or mirror outside them reads as 0.
    void setRotation(int32_t choice);
    int32_t rotationChoice() const;

    // ---- symbol and scale settings
    // Id 0 leaves the shared-scale group and clears the extras.
    void setSharedScaleId(uint16_t id);
    void setSymHeight(double h);
    // Makes the slide show standard symbol id (a negative id is ignored), 8 mm high, with the
    // pen scale of the symbol's pen factor and no stretch it cannot take.
    void setSymbol(int32_t id);
    void setSymbolColors(Tcolor32 c0, Tcolor32 c1);
    bool symbolColors(Tcolor32& c0, Tcolor32& c1) const;
    void setPenScale(float scale);
    // 1 without an override of the pen scale.
    float penScale() const;
    bool hasPenScale() const;
    void clearPenScale();
    // The slide's own pens can be scaled with the image: an SVG picture or a doc.
    bool takesImagePens() const { return (kind == skFile && isSvg()) || isDocKind(); }
    void setPointXScale(double x);
    double pointXScale() const;
    bool isQuarterTurn() const;
    // The doc's background is transparent (also without a doc).
    bool docBackgroundTransparent();
    // ---- picture files: file 0 is the picture ("bmp", "emf" or "svg"), file 1 the alternative
    // bitmap of an SVG picture. Each is kept as a gzip copy beside an optional plain copy.
    std::string filePath(int32_t index = 0) const;
    std::string gzPath(int32_t index = 0) const;
    // The plain copy exists (made from the gzip copy when needed).
    bool ensureFile(int32_t index = 0);
    // The gzip copy exists (made from the plain copy when needed).
    bool ensureGz(int32_t index = 0);
    bool isBmp() const { return fileExt() == "bmp"; }
    bool isEmf() const { return fileExt() == "emf"; }
    bool isSvg() const { return fileExt() == "svg"; }
    bool hasAltPicture() const;
    bool altPictureHidden() const { return (fileFlags & 2) != 0; }
    void setAltPictureHidden(bool hidden);
    // Takes a raster file in as the alternative picture of an SVG slide, shown or hidden.
    bool setAltPicture(const std::string& path, bool show);
    void deleteAltPicture();
    // Copies the SVG file of an SVG slide to path.
    bool copySvgTo(const std::string& path);
    // The picture as a file in folder for an outside editor: an "emf" or "svg" file as it is
    // stored, a bitmap as "<id>.png" when it uses its alpha, else "<id>.bmp". False (and an
    // empty path) when nothing was written.
    bool exportPictureFile(const std::string& folder, std::string& outPath);
    // Edits the content: a picture file in the user's editor for its kind (taken back as new
    // content with its own history steps when the editor says so), a library doc in its window.
    // False when nothing was opened; a library doc that is not there says so.
    bool edit();
    // The slide's doc saved as a file of the embedded docs (a new doc when it has none), and
    // back into the slide record; the host doc is saved after either.
    void toEmbDoc();
    void toInnerDoc();
    // Pictures bigger than this are not read.
    static constexpr int64_t maxSvgBytes = 100000000;
    // An SVG picture whose last drawing took this long is not drawn again: a placeholder says so.
    static constexpr double svgWaitSeconds = 10.0;

    // ---- size
    void naturalSize(double& w, double& h);
    double width();
    double height();
    double aspect();

    // ---- drawing
    void draw(TvxCanvas& canvas, const TcoRect& rect);
    void drawFitted(TvxCanvas& canvas, const TcoRect& rect);
    // The point of the slide's doc that drawFitted puts at world inside target; false without a
    // doc.
    bool docPointAt(const TcoRect& target, const TcoP& world, TcoP& docPoint);
    // The largest rectangle of the slide's aspect inside rect, centred.
    TcoRect fittedRect(const TcoRect& rect);
    // The slide's SVG elements over rect, turned and mirrored as the slide is: a colour as a
    // rectangle, a symbol and a doc as their own elements mapped onto rect. A doc that is being
    // written already is skipped, which ends docs that show each other. False for a picture file,
    // which goes to the export's files instead, and for a doc that cannot be found.
    bool svgOut(TvxFile& f, const TcoRect& rect);
    void releaseContent();
    void completeLoad();

    // ---- pictures of the slide (exports)
    // The picture file's name without extension, and its extension in lower case; empty for
    // other kinds.
    std::string fileBaseName() const;
    std::string fileExt() const;
    // A bitmap file, or an SVG file shown through its alternative bitmap.
    bool isBitmapSlide() const { return kind == skFile && (isBmp() || (isSvg() && hasAltPicture() && !altPictureHidden())); }
    // The picture's own width in pixels: a bitmap's (its height when turned a quarter), else the
    // image's width in screen pixels, 300 outside an image.
    int32_t pixelWidth();
    // Width over height of the picture: a bitmap's pixels (1 for an empty side), else aspect.
    double pixelAspect();
    // The CSS transform of the slide's turn and mirroring; empty without either.
    std::string cssTransform() const;
    // The slide drawn on white into pixelWidth pixels and the height of its aspect, opaque; a
    // bitmap of that width as it is. Upright draws it without its turn and mirroring. False
    // for a width of no picture or one beyond the picture limits.
    bool renderPixels(int32_t pixelWidth, bool upright, TpictureData& picture);
    // The picture in a raster format (codes of TvxPixWriter); false when nothing was written.
    bool renderToStream(TStream& stream, int32_t format, int32_t pixelWidth, bool upright);
    // The slide as a picture file at the width, its format from the path's extension (bmp, png,
    // jpg or gif; a bitmap that uses its alpha keeps it); false when nothing was written.
    bool saveAsPicture(const std::string& path, int32_t pixelWidth);

    // ---- the clipboard
    // Puts a copy of the slide on the object clipboard (slides) and offers its picture to other
    // programs: SVG, EMF, PNG and DIBV5 (a bitmap with alpha) as they are, and always a DIB.
    void copyToClipboard();
    // The data of one offered format (0: all of them), placed on the clipboard.
    void renderClipboardFormat(uint32_t format);
    // A new slide from the clipboard: the program's own slides or items with an image, else a
    // picture (SVG, DIB or metafile) of another program; nullptr when there is none or it cannot
    // be taken in.
    static std::unique_ptr<Tslide> pasteSlide();
    // A new file slide of a picture's bytes in the format of the extension ("bmp", "png", "emf",
    // "svg" ...); nullptr when they cannot be taken in.
    static std::unique_ptr<Tslide> fromPictureBytes(const std::string& bytes, const std::string& ext);
    static bool canPasteSlide();

    // ---- the doc's owner
    Role docRole() const override { return Role::slide; }
    bool storesDocInside() const override { return kind == skInnerDoc; }
    void saveDocInside(Tfocus&) override {}
    Tfocus* hostDoc() const override;
    T2obj* pictureItem() const override;
    void slideDocResized() override;
    // Through the picture's box on its item (the item upright).
    bool hostPointToDoc(const TcoP& hostPoint, TcoP& docPoint) override;
    TbitImg* image() const;

    // ---- fields, in their order
    Tslides* owner = nullptr;
    uint8_t kind = skColor;
    uint8_t holdCount = 0;
    uint8_t changedFlag = 1;
    uint16_t sharedScaleId = 0;
    double extraWidth = 0;
    double extraHeight = 0;
    double lastWidth = 0;
    double lastHeight = 0;
    int32_t contentVersion = 0;
    Tcolor32 color = defaultColor;
    bool hasSymbol = false;
    uint16_t symbolWord = 0;
    int32_t symbolId = 0;
    std::string fileName;
    uint8_t fileFlags = 0;
    double fileWidth = -1;
    double fileHeight = -1;
    std::string docId;
    std::unique_ptr<Tfocus> ownDoc;  // kinds 3 and 4
    Tfocus* libDoc = nullptr;  // kind 5: the library's open doc
    double symHeight = -1;
    double angle = 0;
    uint8_t mirror = 0;
    uint8_t reservedByte = 255;
    std::unique_ptr<TpfOverrides> overrides;
    long double duration = 1.0L;
    // Seconds from the start of a show's cycle to the end of this slide (set when a show starts).
    long double endTime = 0;

private:
    void measureFile();
    bool loadBitmap();
    bool loadMetafile();
    bool drawFile(TvxCanvas& canvas, const TcoRect& rect);
    bool drawSvgFile(TvxCanvas& canvas, const TcoRect& rect);
    void freePictures();
    void deleteFiles();
    void copyFilesTo(Tslide& target) const;
    void disposeContent();
    void copyContentTo(Tslide& target) const;
    // A colour or doc slide's doc edited in the slide-doc editor; a doc left empty gives the
    // slide back (a colour slide its colour).
    bool editOwnDoc();

    std::unique_ptr<TpictureData> picture_;  // the loaded bitmap of a file slide
    std::unique_ptr<TMetafile> metafile_;  // the loaded metafile of an "emf" slide
    std::unique_ptr<TObject> svgDocument_;  // the loaded document of an "svg" slide
    bool measuring_ = false;  // the doc's extent is being measured for the natural size
};

class Tslides : public TObject, public TvxModelItem {
public:
    explicit Tslides(TbitImg* owner = nullptr);
    ~Tslides() override;

    void read(TvxFile& f);
    void write(TvxFile& f);
    void assignTo(Tslides& target) const;

    int32_t count() const { return int32_t(slides.size()); }
    Tslide* slide(int32_t i) const { return slides[size_t(i)].get(); }
    void add(std::unique_ptr<Tslide> s);
    Tslide* currentSlide() const;
    Tslide* firstSlide() const { return slides.empty() ? nullptr : slides.front().get(); }
    bool setCurrentIndex(int32_t i);
    // The next (+1) or previous (-1) slide with a positive duration, wrapping; false with fewer
    // than two slides, while the show may run, or when the current slide stayed.
    bool step(int32_t direction);
    bool animated() const { return showAllowed && count() >= 2; }
    bool anyNonColor() const;
    bool hasEditableContent() const;
    bool allSameScale() const;
    void applySharedScales();
    double commonAspect();
    void boxSize(double& w, double& h);
    void drawCurrent(TvxCanvas& canvas, const TcoRect& rect);
    // Stops a show, then lets every slide release its loaded content.
    void release();
    // After loading: every slide is measured or resolves its doc, holds are cleared, and the
    // show starts or stops.
    void afterLoad();
    // Every slide whose content is empty goes back to the default colour slide.
    void clearEmpty();
    // The animated GIF of all slides at a pixel width: a frame per slide in order, each shown
    // for its duration, looping repeatCount times (for ever when it is below 0). False when a
    // slide cannot be drawn at that width or the writing fails.
    bool writeGif(TStream& stream, int32_t pixelWidth);
    bool saveGif(const std::string& path, int32_t pixelWidth);
    // ---- the slide show (vxSlideShow.h)
    // Shows are allowed, and the image's host lies in a doc whose animations are on.
    bool showMayRun() const;
    // Starts the show through the timer service when it may run (a running show goes on).
    void startShow();
    void stopShow();
    // Starts the show when it may run, else stops it.
    void restartShow();
    bool showRunning() const;
    // The image onto the clipboard: its one slide as the slide copies itself, several slides as
    // one list offering the first one's picture.
    void copyToClipboard();
    // On the clipboard: the first slide renders the formats its copy offered.
    void u_export_to_globalCB(uint32_t format) override;
    // Every slide's files, shown or not.
    void collectUsedFiles(TusedFiles& set);

    TbitImg* owner = nullptr;
    std::vector<std::unique_ptr<Tslide>> slides;
    int32_t current = 0;
    uint8_t shownFlag = 0;
    bool showAllowed = false;
    uint8_t phaseFlags = 3;
    long double waitTime = 0;
    double repeatCount = -1.0;
    // Guards current and shownFlag: the timer thread steps a show while the GUI thread draws.
    mutable std::recursive_mutex lock;
    std::unique_ptr<TshowNextSlideAction> showAction;
};

// The image part of an item.
class TbitImg : public TimagePart {
public:
    static constexpr double minSide = TvxSysBase::unitsPerMm;

    explicit TbitImg(TObject* owner = nullptr);
    ~TbitImg() override;
    // 10 mm square with one default colour slide.
    static std::unique_ptr<TbitImg> createWithSlide(TObject* owner);

    // ---- the part
    void readPart(TvxFile& f) override;
    void writePart(TvxFile& f) const override;
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    void endForDelete() override;
    void scaleImage(double sx, double sy) override { setSize(true, width * sx, height * sy); }
    void takeNaturalSize() override { setNaturalSize(); }
    // The current slide (a new one in an image without slides) shows the picture file.
    bool loadPictureFile(const std::string& path) override;
    void measurePart() override { recalc(); }
    void recalc() override;
    double aspect() const override;
    void initBox() override;

    // ---- size
    uint8_t effectiveSizeMode() const;
    bool followsAspect() const { return effectiveSizeMode() != 1; }
    bool isSizeLocked() const;
    bool sizeModeLocked() const { return sizeMode == 2 || sizeMode == 3; }
    bool isDoc() const;
    // 0 free; 1 slides fail the size test; 2 takes the doc's size; 3 locked.
    uint8_t resizeStatus() const;
    void naturalSize(double& w, double& h) const;
    bool hasNaturalSize() const;
    bool setSize(bool checkMinimum, double w, double h);
    bool setNaturalSize();

    // ---- content and state
    bool isEmpty() const;
    Tslide* currentSlide() const { return slides->currentSlide(); }
    bool animated() const { return slides->animated(); }
    // The first reason why the slide's doc cannot be edited inside the item; 0 when it can.
    int32_t inplaceEditBlocker() const;
    bool hitTest(TSL& signal) override;
    // The box test; with allowEnter (and outside symbol drops) a doc shown by the current slide
    // takes the hit when an object of it lies under the point, and the image is missed where the
    // doc shows only its background. While the item edits the doc in place the doc always takes it.
    bool hitTest(TSL& signal, bool allowEnter);
    void drawPart(TvxCanvas& canvas) override;
    void releaseFiles();
    // After the slides changed: the size is worked out again, and the owning item lays itself out
    // when it changed (or was due anyway).
    void refreshSize();
    // Stops the show and lets the slides release their loaded content.
    void suspend();
    // Completes the slides' loading, starts or stops the show, and takes the doc's size again
    // when the size follows it.
    void resume();

    // ---- changes made by the image dialog: the first one opens the history step "Change
    // inside Image", later ones only mark the doc changed
    void beginDialogEdit() { dialogStepOpened_ = false; }
    // A history step was opened for the image since the dialog opened.
    bool ownerDocChanged() const { return owner && dialogStepOpened_; }
    void noteSlideChange();
    // Before content with files leaves the slide: a step that records its files as deleted, so
    // that a step back brings them again (without files, noteSlideChange).
    void noteSlideRemoval(Tslide& slide);
    // After new content with files came in: a step that records them as added.
    void noteSlideAdded(Tslide& slide);

    // ---- export: the picture files of the current slide (or of all slides as an animated
    // GIF) beside the page, and the element that shows them
    void writeHtml(TvxFile& f, const std::string& align) const override;
    void writeSvg(TvxFile& f) const override;
    // The intermediate doc holds no picture data: the picture stands there by its text.
    void writeCDoc(TcDoc& doc, const std::u16string& altText) const override;
    // The slides show one after the other in the page.
    bool exportsAnimated() const { return slides->count() >= 2 && (flags & 2) != 0; }

    // ---- fields, in their order
    uint8_t flags = 3;
    std::string name;
    TObject* owner = nullptr;
    uint8_t sizeMode = 0;
    std::unique_ptr<Tslides> slides;

private:
    bool dialogStepOpened_ = false;
};

// The image kind's part maker (the program registers it at start-up).
void installImageParts();

}  // namespace trevix
