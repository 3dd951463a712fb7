// The render target of the direct text path: draws text layouts, filled rectangles and path
// geometries into the pixels of a device context, within a rectangle of it that the target is
// bound to. Glyphs and shapes are filled with FreeType's anti-aliasing rasteriser; colour
// glyphs (colour layers or colour bitmaps) keep their own colours when the draw call asks for
// them.
//
// The target's origin is the top-left corner of the bound rectangle; its transform maps its own
// coordinates (device-independent pixels, one pixel at 96 dots per inch) onto that.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/pathGeometry.h"
#include "trevix/gdi/textLayout.h"

namespace trevix {

struct ColorF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    bool operator==(const ColorF&) const = default;
};

class RenderBrush {
public:
    virtual ~RenderBrush() = default;
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }
    // The straight ARGB colour of the brush at a point of the target's coordinates.
    virtual uint32_t colorAt(double x, double y) const = 0;

private:
    float opacity_ = 1;
};

class SolidColorBrush : public RenderBrush {
public:
    explicit SolidColorBrush(const ColorF& c) : color_(c) {}
    const ColorF& color() const { return color_; }
    void setColor(const ColorF& c) { color_ = c; }
    uint32_t colorAt(double, double) const override;

private:
    ColorF color_;
};

inline constexpr int32_t alphaModePremultiplied = 1;
inline constexpr int32_t alphaModeIgnore = 3;
inline constexpr int32_t extendClamp = 0;
inline constexpr int32_t extendWrap = 1;
inline constexpr int32_t interpolationNearest = 0;
inline constexpr uint32_t pixelFormatB8G8R8A8 = 87;

// A picture repeated over the plane, sampled at the nearest pixel.
class BitmapBrush : public RenderBrush {
public:
    // pixels: width x height BGRA words (0xAARRGGBB), premultiplied when the alpha mode says so,
    // rows `pitch` bytes apart.
    BitmapBrush(int32_t width, int32_t height, const uint32_t* pixels, int32_t pitch, int32_t alphaMode);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t colorAt(double x, double y) const override;

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> argb_;  // straight
};

// Stroke styles: ends, joins and dashes of lines.
inline constexpr int32_t capStyleFlat = 0;
inline constexpr int32_t capStyleSquare = 1;
inline constexpr int32_t capStyleRound = 2;
inline constexpr int32_t lineJoinMiter = 0;
inline constexpr int32_t lineJoinBevel = 1;
inline constexpr int32_t lineJoinRound = 2;
inline constexpr int32_t dashStyleSolid = 0;
inline constexpr int32_t dashStyleDash = 1;
inline constexpr int32_t dashStyleDot = 2;
inline constexpr int32_t dashStyleDashDot = 3;
inline constexpr int32_t dashStyleDashDotDot = 4;

struct StrokeStyleProperties {
    int32_t startCap = capStyleFlat;
    int32_t endCap = capStyleFlat;
    int32_t dashCap = capStyleFlat;
    int32_t lineJoin = lineJoinMiter;
    float miterLimit = 10;
    int32_t dashStyle = dashStyleSolid;
    float dashOffset = 0;
    bool operator==(const StrokeStyleProperties&) const = default;
};

class StrokeStyle {
public:
    explicit StrokeStyle(const StrokeStyleProperties& p) : properties_(p) {}
    const StrokeStyleProperties& properties() const { return properties_; }

private:
    StrokeStyleProperties properties_;
};

inline constexpr int32_t antialiasPerPrimitive = 0;
inline constexpr int32_t antialiasAliased = 1;
inline constexpr int32_t textAntialiasDefault = 0;
inline constexpr int32_t textAntialiasClearType = 1;
inline constexpr int32_t textAntialiasGrayscale = 2;
inline constexpr int32_t textAntialiasAliased = 3;

// Draw-text options: colour glyphs keep their own colours.
inline constexpr uint32_t drawTextEnableColorFont = 4;

inline constexpr int32_t renderOk = 0;
inline constexpr int32_t renderWrongState = static_cast<int32_t>(0x88990001);
inline constexpr int32_t renderRecreateTarget = static_cast<int32_t>(0x8899000C);
inline constexpr int32_t renderInvalidArgument = static_cast<int32_t>(0x80070057);

inline constexpr int32_t renderTargetSoftware = 1;
inline constexpr int32_t renderUsageGdiCompatible = 2;

struct RenderTargetProperties {
    int32_t type = renderTargetSoftware;
    uint32_t pixelFormat = pixelFormatB8G8R8A8;
    int32_t alphaMode = alphaModeIgnore;
    float dpiX = 96;
    float dpiY = 96;
    int32_t usage = renderUsageGdiCompatible;
    int32_t minLevel = 0;
};

class RenderFactory;

class DcRenderTarget {
public:
    ~DcRenderTarget();
    DcRenderTarget(const DcRenderTarget&) = delete;
    DcRenderTarget& operator=(const DcRenderTarget&) = delete;

    // Binds the target to a rectangle of a device context (device pixels).
    int32_t bindDc(DeviceContext* dc, const TRect& rect);
    DeviceContext* boundDc() const { return dc_; }

    void beginDraw();
    // Ends drawing: 0, renderWrongState outside drawing, renderRecreateTarget when the target
    // was lost (it must then be made again).
    int32_t endDraw();
    bool drawing() const { return drawing_; }

    void setTransform(const TxForm& m) { transform_ = m; }
    const TxForm& transform() const { return transform_; }
    void setAntialiasMode(int32_t mode) { antialias_ = mode; }
    int32_t antialiasMode() const { return antialias_; }
    void setTextAntialiasMode(int32_t mode) { textAntialias_ = mode; }
    int32_t textAntialiasMode() const { return textAntialias_; }

    // A clip of the transformed rectangle's bounding box until the matching pop.
    void pushAxisAlignedClip(const TfloatRect& rect, int32_t antialiasMode);
    void popAxisAlignedClip();

    void fillRectangle(const TfloatRect& rect, const RenderBrush& brush);
    void fillGeometry(const PathGeometry& geometry, const RenderBrush& brush);
    void drawTextLayout(TcoPB4 origin, TextLayout& layout, const RenderBrush& brush, uint32_t options);

    std::shared_ptr<SolidColorBrush> createSolidColorBrush(const ColorF& color);
    // Null for a picture without pixels.
    std::shared_ptr<BitmapBrush> createBitmapBrush(int32_t width, int32_t height, const uint32_t* pixels, int32_t pitch,
                                                   int32_t alphaMode);

    // Marks the target as lost, as when its device goes away; the next endDraw reports it.
    void markLost() { lost_ = true; }

    // Fills device polygons (pixels, the bound offset included) with a brush, or with a colour
    // of its own when one is given.
    void fillDevice(const TcoPointMatrix& polys, bool winding, const RenderBrush& brush, bool aliased,
                    const uint32_t* argbOverride);
    void drawDeviceBitmap(const ColorBitmap& bitmap, const TxForm& glyphToTarget);
    // The map from the target's coordinates to device pixels.
    TxForm deviceTransform() const;

private:
    friend class RenderFactory;
    DcRenderTarget(RenderFactory& factory, const RenderTargetProperties& p);
    bool clipRect(TRect& r) const;

    RenderFactory& factory_;
    RenderTargetProperties properties_;
    DeviceContext* dc_ = nullptr;
    TRect bound_;
    bool drawing_ = false;
    bool lost_ = false;
    TxForm transform_;
    int32_t antialias_ = antialiasPerPrimitive;
    int32_t textAntialias_ = textAntialiasDefault;
    std::vector<TRect> clips_;
};

class RenderFactory {
public:
    RenderFactory();
    ~RenderFactory();
    RenderFactory(const RenderFactory&) = delete;
    RenderFactory& operator=(const RenderFactory&) = delete;

    bool ready() const { return library_ != nullptr; }
    // Null for a pixel format or alpha mode the target cannot draw in.
    std::unique_ptr<DcRenderTarget> createDcRenderTarget(const RenderTargetProperties& p);
    std::unique_ptr<PathGeometry> createPathGeometry() { return std::make_unique<PathGeometry>(); }
    std::shared_ptr<StrokeStyle> createStrokeStyle(const StrokeStyleProperties& p);

    void* rasterLibrary() const { return library_; }  // FT_Library

private:
    void* library_ = nullptr;
};

}  // namespace trevix
