// The device context that draws into a canvas's pixel memory: filled shapes and strokes go through
// the coverage rasteriser (anti-aliased), pictures are sampled onto the pixels and blended, text
// takes the glyph output of the base context. Metafiles played on the DIB canvas draw through it.
#pragma once

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/gdi/spanSink.h"

namespace trevix {

class TdibDeviceContext : public DeviceContext {
public:
    // The pixels must outlive the context; their clip rectangle is the context's own business
    // while it draws and is restored afterwards.
    explicit TdibDeviceContext(TdibPixels& pixels);

    // Follows a change of the pixel memory (size or place).
    void updateTarget();

    DeviceCaps deviceCaps() const override;

    // The outline polygons of a stroke in rasteriser space (pixel corners on whole numbers),
    // all turning the same way so that they join under the non-zero rule.
    static TfloatPolyPolygon strokeOutline(const TcoPointArray& line, bool closed, const DevicePen& pen);

protected:
    void fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb) override;
    void strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                               const DevicePen& pen) override;
    void drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP corners[3]) override;

private:
    // Renders in rasteriser space, once per clip rectangle.
    void render(const TfloatPolyPolygon& polygons, bool nonZero, uint32_t argb);

    TdibPixels& pixels_;
};

}  // namespace trevix
