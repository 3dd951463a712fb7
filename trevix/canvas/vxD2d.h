// The direct text path: text that the device context's own text output cannot draw (colour
// glyphs of emoji and symbol fonts) is drawn, measured and outlined through text layouts and a
// render target bound to the device context.
//
// The process keeps one drawing factory and one layout factory, made on first need; a probe at
// start-up decides whether the path is used at all (both libraries present and able to draw
// colour fonts). Canvases are bound to device contexts and kept in a small pool; a device
// context that is released frees its canvas for the next one.
//
// GUI thread only, except that the factories are published atomically.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxD2dApi.h"
#include "trevix/canvas/vxD2dObjects.h"
#include "trevix/gdi/vxDeviceText.h"

namespace trevix {

class TdwTxtOutline;
class TdwTxtDesignGetter;
class TdwTxtOutlineGetter1;

// Capability bits of the text path; bit 4 draws colour glyphs in their colours. Handed to every
// text drawing as its options.
extern int32_t d2dTextOptions;
// Decided by probeD2d.
extern bool d2dAvailable;

// The process-wide factories; null while they cannot be made (each call tries again).
void d2dFactory(RenderFactory*& factory);
void dwriteFactory(TextFactory*& factory);
// The layout factory's lookup of installed fonts by logical font.
void dwriteGdiInterop(TextFactory*& interop);

// A toolkit colour as a drawing colour; the no-colour value is transparent.
void colorToD2d(TColor color, D2D1_COLOR_F& out);

// 2 when the family is a symbol font, plus 4 when it is a colour font; 0 when the text path is
// not available or no installed font has that family name.
int32_t dwriteFontFlags(const std::string& familyName);
bool dwriteFontFromName(const std::string& familyName, std::shared_ptr<TypeFace>& font);

// Decides d2dAvailable.
void probeD2d();

// The unit's start (the empty canvas pool, the probe, the text path offered to the device text
// output) and end (every canvas, the analyzer, the typographies and the factories released).
void initD2d();
void doneD2d();

// Resource bits of ensureResources.
inline constexpr int32_t d2dNeedTarget = 1;
inline constexpr int32_t d2dFontBrush = 2;
inline constexpr int32_t d2dPenResources = 4;
inline constexpr int32_t d2dBackgroundBrush = 8;

class Td2dCanvas : public TObject, public Td2dTextPath {
public:
    Td2dCanvas();
    ~Td2dCanvas() override;
    Td2dCanvas(const Td2dCanvas&) = delete;
    Td2dCanvas& operator=(const Td2dCanvas&) = delete;

    // Null when the canvas has no render target.
    Td2dPen* pen() const { return pen_.get(); }
    Td2dFont* font() const { return font_.get(); }
    Td2dBrush* brush() const { return brush_.get(); }

    int32_t textOptions = 0;
    DeviceContext* boundDc = nullptr;
    DeviceContext* ownerDc = nullptr;  // null: free for another device context
    TRect boundRect;
    TRect requestedRect;
    bool keepOrigin = false;
    D2D1_MATRIX_3X2_F transform;
    bool clipToInk = false;
    int32_t drawDepth = 0;
    TxForm savedXform;
    bool yIsBaseline = false;

    bool ensureRenderTarget();
    bool getRenderTarget(DcRenderTarget*& target);
    DcRenderTarget* renderTarget() const { return renderTarget_.get(); }

    // Binds the canvas to a device context and a rectangle of it in device pixels.
    bool bindDc(DeviceContext* dc, const TRect& rect, bool keepOrigin = false);
    bool beginDraw() override;
    void endDraw() override;
    void setAntialias(bool on) override;
    // The render target's transform; unless keepOrigin, from the device context's coordinates.
    void setTransform(const D2D1_MATRIX_3X2_F& m);
    void ensureResources(int32_t mask);

    // Draws with the canvas font between beginDraw and endDraw; the x where the text ends.
    double drawText(const char16_t* text, int32_t length, float x, float y) override;
    // The layout's width with trailing white space and its height; (0, 0) without a layout.
    void measureText(const char16_t* text, int32_t length, TtextSize& size);
    void measureString(const std::u16string& s, TtextSize& size);
    // The glyph outlines of s in the canvas font into the outline.
    void outlineText(const std::u16string& s, TdwTxtOutline& outline, double x, double y);

    void createSolidBrush(TColor colour, std::shared_ptr<RenderBrush>& brush);
    void createBitmapBrush(const Td2dBitmap& bitmap, std::shared_ptr<RenderBrush>& brush);

    void registerObject(Td2dGraphicsObject* object);
    void unregisterObject(Td2dGraphicsObject* object);
    // Every registered object drops what it made for the render target.
    void resetObjects();

    // The device text output's view of the canvas.
    void useDcFont(DeviceContext& dc) override;
    bool textExtent(const char16_t* text, int32_t count, double& width, double& height) override;
    void bindDcRect(DeviceContext& dc, const TRect& bounds) override;
    void setBaseline(bool on) override { yIsBaseline = on; }

private:
    bool ensureBound();

    std::unique_ptr<Td2dPen> pen_;
    std::unique_ptr<Td2dFont> font_;
    std::unique_ptr<Td2dBrush> brush_;
    std::vector<Td2dGraphicsObject*> objects_;
    std::unique_ptr<TdwTxtDesignGetter> designGetter_;
    std::unique_ptr<TdwTxtOutlineGetter1> outlineGetter_;
    std::unique_ptr<DcRenderTarget> renderTarget_;
};

// A canvas serving dc (null for the start-up probe); false with canvas null when the text path
// is not available or no canvas can draw. The caller does not free it.
bool d2dCanvasForDc(DeviceContext* dc, Td2dCanvas*& canvas);
// The device-context release hook: every canvas of dc that is not drawing becomes free.
void d2dDcReleased(void* dc);
void freeD2dCanvases();

// The pool: all canvases, and the most recently used ones, front first.
inline constexpr size_t d2dRecentCanvases = 7;
const std::vector<std::unique_ptr<Td2dCanvas>>& d2dCanvases();
const std::array<Td2dCanvas*, d2dRecentCanvases>& d2dRecentCanvasList();

}  // namespace trevix
