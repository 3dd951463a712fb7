// TfaceStyle: how the area of a shape is painted: a fill, a border pen and optionally a lighting
// (TfaceLighting with its light sources TfaceLightSrc) that gives the face a raised look. Faces
// stream in the doc file, copy and compare themselves, and answer what drawing code asks before it
// paints.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TcurvePath;
class TfaceStyle;
class TusedFiles;
class TvxFile;

class TfaceLightSrc : public TObject {
public:
    static constexpr Tcolor32 defaultSourceColor = 0xFF0F0F0F;

    TfaceLightSrc() = default;
    static std::unique_ptr<TfaceLightSrc> createKind(uint8_t placement);
    std::unique_ptr<TfaceLightSrc> clone() const;
    void assignTo(TfaceLightSrc& other) const;
    bool equals(const TfaceLightSrc& other) const;
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    uint8_t flags = 0;  // bit 0: color1 stays as the user set it
    uint8_t mode = 0;
    uint8_t placement = 0;  // where the light comes from; the lighting type is placement + 1
    Tcolor32 color1 = 0xFFFFFFFF;
    Tcolor32 color2 = 0xFFFFFFFF;
    Tcolor32 color3 = 0xFF000000;
};

class TfaceLighting : public TObject {
public:
    static constexpr uint8_t defaultLevel = 40;

    TfaceLighting() = default;
    ~TfaceLighting() override { sources.freeAll(); }
    TfaceLighting(const TfaceLighting&) = delete;
    TfaceLighting& operator=(const TfaceLighting&) = delete;
    static std::unique_ptr<TfaceLighting> createForType(int32_t type, bool optionFlag);

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TfaceLighting> clone() const;
    // All fields, the frame width included, and copies of the sources.
    void assignFrom(const TfaceLighting* src);
    // The frame width does not take part.
    bool equals(const TfaceLighting& other) const;

    // 1 or 2 for one source placed at 0 or 1, else -1.
    int32_t lightingType() const;
    static int32_t lightingTypeCount() { return 2; }
    static std::string lightingTypeCaption(int32_t type);
    void setLightingType(int32_t type);
    bool hasSources() const { return sources.count() > 0; }
    TfaceLightSrc* lightSource(int32_t index) const;
    void addSource(std::unique_ptr<TfaceLightSrc> source) { sources.add(source.release()); }

    // The colour that stands for a face: the visible pen's, else the visible fill's; light grey
    // when neither shows or the colour is 0.
    static Tcolor32 faceMainColor(const TfillStyle* fill, const TpenStyle* pen);
    static int32_t faceMainColorLuma(const TfillStyle* fill, const TpenStyle* pen);
    static int32_t faceLuma(const TfaceStyle& face);

    // ---- frame geometry
    double frameInset() const { return frameWidth / 2 - bandWidth / 2; }
    TcoRect insetRect(const TcoRect& rect) const;
    TcoRect frameRect(const TcoRect& rect) const;
    double frameLength(double x) const { return std::max(x + frameInset(), 0.0); }
    void frameRadii(TcornerRadius4& radii) const;
    // The corner (handle code 4 top-left, 5 top-right, 6 bottom-left, 7 bottom-right) of the
    // frame rectangle, with both radii through frameLength.
    void frameCorner(TcurvePath& path, const TcoRect& rect, uint8_t corner, double radiusA, double radiusB,
                     bool option) const;
    void frameCornerR(TcurvePath& path, const TcoRect& rect, uint8_t corner, double radius, bool option) const {
        frameCorner(path, rect, corner, radius, radius, option);
    }
    void frameOutline(const TcoPointArray& points, bool sharp, TcoPointArray& out) const;

    uint8_t flags = 0;  // bit 0: set by createForType when asked; bit 1: preset, only the header stored
    uint8_t depthKind = 0;
    double bandWidth = 0;
    float depthFactor = 1.0f;
    Tcolor32 color1 = 0xFFFFFFFF;
    Tcolor32 color2 = 0xFFFFFFFF;
    Tcolor32 color3 = 0xFFFFFFFF;
    uint8_t level = defaultLevel;
    double frameWidth = 0;  // put in before each use; not stored
    Tobjs sources;  // of TfaceLightSrc, owned
};

// What the parts of an object's faces a style dialog may edit.
struct TstyleOptions {
    // Indexes of leadingFlags and of optionFlags.
    enum : size_t { startCapCovered, endCapCovered, noCaps, isOutline };
    enum : size_t { canJoins, canCaps, canOpacity, canFillPen, canAutoDirection, canScaling, canOutline };

    TObject* owner = nullptr;
    // The line the pen previews run along: the object's first and last point, in doc units.
    TcoP startPoint;
    TcoP endPoint;
    // Start cap covered by an arrow head, end cap covered, no caps at all, the pen being edited
    // is the outline pen of another pen.
    uint8_t leadingFlags[4] = {};
    uint32_t penProperties = 0;  // a set of pen properties
    // Joins, caps, opacity, a pen painting with a fill, automatic gradient direction, picture
    // pen scaling, outline.
    uint8_t optionFlags[7] = {};
    uint8_t anyOption = 0;  // the objects store anyStyleOptions here; "..." may show when set
    // The event handlers that a style dialog calls.
    std::function<void()> onStyleChange;
    std::function<void()> onStyleApply;
};

void initStyleOptions(TstyleOptions& record, TObject* owner);
bool anyStyleOptions(const TstyleOptions& record);
// Keeps in anyOption whether the record offers any option, and answers it.
bool noteStyleOptions(TstyleOptions& record);
// What the pen of every line may change: its opacity, a fill painted by the pen, the scaling of a
// picture pen and the outline pen.
void offerLinePenOptions(TstyleOptions& record);
void clearStyleCallbacks(TstyleOptions& record);

class TfaceStyle : public TObject {
public:
    // A default pen and fill, no lighting.
    TfaceStyle();
    ~TfaceStyle() override;
    TfaceStyle(const TfaceStyle&) = delete;
    TfaceStyle& operator=(const TfaceStyle&) = delete;

    static std::unique_ptr<TfaceStyle> create() { return std::make_unique<TfaceStyle>(); }
    static std::unique_ptr<TfaceStyle> createFillPen(const TfillStyle* fillSrc, const TpenStyle* penSrc);
    static std::unique_ptr<TfaceStyle> createNone();
    static std::unique_ptr<TfaceStyle> createFillColor(Tcolor32 color);
    static std::unique_ptr<TfaceStyle> createFill(const TfillStyle* fillSrc);
    static std::unique_ptr<TfaceStyle> createPenColorWidth(Tcolor32 color, double width);
    static std::unique_ptr<TfaceStyle> createPen(const TpenStyle* penSrc);
    static std::unique_ptr<TfaceStyle> createFromLinePen(const TpenStyle& linePen);

    void read(TvxFile& f);
    void write(TvxFile& f);
    void readAsFill(TvxFile& f);
    void writeAsFill(TvxFile& f) const;
    std::unique_ptr<TfaceStyle> clone() const;
    void assignTo(TfaceStyle& other) const;
    void assignFrom(const TfaceStyle* src);
    bool equals(const TfaceStyle* other, bool withLighting) const;
    void setLighting(std::unique_ptr<TfaceLighting> l) { lighting = std::move(l); }
    void collectUsedFiles(TusedFiles& collector) const;
    void prepareForExport();
    void scaleBy(double factor);
    void normalizeGradient();

    bool isInvisible() const { return pen->isInvisible() && fill->isInvisible(); }
    bool isVisible() const { return !isInvisible(); }
    bool hasVisiblePenOrLighting() const { return pen->isVisible() || lighting != nullptr; }
    bool hasLightingSources() const { return lighting && lighting->hasSources(); }
    bool hasPenAndLighting() const { return pen->isVisible() && hasLightingSources(); }
    double borderWidth() const;
    bool needsFillBounds() const { return pen->paintsFill() || fill->hasPlacement(); }
    static bool penIsNoneOrInvisible(const TpenStyle* p) { return !p || p->isInvisible(); }
    static bool penIsVisible(const TpenStyle* p) { return !penIsNoneOrInvisible(p); }

    // Fill placement: the fill gets the rectangle, a pen that paints a fill the rectangle grown
    // by half the pen width.
    void setFillBounds(const TcoRect& rect);
    void setFillBoundsIfRelative(const TcoRect& rect, bool scaled);
    void setFillPlacement(double length, const TcoRect& rect);
    void setFillBoundsFromPath(const TcurvePath& path, bool scaled);

    uint8_t flags = 0;  // bit 0: a lighting follows in the stream
    std::unique_ptr<TpenStyle> pen;
    std::unique_ptr<TfillStyle> fill;
    std::unique_ptr<TfaceLighting> lighting;

private:
    TcoRect penRect(const TcoRect& rect) const;
    void penOff();
    void fillOff();
};

}  // namespace trevix
