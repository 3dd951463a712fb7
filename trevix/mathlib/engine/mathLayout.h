// Layout of the equation tree from the OpenType MATH table of a math font (constants, italic
// corrections, glyph variants and assemblies, read through HarfBuzz) into a box of positioned
// glyphs and rules, and the drawing of that box into a device context.
#pragma once

#include <hb-ot.h>
#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/mathlib/engine/mathTree.h"

namespace trevix {
class DeviceContext;
}

namespace trevixmath {

// Positions in font units of the base size; y grows downward from the baseline.
struct Tglyph {
    uint32_t gid = 0;
    double x = 0, y = 0;
    double scale = 1;  // of the base size
    uint32_t color = 0;
};
struct Trule {
    double x = 0, y = 0, w = 0, h = 0;  // y: the top
    uint32_t color = 0;
};
struct Tbox {
    double width = 0, ascent = 0, descent = 0, italic = 0;
    std::vector<Tglyph> glyphs;
    std::vector<Trule> rules;
    // What the box was built from: the largest glyph of an n-ary operator or a delimiter.
    uint32_t mainGlyph = 0;
    double mainHeight = 0;
    void add(const Tbox& b, double dx, double dy);
};

// The math font: a face with a MATH table, found through fontconfig from a family name (its
// stand-in when the family is one of the faces other systems name).
class TmathFont {
public:
    explicit TmathFont(const std::string& family);
    ~TmathFont();
    TmathFont(const TmathFont&) = delete;
    TmathFont& operator=(const TmathFont&) = delete;

    bool ok() const { return font_ != nullptr; }
    hb_font_t* font() const { return font_; }
    double upem() const { return upem_; }
    // The family the device context must select to draw these glyphs.
    const std::string& family() const { return family_; }
    double constant(hb_ot_math_constant_t c) const { return hb_ot_math_get_constant(font_, c); }

private:
    hb_font_t* font_ = nullptr;
    double upem_ = 1000;
    std::string family_;
};

// The font shared by every layout of the process (built on first use).
TmathFont& sharedMathFont(const std::string& family);

enum class Tlevel : uint8_t { display, text, script, scriptScript };

class Tlayout {
public:
    explicit Tlayout(const TmathFont& font) : f_(font) {}
    Tbox layout(const Tnode& root, bool display);

    // For tests and the drawing: the scale of a style level.
    double scaleOf(Tlevel level) const;

private:
    struct Tstyle {
        Tlevel level = Tlevel::display;
        bool cramped = false;
        bool upright = false;  // function names
    };
    const TmathFont& f_;
    int32_t depth_ = 0;

    double c(hb_ot_math_constant_t k, const Tstyle& s) const { return f_.constant(k) * scaleOf(s.level); }
    double em(const Tstyle& s) const { return f_.upem() * scaleOf(s.level); }
    static Tstyle smaller(Tstyle s, bool cramped);

    Tbox row(const Tnode& n, const Tstyle& s);
    Tbox node(const Tnode& n, const Tstyle& s);
    Tbox glyphBox(uint32_t gid, const Tstyle& s, uint32_t color) const;
    Tbox charBox(char32_t c, const Tstyle& s, int32_t runStyle, uint32_t color) const;
    uint32_t glyphOf(char32_t c) const;
    Tbox stretch(char32_t c, double size, bool vertical, const Tstyle& s, uint32_t color) const;
    void centerOnAxis(Tbox& b, const Tstyle& s) const;

    Tbox fraction(const Tnode& n, const Tstyle& s);
    Tbox scripts(const Tbox& base, const Tnode* sub, const Tnode* sup, bool composite, const Tstyle& s, bool before);
    Tbox radical(const Tnode& n, const Tstyle& s);
    Tbox nary(const Tnode& n, const Tstyle& s);
    Tbox delimiter(const Tnode& n, const Tstyle& s);
    Tbox stack(const Tbox& base, const Tbox* over, const Tbox* under, const Tstyle& s);
    Tbox grid(const Tnode& n, const Tstyle& s);
};

// Draws the box with its baseline origin at (x, y) device pixels, `pixelsPerUnit` device pixels
// for a font unit of the base size.
void drawBox(trevix::DeviceContext& dc, const Tbox& box, const TmathFont& font, double x, double y,
             double pixelsPerUnit, uint32_t defaultColor);

}  // namespace trevixmath
