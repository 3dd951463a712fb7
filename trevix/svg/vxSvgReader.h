// The SVG reader: one SVG document turned into a tree of element objects and drawn into a
// TImage32 under any matrix, into any destination rectangle.
//
// The reader owns the parse tree, the element tree rooted in a TSvgElement, the map from ids to
// elements, the renderers and a cached scratch image. Every element derives from TBaseElement
// and keeps in a TDrawData what its own attributes set; drawing passes a TDrawData by value down
// the tree, each element merging its own state into its copy.
//
// Names of elements, attributes and keywords are compared by their hash (GetHash). Colours keep
// three reserved values (unset, the current colour, inherit) and single-precision values use
// minus infinity for unset and -2 for inherit.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "trevix/image32/img32.h"
#include "trevix/image32/img32Draw.h"
#include "trevix/image32/img32Gradient.h"
#include "trevix/image32/img32Vector.h"
#include "trevix/image32/svgCore.h"

namespace trevix {

class TStream;
class TSvgReader;
class TBaseElement;
class TSvgElement;

// ---- reserved values

inline constexpr Tcolor32 clInvalid = 0x00010001;  // unset
inline constexpr Tcolor32 clCurrent = 0x00010002;  // the current colour
inline constexpr Tcolor32 clInherit = 0x00010003;
inline constexpr float floatUnset = -std::numeric_limits<float>::infinity();
inline constexpr float floatInherit = -2.0f;
// A reference that no id equals: "inherit" for the clip, mask and filter references.
extern const std::string inheritMarker;

// Load error codes.
inline constexpr int32_t svgErrorParse = 1;  // not parsed, no "svg" root, a subtree failed
inline constexpr int32_t svgErrorException = 4;

// ---- drawing state

// Codes of the font record (see the attribute handlers for the keywords).
struct TSVGFontInfo {
    uint8_t family = 0;  // 0 unset, 1 serif, 2 sans-serif, 3 and 4 monospace, 5 math, 7 named only
    std::vector<std::string> familyNames;
    TValue size;
    TValue spacing;  // letter-spacing
    uint8_t spacesInText = 0;  // white-space
    uint8_t italic = 0;  // font-style
    uint8_t variant = 0;
    uint16_t weight = 0;
    uint8_t align = 0;  // text-anchor
    TValue baseShift;
    uint8_t writingMode = 0;
    uint8_t direction = 0;
    uint8_t textOrientation = 0;
    uint8_t unicodeBidi = 0;
    uint8_t dominantBaseline = 0;
};

struct TDrawData {
    Tcolor32 currentColor = clInvalid;
    uint8_t paintOrder = 0;
    Tcolor32 fillColor = clInvalid;
    std::string fillRef;
    Tcolor32 fillFallback = clInvalid;  // the colour after a fill reference, for when it paints nothing
    float fillOpacity = floatUnset;
    uint8_t fillRule = 0;  // 0 unset, 1 evenodd, 2 nonzero
    uint8_t clipRule = 0;  // the same, for outlines inside a clip path
    Tcolor32 strokeColor = clInvalid;
    std::string strokeRef;
    Tcolor32 strokeFallback = clInvalid;
    float strokeOpacity = floatUnset;
    TValue strokeWidth;
    uint8_t strokeCap = 0;  // 0 unset, 1 butt, 2 square, 3 round
    uint8_t strokeJoin = 0;  // 0 unset, 2 bevel, 3 miter, 4 round
    float strokeMitLim = -1;  // negative: unset
    uint8_t vectorEffect = 0;  // 0 unset, 1 inherit, 2 none, 3 non-scaling-stroke
    TcoArray dashArray;  // empty: unset; one 0: none
    float dashOffset = floatUnset;
    TSVGFontInfo fontInfo;
    std::string markerStart;
    std::string markerMid;
    std::string markerEnd;
    float opacity = floatUnset;
    uint8_t blendMode = 0;  // mix-blend-mode (see vxSvgBlendModes.h); 0 normal
    std::string filterRef;
    uint8_t colorInterpolationFilters = 0;
    std::string maskRef;
    std::string clipRef;
    uint8_t visibility = 0;  // 0 unset, 1 visible, 2 hidden
    TdMatrix matrix;
    double viewportWidth = 0;  // against which percentages resolve
    double viewportHeight = 0;
    TdRect bounds;  // the box of objectBoundingBox units
    TRect* drawnRect = nullptr;  // drawing unites the device rectangle it touched into it
};

// The dash array that means "none".
bool IsNoneDashArray(const TcoArray& dashes);

// preserveAspectRatio: kind 0 none, 1 meet, 2 slice; x and y 0 min, 1 mid, 2 max.
struct TviewBoxAlign {
    uint8_t align = 1;
    uint8_t xAlign = 1;
    uint8_t yAlign = 1;
};

// ---- helpers shared by the element families

bool HasFill(const TDrawData& dd);
bool HasStroke(const TDrawData& dd);
bool HasMarkers(const TDrawData& dd);
// The colour at the opacity: below 0 or from 1 up the colour stays, 0 gives transparent.
Tcolor32 ColorWithOpacity(Tcolor32 colour, double opacity);
// The font size of the drawing state in pixels (16 when unset).
double FontSizeOf(const TDrawData& dd);
double ResolveX(const TValue& value, const TDrawData& dd);
double ResolveY(const TValue& value, const TDrawData& dd);
// Against the viewport's diagonal divided by the square root of 2.
double ResolveDiagonal(const TValue& value, const TDrawData& dd);
TcoP ResolvePoint(const TValuePoint& point, const TDrawData& dd);
// x, y, width and height as left, top, right, bottom; unset values count 0.
TdRect ResolveRect(const TValueRecWH& rect, const TDrawData& dd);

// ---- the id map

class TSvgIdNameHashMap {
public:
    // A name already present keeps its first element.
    void AddName(const std::string& name, TBaseElement* element);
    TBaseElement* FindElement(const std::string& name) const;
    void Clear();
    int32_t Count() const { return count_; }

private:
    struct TItem {
        uint32_t hash = 0;
        int32_t next = -1;
        std::string name;
        TBaseElement* element = nullptr;
    };
    int32_t FindIndex(const std::string& name, uint32_t hash) const;
    void Grow();

    std::vector<TItem> items_;
    std::vector<int32_t> buckets_;
    int32_t count_ = 0;
};

// ---- what a drawing applies to an element's layer as a whole

class TClipPathElement;
class TFilterElement;
class TMaskElement;

struct TClipElEffect;

// The outline of a clip path's child that has a clip path of its own (device space), cut by that
// clip before it joins the rest.
struct TclippedOutline {
    TcoPointMatrix paths;
    bool evenOdd = false;
    TClipPathElement* clipPath = nullptr;
    std::shared_ptr<TClipElEffect> clip;
    TRect pixelRect{};
};

// A clip path's outlines in device space, by rule, and the pixels they can reach.
struct TClipElEffect {
    TcoPointMatrix nonZeroPaths;
    TcoPointMatrix evenOddPaths;
    std::vector<TclippedOutline> clippedOutlines;
    // The clip path's own clip path: it cuts what the outlines leave.
    TClipPathElement* outerPath = nullptr;
    std::shared_ptr<TClipElEffect> outer;
    TRect pixelRect{};
};

struct TGroupEffect {
    double opacity = 1.0;
    uint8_t blendMode = 0;  // how the layer mixes with what lies under it
    TFilterElement* filter = nullptr;
    std::vector<TFilterElement*> moreFilters;  // the rest of a filter list
    TdRect bounds;
    bool hasEffect = false;
    TClipPathElement* clipPath = nullptr;
    TMaskElement* mask = nullptr;
    TClipElEffect clip;
};

// ---- elements

class TBaseElement {
public:
    TBaseElement(TBaseElement* parent, TSvgXmlEl* xmlEl);
    virtual ~TBaseElement();
    TBaseElement(const TBaseElement&) = delete;
    TBaseElement& operator=(const TBaseElement&) = delete;

    // Merges the element's own drawing state into dd (nothing while it is busy).
    virtual void ApplyOwnStyle(TDrawData& dd, bool withMatrix);
    virtual TDrawData DerivedDrawData(const TDrawData& dd, bool withMatrix);
    // dd with only the element's font size and, when asked, its transform merged in.
    virtual TDrawData DerivedFontDrawData(const TDrawData& dd, bool withMatrix);
    virtual TdRect GetBounds(const TDrawData& dd);
    // Hands every attribute to its handler, in the order of the parse tree.
    virtual void LoadAttributes();
    virtual bool LoadContent();
    // The element that character data between child elements becomes; none where it is ignored.
    virtual std::unique_ptr<TBaseElement> MakeTextChild(TSvgXmlEl*) { return nullptr; }
    // Elements drawn out of tree order by whoever refers to them take their unset style from
    // their ancestors at load time.
    virtual bool ResolvesStyleAtLoad() const { return false; }
    virtual bool SpreadsFilterRegion() const { return false; }
    // Fills each unset field of the own drawing state from the other's; true when every
    // inheritable field is set afterwards.
    virtual bool InheritDrawData(const TBaseElement& other);
    virtual void Draw(TImage32& image, const TDrawData& dd);
    virtual bool CanDraw() const { return false; }
    virtual bool DrawnByParent() const { return false; }

    void DrawChildren(TImage32& image, const TDrawData& dd);
    // Draw with the busy flag set, so that the element does not merge its own style again.
    void DrawGuarded(TImage32& image, const TDrawData& dd);
    void ResolveInheritance();
    TCustomRendererCache& RendererCache();
    int32_t ChildCount() const { return int32_t(childs_.size()); }
    TBaseElement* Child(int32_t index) const;
    TBaseElement* Parent() const { return parent_; }
    TSvgXmlEl* XmlEl() const { return xmlEl_; }
    uint32_t NameHash() const { return xmlEl_ ? xmlEl_->hash : 0; }
    TSvgReader* Reader() const { return reader_; }
    // None for an empty reference, for "none" when asked, and for the element itself.
    TBaseElement* FindRefElement(const std::string& ref, bool noneIsNone = true) const;

    // The effects of dd that a drawing applies to this element's layer (so far its opacity), and
    // the way they are applied: the layer's alpha within rect scaled by the opacity.
    bool GetEffects(const TDrawData& dd, TGroupEffect& effect);
    void FitEffectBounds(TDrawData& dd, const TGroupEffect& effect);
    void ApplyEffects(TImage32& layer, TDrawData& dd, TRect& rect, const TGroupEffect& effect);

    // x, y, width and height resolved against the viewport (and the font size for em, ex);
    // false when the value is not set.
    bool GetX(const TDrawData& dd, double& v) const;
    bool GetY(const TDrawData& dd, double& v) const;
    bool GetWidth(const TDrawData& dd, double& v) const;
    bool GetHeight(const TDrawData& dd, double& v) const;

    TDrawData fDrawData;  // what the element's own attributes set
    Tcolor32 stopColor = clInvalid;
    float stopOpacity = floatUnset;
    bool busy = false;
    // False when requiredFeatures, requiredExtensions or systemLanguage rule the element out.
    bool conditionsHold = true;
    TValueRecWH elRectWH;

protected:
    friend class TSvgReader;
    TBaseElement* parent_;
    TSvgXmlEl* xmlEl_;
    TSvgReader* reader_ = nullptr;
    std::vector<std::unique_ptr<TBaseElement>> childs_;
};

// The element classes by name hash: how LoadContent makes a child.
using TelementMaker = std::unique_ptr<TBaseElement> (*)(TBaseElement* parent, TSvgXmlEl* xmlEl);
// The maker of a name hash, or none for an element that is skipped with its subtree.
TelementMaker FindElementMaker(uint32_t nameHash);

// Merges an element's own state into dd (the rules of ApplyOwnStyle).
void MergeDrawData(TDrawData& dd, TBaseElement& element, bool withMatrix);

// ---- the reader

class TSvgReader {
public:
    // Scratch images alive at once: nested layers beyond it are not drawn, so that a document
    // nesting layers deeply cannot ask for an image of the target's size per level.
    static constexpr int32_t maxTempImages = 16;

    TSvgReader();
    ~TSvgReader();
    TSvgReader(const TSvgReader&) = delete;
    TSvgReader& operator=(const TSvgReader&) = delete;

    void Clear();
    // Reads the stream (from its position); false with the error code given to onLoadError.
    bool LoadFromStream(TStream& stream);
    bool LoadFromBuffer(const char* data, size_t size);
    // Into the whole image, identity matrix.
    void DrawImage(TImage32& image);
    void DrawImageAt(TImage32& image, const TdMatrix& matrix, const TdRect& destRect);
    void DrawRoot(TImage32& image, const TdMatrix& matrix, const TviewBoxAlign& align, const TdRect& destRect);
    // Width over height of the root (1 without a root).
    double AspectRatio() const;
    bool IsEmpty() const { return rootElement == nullptr; }

    // The scratch image of the target's size; none when too many are alive.
    TImage32* GetTempImage();
    void ReleaseTempImage(TImage32* image);

    double PushScale(const TDrawData& dd);
    double SwapScale(double value);
    double EffectiveScale(const TDrawData& dd) const;
    double UnscaledSquare(const TDrawData& dd, double x) const;

    TSvgParser svgParser;
    TImage32* targetImage = nullptr;
    TSvgIdNameHashMap idMap;
    std::unique_ptr<TSvgElement> rootElement;
    Tcolor32 currentColor = 0xFF000000;
    std::function<void(int32_t code)> onLoadError;
    bool hasSpreadingFilters = false;
    double runningScale = 1.0;
    double rootScaleX = 1.0;
    double rootScaleY = 1.0;
    double nonScalingFactor = 1.0;
    // The scratch images handed out during the last drawing (the layers it needed).
    int32_t tempImagesTaken = 0;
    // The layer that the element drawing now cleared for its content, and the record of what that
    // content has drawn there (see DrawInLayer).
    TImage32* freshLayer = nullptr;
    const TRect* freshDrawn = nullptr;
    // How many more times use elements, markers and pattern tiles may draw their content in this
    // drawing: copies that multiply at every level would otherwise turn a small file into endless work.
    static constexpr int64_t instanceBudget = 100000;
    int64_t instancesLeft = instanceBudget;
    bool TakeInstance();
    // Pixels filter primitives may still visit in this drawing: a filter of thousands of steps,
    // or one that many elements name, stops there instead of running for minutes.
    static constexpr int64_t filterWorkBudget = int64_t(1) << 26;
    int64_t filterWorkLeft = filterWorkBudget;
    // Set on the reader of an embedded document, which spends the budget of the one embedding it.
    bool keepBudget = false;
    // The reader of the document embedding this one while it draws: it tells this one's cuts.
    TSvgReader* embeddingReader = nullptr;
    // Tells, once per picture (the outermost one), what a limit left out of its drawing.
    void TellLimit(const std::string& what);

    TCustomRendererCache& RendererCache() { return rendererCache_; }
    TLinearGradientRenderer linGradRenderer;
    TRadialGradientRenderer radGradRenderer;

private:
    bool BuildTree();

    TCustomRendererCache rendererCache_;
    std::unique_ptr<TImage32> tempImage_;
    bool tempInUse_ = false;
    int32_t tempAlive_ = 0;
};

// ---- small matrix helpers of the reader (the matrix put in front acts first)

// Rotation about the origin; nothing for angle 0.
void MatrixRotateBefore(TdMatrix& m, double angle);
// A translation after the matrix (device space); nothing when both offsets are below 0.001.
void MatrixTranslateAfter(TdMatrix& m, double dx, double dy);
// A translation in local space, before the matrix.
void MatrixTranslateBefore(TdMatrix& m, double dx, double dy);
// A scale in local space; nothing when both are within 0.001 of 1 or either is 0.
void MatrixScaleBefore(TdMatrix& m, double sx, double sy);
// The mapping of box onto the rectangle of its aspect in destRect aligned as asked, put in
// front of the matrix.
void ViewBoxMatrix(TdMatrix& matrix, const TdRect& destRect, const TdRect& box, const TviewBoxAlign& align);

}  // namespace trevix
