// Lines and text onto a device context, which here is the caller's picture record (TvorxPicture:
// B, G, R, A bytes, top row first). The model box writes its axis labels through this canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorx/api/vorxModelBox.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/vorxApi.h"

namespace vorx {

// A colour value as device contexts take it: 0x00BBGGRR.
using TGdiColor = uint32_t;

class TgdiCanvas : public TlabelCanvas, private TNonCopyable {
public:
    TgdiCanvas();
    ~TgdiCanvas() override;

    // Draws onto dc from now on and forgets the pen. A null dc, or one without pixels or with a
    // stride too short for its width, takes nothing: every drawing operation then does nothing.
    void Attach(TvorxPicture* dc);
    // A solid round pen of width pixels (at least 1).
    void SetPen(int32_t width, TGdiColor colour) override;
    // Back to the context's own pen: black, 1 pixel.
    void ReleasePen() override;
    // From (x0, y0) to (x1, y1), y downward. A 1-pixel line leaves out its last pixel; a wider
    // one has round ends.
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    // Black text over what is there, (x, y) its top-left corner. Characters outside printable
    // ASCII are written as they come, byte by byte.
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    int32_t TextWidth(const std::string& text) override;
    int32_t TextHeight(const std::string& text) override;

    TvorxPicture* dc() const { return usable_ ? &dc_ : nullptr; }

private:
    struct TFace;
    void plot(int32_t x, int32_t y, TGdiColor colour, uint8_t coverage);
    void stamp(int32_t x, int32_t y);
    TFace* face();

    mutable TvorxPicture dc_{};
    bool usable_ = false;
    int32_t penWidth_ = 1;
    TGdiColor penColour_ = 0;
    std::unique_ptr<TFace> face_;
};

// The module's one canvas.
TgdiCanvas& gdiCanvas();
void gdiCanvasFinalize();

}  // namespace vorx
