// TMTDoc: the formula of a formula run. It keeps the formula in up to three forms (the native
// data of an outside equation editor, MathML and the linear text of the math text dialog) and
// the picture that the text draws.
//
// The native data are opaque bytes, stored deflated and compared expanded; 12 bytes or fewer
// count as none. MathML is derived on demand (on the equation worker while clipboard data are
// rendered) and stored with the formula.
//
// No outside equation editor exists on this system, so opening one reports "not available" and
// the formula is edited in the math text dialog, which the equations subsystem hands in through
// TformulaHooks. The picture is a metafile picture of the figures subsystem, made through the
// same hooks because figures sit above text.
//
// Stream: flags byte and the baseline ratio (single) from format version 79 on, the native data
// (int32 size and bytes), their encoding byte, the MathML (int32 size and bytes), with flags bit 0
// the linear text and its kind, the picture, with flags bit 1 the math-flags byte.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/model/vxDim.h"

namespace trevix {

class TMTCatt;
class TMTDoc;
class TvxCanvas;
struct TMTInfo;
struct TcoRect;
class TcDoc;
class TsvgWriterServices;
class TvxFile;

// The format version from which a formula stores its flags byte and baseline ratio.
inline constexpr int32_t versionFormulaFlags = 79;
// Native data of this many bytes or fewer count as none.
inline constexpr size_t formulaOleDataMinimum = 12;
// A derived MathML stream at least this large is not kept.
inline constexpr size_t formulaMathMLLimit = 2000000;

// Modes of a formula object.
inline constexpr int16_t modeFormulaIdle = 62;
inline constexpr int16_t modeFormulaEditing = 237;
inline constexpr int16_t modeFormulaEnding = 92;
inline constexpr int16_t modeFormulaEditorClosing = 447;
inline constexpr int16_t modeFormulaAsking = 924;
inline constexpr int16_t modeFormulaClosedWhileAsking = 925;
inline constexpr int16_t modeFormulaDataTaken = 926;

// The picture of a formula: an enhanced metafile in a box, scaled from its natural size.
class TformulaPicture : public T2dim {
public:
    // A raster picture is kept as its bitmap.
    virtual void setKeepBitmap(bool on) = 0;
    virtual double scale() const = 0;
    virtual void setScale(double s) = 0;
    virtual void setPictureHeight(double h) = 0;
    // Empty, or width or height 0.
    virtual bool isUnusable() const = 0;
    virtual bool sameAs(const TformulaPicture& other) const = 0;
    // Box, scale and picture.
    virtual void assignFrom(const TformulaPicture& other) = 0;
    virtual std::unique_ptr<TformulaPicture> clonePicture() const = 0;
    // The picture from EMF bytes, or from a file; false when they hold none.
    virtual bool loadMetafileBytes(const std::string& bytes) = 0;
    virtual bool loadFromFile(const std::string& path) = 0;
    // The metafile's bytes (empty without one) and its height in 0.01 mm.
    virtual std::string metafileBytes() const = 0;
    virtual int32_t himetricHeight() const = 0;
    // Draws into the rectangle; an unplayable picture shows as a grey frame.
    virtual void drawIn(TvxCanvas& canvas, const TcoRect& rect) = 0;
    // The picture played into width × height pixels on white, top row first; false when it has
    // none or the pixels cannot be had.
    virtual bool renderPixels(int32_t width, int32_t height, std::vector<Tcolor32>& pixels) const {
        (void)width;
        (void)height;
        (void)pixels;
        return false;
    }
};

// A picture of an SVG export: the pixels (top row first) saved as a PNG file of the export in
// the raster format code, shown upright over the box (doc coordinates, y up). False when nothing
// was written.
bool writeSvgPicture(TvxFile& f, TsvgWriterServices& writer, const TcoRect& box, const Tcolor32* pixels,
                     int32_t width, int32_t height, int32_t format);

// What other subsystems hand the formulas: the picture class, the math text dialog, the math text
// converter and the confirmation box. Unset members mean the service is missing.
struct TformulaHooks {
    std::function<std::unique_ptr<TformulaPicture>()> makePicture;
    // The math text dialog, modal: the MathML text, the linear text and kind, the math flag and
    // whether the formula is held only as native data. True with changed when the user took a
    // change; the result then comes as a formula record.
    std::function<bool(TMTDoc& formula, bool oleOnly, bool& changed, TMTInfo& result)> editInMathTextDialog;
    // The linear text of a kind into MathML text.
    std::function<bool(const std::string& linearText, uint8_t kind, std::string& mathML)> linearToMathML;
    // Native editor data into MathML (UTF-8); the core's equation services when unset. May run on
    // the equation worker.
    std::function<bool(const std::string& oleData, std::string& mathML)> oleDataToMathML;
    // MathML into native editor data.
    std::function<bool(const std::string& mathML, std::string& oleData)> mathMLToOleData;
    // MathML with its fenced expressions written out as rows with their operators, for pages
    // that ask for it; the MathML is written as stored while unset.
    std::function<std::string(const std::string& mathML)> explicitFences;
    // The OK/Cancel confirmation box; true for OK.
    std::function<bool(const std::string& text)> confirm;
};
TformulaHooks& formulaHooks();

// The system's formula settings and state.
struct TformulaSettings {
    // A kind-2 formula is stored without its MathML (it is derived again from the linear text).
    bool dropKind2MathML = false;
    // MathML is derived again even when the formula has some.
    bool rederiveMathML = false;
    // Export into the intermediate doc: 0 MathML first, 1 the editor object first, else nothing.
    int32_t exportSetting = 0;
    // Bit 0: the placeholder picture could not be loaded.
    uint32_t failedResources = 0;
    std::string lastEquationMessage;
};
TformulaSettings& formulaSettings();

// The data that an outside equation editor hands back.
class TMTServerData : public TObject {
public:
    TMTServerData();
    ~TMTServerData() override;
    std::string data;
    uint8_t fetched = 1;
    std::unique_ptr<TformulaPicture> picture;
    uint8_t hasPicture = 0;
};

class TMTDoc : public T2dim {
public:
    // Empty native data (encoding 0), no MathML, no text, kind 0, a new picture at the default
    // scale, no editor.
    explicit TMTDoc(TMTCatt* run);
    ~TMTDoc() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void u_actOnSignal(TSL& signal) override;
    TCSystem* foc() const override;
    Tfocus* u_nextCFoc() override;
    double aspect() const override;
    void recalc() override;
    void initBox() override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    bool hitTest(TSL& signal) override;

    void copyTo(TMTDoc& target) const;
    std::unique_ptr<TMTDoc> clone(TMTCatt* newRun) const;
    static bool equals(const TMTDoc& a, const TMTDoc& b);

    // ---- the forms
    bool hasMathML() const { return !mathML.empty(); }
    std::u16string mathMLText() const;
    bool oleDataEmpty() const { return oleData.size() <= formulaOleDataMinimum; }
    bool expandOleData();
    void compressOleData();
    // The native data expanded into out; false when they cannot be expanded.
    bool expandedOleData(std::string& out) const;
    bool deriveOleData();
    // MathML, derived when missing (on the equation worker while clipboard data are rendered).
    bool ensureMathML();
    // Derives MathML from the native data, else from the linear text; stores none on failure.
    bool deriveMathML();
    bool canDeriveMathML() const;
    void loadFromInfo(const TMTInfo& info);
    void takePictureFrom(const TformulaPicture& itemPicture, double itemHeight);
    // The baseline's distance from the top as a share of the picture height, from the picture
    // while undetermined; 0 while it stays negative.
    double baselineRatioValue();
    static double defaultScale(int32_t kind);
    void setPlaceholderPicture();
    void invalidate();
    // The picture's width over the run's size.
    double widthToSizeRatio();
    void draw(TvxCanvas& canvas, const TcoRect& rect);

    // ---- editing
    void edit(TSL& signal);
    void endEdit(bool changed);
    void finishAfterEditor();
    bool openEditor();
    void takeEditorData(std::unique_ptr<TObject> data);
    std::unique_ptr<TMTServerData> fetchEditorData();
    bool editorOpen() const { return false; }
    std::string objectName() const { return "Equation"; }

    // ---- export
    void exportTo(TcDoc& doc);
    // The picture as pixels of the width, as high as its aspect makes it; false without one.
    bool pictureToPixels(int32_t width, std::vector<Tcolor32>& pixels, int32_t& height) const;
    // SVG: the picture as a PNG file of the export at the box's width in output pixels, shown
    // upright over the box (y up); nothing without a picture or picture files.
    void exportSvg(TvxFile& f, TsvgWriterServices& writer, const TcoRect& box) const;

    // ---- fields, in their order
    TMTCatt* run;
    uint8_t flags = 0;
    float baselineRatio = -1;
    std::string oleData;
    uint8_t oleEncoding = 0;
    std::string mathML;  // UTF-8; empty for none
    std::string linearText;
    uint8_t kind = 0;
    std::unique_ptr<TformulaPicture> picture;
    uint8_t placeholder = 0;
    uint8_t mathFlag = 0;
    uint8_t mathFlag2 = 0;
    // Not stored: the box needs a new measure.
    bool dirty = true;

private:
    void makePicture();
};

// The baseline ratio a picture's bytes tell: after the text "MathType", a word of 1/16 points.
double baselineRatioFromMetafile(const std::string& bits, int32_t himetricHeight);

}  // namespace trevix
