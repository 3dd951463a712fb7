// Filter effects: the filter element runs its primitives over the pixels of an element drawn
// alone into a layer, inside the filter region. Each primitive reads one or two input images
// (the element's own pixels, its alpha, what was drawn before it, a named earlier result or the
// previous result) and writes a result image; the last result replaces the element's pixels.
//
// Every image of one filter run has the size of the filter region cut to the layer, and all
// pixel work is done in those images' coordinates. Pixels are straight ARGB; the compositing
// primitives work in integers on 0..255 channels, in linear light unless the filter asks for
// sRGB; the colour matrix, the transfer functions, the neighbourhood primitives, noise and
// lighting compute in floating point per pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trevix/svg/vxSvgPixelWalk.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix {

class TFeBaseElement;
class TImageElement;

// The 8-bit transfer tables between sRGB and linear light.
const std::array<uint8_t, 256>& SrgbToLinearTable();
const std::array<uint8_t, 256>& LinearToSrgbTable();

class TFilterElement : public TBaseElement {
public:
    TFilterElement(TBaseElement* parent, TSvgXmlEl* xmlEl);
    ~TFilterElement() override;
    void LoadAttributes() override;

    // Prepares, then true when either unit kind is objectBoundingBox.
    bool UsesBoundingBox();
    // Computes the user and pixel regions and the margins the primitives need; bounds (pixels,
    // the drawing's box) become the filter region in pixels.
    void GetAdjustedBounds(const TDrawData& dd, const TRect& pixelBounds, TdRect& bounds);
    // Runs the primitives over rect of the image (the element drawn alone) and copies the last
    // result over it.
    void Apply(TImage32& image, const TRect& rect, TBaseElement* element, const TDrawData& dd);

    // The named image of one run; a name met for the first time gets a transparent image of the
    // region's size, filled when the name is one of the standard inputs. None when the run's
    // image budget is spent.
    TImage32* NamedImage(const std::string& name, bool& created);
    // The spans of the outline (device pixels) in region coordinates, or none for whole rows.
    const TxRanges* SpansFor(const TcoPointArray& outline);
    TRect RegionRect() const { return TRect{0, 0, RectWidth(pixelRegion), RectHeight(pixelRegion)}; }
    // Device pixels into region coordinates.
    TRect ToRegion(const TRect& r) const;
    // Prepares, then true when the filter region is measured against the element's box.
    bool ObjectBoxUnits();
    bool PrimitiveBoxUnits() const;
    // Primitive lengths in user units (fractions of the box with box units) and in pixels.
    TcoP UserLengths(double x, double y) const;
    TcoP PixelLengths(double x, double y, const TDrawData& dd) const;
    TcoP PixelOffset(double dx, double dy, const TDrawData& dd) const;

    uint32_t filterUnits = 0;
    uint32_t primitiveUnits = 0;
    bool boxRelative = false;
    bool prepared = false;
    std::string href;
    std::vector<TFeBaseElement*> primitives;
    TdRect objectBounds;
    TdRect userRegion;
    TRect pixelRegion{};
    TRect adjustedRegion{};  // the region GetAdjustedBounds found, before the image cut it
    TRect margins{};
    TcoPointArray regionOutline;
    TxRanges rowSpans;
    std::vector<std::pair<std::string, std::unique_ptr<TImage32>>> namedImages;
    TImage32* sourceImage = nullptr;
    TBaseElement* filteredElement = nullptr;
    TImage32* chainImage = nullptr;
    TImage32* lastResult = nullptr;
    // The pixel subregions (region coordinates) of the last result, of the one before the
    // running primitive, and of the named results: what feTile repeats.
    TRect lastRegion{};
    TRect chainRegion{};
    std::vector<std::pair<std::string, TRect>> resultRegions;
    // The subregion of an input by its name (empty: the previous result); the whole region for
    // the standard inputs and for names never produced.
    TRect InputRegion(const std::string& name) const;
    TDrawData runData;  // the drawing state of the element being filtered
    // Set while the primitives run: an element that a primitive draws and that names this filter
    // again is drawn unfiltered, so that one run never starts inside another.
    bool running = false;
    // Pixels all images of one run may hold together.
    static constexpr int64_t maxRunPixels = int64_t(1) << 25;

private:
    void Prepare();
    void ClearRun();
    // The filtered element's fill or stroke paint over the whole image of the region.
    void paintInto(TImage32& image, bool fill);

    TcoPointArray spansOutline_;
    bool spansValid_ = false;
    int64_t pixelsHeld_ = 0;
};

// What a kind of primitive reads and how far it reaches: the element table gives each kind its
// own (FindFilterElementMaker).
struct TfeTraits {
    bool readsIn = true;  // its "in" input
    bool readsIn2 = false;
    bool makesPixels = false;  // it writes where its input is empty (a flood, a picture, noise, tiles)
    bool spreads = false;  // it reaches beyond its input
    bool hasSubregion = true;
    uint8_t kind = 0;  // which of the kinds one class serves
};

// The base of every primitive.
class TFeBaseElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;
    void LoadAttributes() override;
    bool SpreadsFilterRegion() const override { return traits.spreads; }

    bool HasSubregion() const { return traits.hasSubregion; }
    // How far the primitive reaches beyond its input (left, top, right, bottom as positive sizes),
    // user units and pixels.
    virtual TdRect GetExtents(const TDrawData&) { return TdRect{}; }
    virtual TdRect GetPixelExtents(const TDrawData&) { return TdRect{}; }
    bool UsesIn() const { return traits.readsIn; }
    bool UsesIn2() const { return traits.readsIn2; }
    // Whether it paints where the element drew nothing: it makes pixels, or reads the background
    // or a paint.
    virtual bool UsesPaintInput() const;
    virtual void Apply(const TDrawData& dd) { (void)dd; }
    // What one pixel of the region costs against the drawing's filter budget, in the pixel visits
    // of a plain primitive.
    virtual int64_t WorkFactor(const TDrawData&) { return 1; }
    // An attribute the shared handlers do not know.
    virtual void LoadOwnAttribute(uint32_t hash, const std::string& value) {
        (void)hash;
        (void)value;
    }

    // Resolves the inputs, the output and the subregion; false when the primitive writes nothing.
    bool BeginApply(const TDrawData& dd);
    // Where blend, composite, lighting and the shadow draw: the output, or the cleared scratch
    // image when the output is one of the inputs (copied over at EndApply).
    TImage32* DrawTarget(bool secondInputToo);
    void EndApply();
    // The spans of the primitive's outline, or of the filter's; none for whole rows.
    const TxRanges* Spans();
    // Calls f(row, first, end) for every row of the region's part in rect (region coordinates),
    // with the columns inside the spans.
    template <class F>
    void ForEachSpan(const TRect& rect, F&& f);

    TfeTraits traits;
    TFilterElement* filter = nullptr;
    std::string inName;
    std::string in2Name;
    std::string resultName;
    TImage32* srcImg = nullptr;
    TImage32* src2Img = nullptr;
    TImage32* dstImg = nullptr;
    bool dstCreated = false;
    TdRect subregion;
    TRect pixelSubregion{};
    TcoPointArray subregionOutline;
    TcoPointArray grownOutline;
    TRect clipRect{};  // device pixels
    TdRect accumExtents;
    bool setsRegion = false;

protected:
    TImage32* scratch_ = nullptr;
};

template <class F>
void TFeBaseElement::ForEachSpan(const TRect& rect, F&& f) {
    const TRect r = IntersectRect(rect, filter->RegionRect());
    const TxRanges* spans = Spans();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        int32_t first = r.Left, end = r.Right;
        if (spans) {
            if (y >= int32_t(spans->size())) continue;
            first = std::max(first, (*spans)[size_t(y)].first);
            end = std::min(end, (*spans)[size_t(y)].last + 1);
        }
        if (end > first) f(y, first, end);
    }
}

// The primitives that move their input, blur it or both: feOffset, feGaussianBlur and
// feDropShadow (kinds 0, 1, 2). They reach beyond their input by the offset and three standard
// deviations of the blur.
class TFeMoveBlurElement : public TFeBaseElement {
public:
    enum : uint8_t { offset, blur, shadow };
    using TFeBaseElement::TFeBaseElement;
    TdRect GetExtents(const TDrawData& dd) override;
    TdRect GetPixelExtents(const TDrawData& dd) override;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;
    // The defaults of the kind; the element table calls it once the traits are set.
    void SetDefaults();

    double dx = 0, dy = 0;
    double stdDevX = 0, stdDevY = 0;

private:
    void ApplyOffset(const TDrawData& dd);
    void ApplyBlur(const TDrawData& dd);
    void ApplyShadow(const TDrawData& dd);
};

class TFeFloodElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
};

class TFeImageElement : public TFeBaseElement {
public:
    TFeImageElement(TBaseElement* parent, TSvgXmlEl* xmlEl);
    ~TFeImageElement() override;
    TdRect GetBounds(const TDrawData& dd) override;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;

    std::string href;
    TviewBoxAlign align;
    TBaseElement* refEl = nullptr;

private:
    std::unique_ptr<TImageElement> picture_;  // a picture that is no element of the document
    int8_t depth_ = 0;
};

// ---- compositing and colour

// feBlend (kind 0) and feComposite (kind 1): two inputs made one.
class TFeCombineElement : public TFeBaseElement {
public:
    enum : uint8_t { blend, composite };
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;

    uint8_t mode = 0;  // blend: normal, screen, multiply, lighten, darken
    uint8_t compositeOp = 0;  // composite: over, in, out, atop, xor, arithmetic
    double k1 = 0, k2 = 0, k3 = 0, k4 = 0;

private:
    void ApplyBlend(const TDrawData& dd);
    void ApplyComposite(const TDrawData& dd);
};

class TFeMergeElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    bool UsesPaintInput() const override;
    void Apply(const TDrawData& dd) override;
};

class TFeColorMatrixElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;
    // The 4 x 5 matrix of the type and values (any real coefficients, the last column in 0..1
    // units); false when the primitive does nothing.
    bool BuildMatrix(std::array<double, 20>& matrix) const;

    uint8_t matrixType = 2;  // identity 1, matrix 2, saturate 3, hueRotate 4, luminanceToAlpha 5
    TcoArray values;
};

// A number of a primitive's attribute; false (v kept) when it does not read or is not finite.
bool ReadFilterNumber(const std::string& value, double& v);
// One or two numbers; a single one serves both. False (both kept) when the first does not read.
bool ReadFilterNumberPair(const std::string& value, double& a, double& b);
// The place of the value among the keywords (case aside, blanks around it allowed); false
// (index kept) when it is none of them.
bool ReadFilterKeyword(const std::string& value, std::initializer_list<std::string_view> keywords, uint8_t& index);

// ---- neighbourhoods and generated images

// feMorphology (kind 0), feConvolveMatrix (kind 1) and feDisplacementMap (kind 2): each output
// pixel from a neighbourhood of the input.
class TFeNeighbourElement : public TFeBaseElement {
public:
    enum : uint8_t { morphology, convolution, displacement };
    using TFeBaseElement::TFeBaseElement;
    TdRect GetExtents(const TDrawData& dd) override;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;
    int64_t WorkFactor(const TDrawData& dd) override;

    // morphology
    bool dilate = false;
    double radiusX = 0, radiusY = 0;
    // convolution
    int32_t orderX = 3, orderY = 3;
    TcoArray kernel;
    double divisor = 0;  // 0: the sum of the kernel, or 1
    double bias = 0;
    int32_t targetX = -1, targetY = -1;  // -1: the middle
    uint8_t edgeMode = 0;  // 0 duplicate, 1 wrap, 2 none
    bool preserveAlpha = false;
    // displacement
    double scale = 0;
    uint8_t xChannel = 3, yChannel = 3;  // R 0, G 1, B 2, A 3

private:
    void ApplyMorphology(const TDrawData& dd);
    void ApplyConvolution(const TDrawData& dd);
    void ApplyDisplacement(const TDrawData& dd);
};

class TFeTileElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
};

class TFeTurbulenceElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;
    int64_t WorkFactor(const TDrawData&) override { return 4 * std::max(1, octaves); }

    // More octaves add nothing that double precision holds.
    static constexpr int32_t maxOctaves = 24;
    double frequencyX = 0, frequencyY = 0;
    int32_t octaves = 1;
    double seed = 0;
    bool stitch = false;
    bool fractalNoise = false;
};

class TFeCFuncElement : public TBaseElement {
public:
    TFeCFuncElement(TBaseElement* parent, TSvgXmlEl* xmlEl);
    void LoadAttributes() override;
    // The 256 entries of the function; false for the identity.
    bool BuildTable(std::array<uint8_t, 256>& table) const;

    uint8_t channel = 0;  // B 0, G 1, R 2, A 3
    uint8_t funcType = 0;  // identity, table, discrete, linear, gamma
    double slope = 1, intercept = 0;
    double amplitude = 1, exponent = 1, offset = 0;
    TcoArray tableValues;
};

class TFeCTransferElement : public TFeBaseElement {
public:
    using TFeBaseElement::TFeBaseElement;
    void Apply(const TDrawData& dd) override;
};

// ---- lighting

// feDistantLight (kind 1), fePointLight (2) and feSpotLight (3); a point light's x and y are the
// element's x and y.
class TfeLightSrcElement : public TBaseElement {
public:
    enum : uint8_t { distant = 1, point, spot };
    TfeLightSrcElement(TBaseElement* parent, TSvgXmlEl* xmlEl, uint8_t kind) : TBaseElement(parent, xmlEl), kind(kind) {}
    void LoadAttributes() override;

    const uint8_t kind;
    double azimuth = 0, elevation = 0;  // radians
    TValue z;
    TValue pointsAtX, pointsAtY, pointsAtZ;
    double specularExponent = 1;
    double coneCos = 0;  // the cosine of limitingConeAngle; 0 for none
};

struct TlightingRecord;

// feDiffuseLighting (kind 0) and feSpecularLighting (kind 1).
class TfeLightingElement : public TFeBaseElement {
public:
    enum : uint8_t { diffuse, specular };
    using TFeBaseElement::TFeBaseElement;
    // currentColor as lighting-color is the colour where the primitive is written: taken from
    // the ancestors at load time.
    bool ResolvesStyleAtLoad() const override { return true; }
    void Apply(const TDrawData& dd) override;
    void LoadOwnAttribute(uint32_t hash, const std::string& value) override;
    bool SetupLighting(TlightingRecord& record, TImage32& result, const TDrawData& dd);

    Tcolor32 lightingColor = 0xFFFFFFFF;
    bool colorIsCurrent = false;
    double surfaceScale = 1;
    double diffuseConstant = 1;
    double specularConstant = 1;
    double specularExponent = 1;
};

// The element class of a filter element name; none for other names.
TelementMaker FindFilterElementMaker(uint32_t nameHash);
// The filters that dd names: one, or those of a filter list in order; none when the list names
// anything but a filter element, or one that is running.
std::vector<TFilterElement*> FindFilters(const TBaseElement& element, const TDrawData& dd);
// The first of them.
TFilterElement* FindFilter(const TBaseElement& element, const TDrawData& dd);
// The filters after the first of a list, each run over the result of the one before within its
// own region (box the element's box); rect, the first one's region, becomes the last one's.
void ApplyFilterList(const std::vector<TFilterElement*>& rest, TImage32& layer, TRect& rect, const TdRect& box,
                     TBaseElement* element, const TDrawData& dd);

}  // namespace trevix
