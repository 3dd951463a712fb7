// The device context that paints through Qt: printers (and PDF files in their place). Shapes and
// pictures go to a QPainter; text goes as glyph outlines, so it looks the same as on the canvas.
#pragma once

#include <memory>

#include "trevix/gdi/deviceContext.h"

class QPainter;
class QPaintDevice;

namespace trevix {

class TpainterDeviceContext : public DeviceContext {
public:
    // The device is measured at once; painting needs begin.
    explicit TpainterDeviceContext(QPaintDevice& device);
    ~TpainterDeviceContext() override;

    // Starts and ends painting on the device (for a printer: the document).
    bool begin();
    void end();
    bool isActive() const;
    QPainter& painter() { return *painter_; }

    DeviceCaps deviceCaps() const override;

protected:
    void fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb) override;
    void strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                               const DevicePen& pen) override;
    void drawDeviceGlyphs(const GlyphRun& run) override;
    void drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP corners[3]) override;

private:
    // Sets the painter's clip from the context's clip rectangles; false when nothing is visible.
    bool applyClip();

    QPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace trevix
