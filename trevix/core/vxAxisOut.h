// Where a scale pass of an axis puts its lines and labels: onto a canvas or as SVG elements into a
// text stream. Labels are measured with the label font on the drawing canvas, or on a measuring
// canvas of its own when the pass writes SVG.
#pragma once

#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TpenStyle;
class TsvgShapes;
class TvxCanvas;
class TvxFile;
class TvxFont;

class TaxisOut {
public:
    explicit TaxisOut(const TvxFont& font);
    virtual ~TaxisOut();
    TaxisOut(const TaxisOut&) = delete;
    TaxisOut& operator=(const TaxisOut&) = delete;

    virtual void line(const TcoP& a, const TcoP& b, const TpenStyle& pen) = 0;
    // A label in the label font with its baseline at y, starting at x.
    virtual void text(const std::u16string& s, double x, double y) = 0;
    // World units.
    double textWidth(const std::u16string& s);
    const TvxFont& font() const { return font_; }

protected:
    // The canvas that measures the labels; the drawing canvas, or a measuring canvas made on
    // first need.
    virtual TvxCanvas& measure();
    const TvxFont& font_;

private:
    std::unique_ptr<TvxCanvas> ownMeasure_;
    bool fontSet_ = false;
};

class TcanvasAxisOut : public TaxisOut {
public:
    TcanvasAxisOut(TvxCanvas& canvas, const TvxFont& font) : TaxisOut(font), canvas_(canvas) {}
    void line(const TcoP& a, const TcoP& b, const TpenStyle& pen) override;
    void text(const std::u16string& s, double x, double y) override;

protected:
    TvxCanvas& measure() override { return canvas_; }

private:
    TvxCanvas& canvas_;
};

// Each element on a new line of the stream.
class TsvgAxisOut : public TaxisOut {
public:
    TsvgAxisOut(TsvgShapes& shapes, TvxFile& f, const TvxFont& font) : TaxisOut(font), shapes_(shapes), file_(f) {}
    void line(const TcoP& a, const TcoP& b, const TpenStyle& pen) override;
    void text(const std::u16string& s, double x, double y) override;

private:
    TsvgShapes& shapes_;
    TvxFile& file_;
};

// Draws nothing: a pass that only measures.
class TmeasureAxisOut : public TaxisOut {
public:
    explicit TmeasureAxisOut(const TvxFont& font);
    void line(const TcoP&, const TcoP&, const TpenStyle&) override {}
    void text(const std::u16string&, double, double) override {}
};

}  // namespace trevix
