// The preview of the equation dialog: the formula picture drawn into an off-screen bitmap with a
// white margin, which the preview panel copies on every paint.
#pragma once

#include <cstdint>
#include <memory>

namespace trevix {

class TMetafile;
class TsmallWinDib;

class TmathPreview {
public:
    TmathPreview();
    ~TmathPreview();

    // Draws the formula into a bitmap of (width + 2 margin) by (height + 2 margin) pixels; a
    // bitmap of that size already there is drawn again. False, without bitmap, when none can be
    // made.
    bool renderPreview(int32_t width, int32_t height, int32_t margin);

    std::unique_ptr<TMetafile> formula;
    std::unique_ptr<TsmallWinDib> previewDib;
};

}  // namespace trevix
