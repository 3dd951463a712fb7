// The chart drawer of an SVG export: every drawing operation becomes an SVG element written
// through the export's writer.
#pragma once

#include <memory>

#include "trevix/charts/vxChDrawer.h"

namespace trevix {

class TvxFile;
class TvxSvgWriter;
class TsvgShapes;

class TchSvgDrawer : public TchDrawer {
public:
    // measure: the canvas whose text widths the labels are laid out with.
    TchSvgDrawer(TvxFile& out, TvxSvgWriter& writer, TvxCanvas& measure);
    ~TchSvgDrawer() override;

    TREVIX_CH_DRAWER_OPERATIONS

private:
    std::unique_ptr<TfaceStyle> fillOnly() const;
    std::unique_ptr<TfaceStyle> penOnly() const;

    TvxFile& out_;
    TvxSvgWriter& writer_;
    TvxCanvas& measure_;
    std::unique_ptr<TsvgShapes> shapes_;
    std::unique_ptr<TfaceStyle> face_;
    std::unique_ptr<TvxFont> font_;
    double zoom_ = 1;
};

}  // namespace trevix
