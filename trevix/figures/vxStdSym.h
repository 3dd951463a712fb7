// Turning a standard symbol procedure (vxStdSymData.h) into output and placing it in a doc.
//
// TstdSymDrawer receives the six drawing primitives of a symbol run in doc units (millimetres
// x 150, y upward); TsymCanvasDrawer draws them on any canvas and TsymSvgDrawer writes one SVG
// element per primitive into a stream, leaving the surrounding svg element to the caller.
//
// TstdSym is one standard symbol as objects use it: its id, the colours, line width, stretch and
// font size its owner sets before each draw, the interpreter that runs the procedure, and the
// geometry other objects need (box, ports, outline). Only the id is stored: a word 0 and the
// int32 id, part of the doc format.
//
// TstdSymDib renders one symbol into a bitmap for pickers and list views.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class TcurvePath;
class TfaceStyle;
class TpfOverrides;
class TvxCanvas;
class TvxFile;
class TvxFont;

class TstdSymDrawer : public TObject {
public:
    TstdSymDrawer();
    ~TstdSymDrawer() override;
    TstdSymDrawer(const TstdSymDrawer&) = delete;
    TstdSymDrawer& operator=(const TstdSymDrawer&) = delete;

    // ---- the primitives, in slot order
    virtual void drawText(const std::string& text, float x, float y) = 0;
    virtual void setPen(Tcolor32 color, double width) = 0;
    virtual void setDashedPen(Tcolor32 color, double width) = 0;
    virtual void setPenWidth(double width) = 0;
    virtual void setFill(Tcolor32 color) = 0;
    // mode 0 fill and outline, 1 outline only, 2 fill only; other modes draw nothing.
    virtual void drawPath(const TcurvePath& path, uint8_t mode) = 0;

    // Created on first use with the font defaults.
    TvxFont& font();
    void setFontSize(double pt);

private:
    std::unique_ptr<TvxFont> font_;
};

class TsymCanvasDrawer : public TstdSymDrawer {
public:
    explicit TsymCanvasDrawer(TvxCanvas& canvas) : canvas(canvas) {}
    void drawText(const std::string& text, float x, float y) override;
    void setPen(Tcolor32 color, double width) override;
    void setDashedPen(Tcolor32 color, double width) override;
    void setPenWidth(double width) override;
    void setFill(Tcolor32 color) override;
    void drawPath(const TcurvePath& path, uint8_t mode) override;

    TvxCanvas& canvas;
};

// Writes through the system object's SVG writer (the writer of the running export).
class TsymSvgDrawer : public TstdSymDrawer {
public:
    explicit TsymSvgDrawer(TvxFile& out);
    ~TsymSvgDrawer() override;
    void drawText(const std::string& text, float x, float y) override;
    void setPen(Tcolor32 color, double width) override;
    void setDashedPen(Tcolor32 color, double width) override;
    void setPenWidth(double width) override;
    void setFill(Tcolor32 color) override;
    void drawPath(const TcurvePath& path, uint8_t mode) override;

    TvxFile& out;
    std::unique_ptr<TfaceStyle> face;
};

// A rectangle with an orientation code 0..7 (quarter turns and mirrors).
struct TstdSymPlacement {
    TcoRect rect;
    uint8_t orientation = 0;
};

// What TstdSym::applyStyle reads: the owner's box and target, its overrides (may be null) and
// a scale for the pen.
struct TstdSymStyle {
    TcoRect target;
    TcoRect box;
    const TpfOverrides* overrides = nullptr;
    double scale = 1.0;
};

// What takes a symbol's outline (an item's shape): a rectangle, the rhombus or the ellipse inscribed
// in a rectangle, or a closed path.
class TstdSymShapeReceiver {
public:
    virtual ~TstdSymShapeReceiver() = default;
    virtual void rectangle(const TcoRect& r) = 0;
    virtual void rhombus(const TcoRect& r) = 0;
    virtual void ellipse(const TcoRect& r) = 0;
    virtual void path(const TcurvePath& p) = 0;
};

class TstdSym : public TObject {
public:
    explicit TstdSym(int32_t id = 0);
    std::unique_ptr<TstdSym> clone() const;

    // A word (written 0, read and ignored) and the int32 id.
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;

    // ---- queries of the procedure
    bool hasProc() const;
    std::string name() const;
    bool hasPenChoice() const;
    bool isStretchable() const;
    float penFactor() const;
    // Full height / core height when both are answered.
    bool coreRatio(double& ratio) const;
    // The outline kind; kind 1 (the box) when not answered. data is the procedure's record.
    int32_t outline(const void*& data) const;

    // ---- size and box, doc units
    // (0, 0) when the id has no procedure.
    void sizeOf(int32_t symId, double& w, double& h) const;
    TcoRect box() const;
    double width() const;
    double height() const;
    double aspect() const;

    void applyStyle(const TstdSymStyle& style);

    // ---- drawing
    void drawWith(TstdSymDrawer& drawer) const;
    // Maps box onto target (uniform scale by the heights, top-left corners together).
    void drawInto(TvxCanvas& canvas, const TcoRect& box, const TcoRect& target);
    void toSvg(TvxFile& out) const;
    // The mapping of box onto target concatenated to at (nothing for an empty box).
    static void mapBoxToTarget(T2AT& at, const TcoRect& box, const TcoRect& target);

    // ---- ports and outline
    bool portPoints(const TstdSymPlacement& placement, std::vector<TcoP>& points);
    bool snapToPort(const TstdSymPlacement& placement, double x, double y, double tolerance, TcoP& point);
    bool hitOutline(const TstdSymPlacement& placement, double lineWidth, double x, double y, TcoP& point);
    // Selection marks: at the ports, or the outline marks of the kind when there are none. Erasing
    // restores the same areas from the canvas's buffer.
    void drawMarks(TvxCanvas& canvas, const TstdSymPlacement& placement, double size);
    void eraseMarks(TvxCanvas& canvas, const TstdSymPlacement& placement, double size);
    // Where a connector from p ends on the outline of the symbol placed in rect.
    TcoP outlinePoint(const TcoRect& rect, const TcoP& p) const;
    // Hands the outline to the receiver by its kind, the symbol box mapped onto the placement and
    // then through transform when there is one.
    void outlineToShape(const TstdSymPlacement& placement, TstdSymShapeReceiver& receiver, const T2AT* transform) const;

    int32_t id = 0;
    Tcolor32 fillColor = 0;
    Tcolor32 penColor = 0;
    float lineWidth = 0.25f;
    double stretch = 1.0;
    float fontSize = 9.0f;
    TcoRect currentBox;
    std::vector<TcoP> ports;
};

class TstdSymDib : public TwinDibHolder {
public:
    explicit TstdSymDib(TObject* owner = nullptr);
    ~TstdSymDib() override;
    void setSymbol(int32_t id, int32_t widthPx, int32_t heightPx);
    virtual void render();
    void load() override;

    std::unique_ptr<TstdSym> symbol;
};

}  // namespace trevix
