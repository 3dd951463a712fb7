// Layout of the equation tree from the OpenType MATH table of a math font (constants, italic
// corrections, glyph variants and assemblies, read through HarfBuzz) into a box of positioned
// glyphs and rules, and the drawing of that box into a device context.
#pragma once

#include <hb-ot.h>
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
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
// A laid-out box. While the layout runs, a box placed in another is kept whole beside its offset
// (see parts), so that a glyph is copied once and not once for every level it is nested in; the
// box the layout returns holds every glyph and rule in glyphs and rules, in the order placed.
struct Tbox {
    double width = 0, ascent = 0, descent = 0, italic = 0;
    std::vector<Tglyph> glyphs;
    std::vector<Trule> rules;
    // What the box was built from: the largest glyph of an n-ary operator or a delimiter.
    uint32_t mainGlyph = 0;
    double mainHeight = 0;

    void add(const Tbox& b, double dx, double dy);
    void add(Tbox&& b, double dx, double dy);
    // Moves everything in the box down by dy.
    void shiftDown(double dy);
    // Brings the glyphs and rules of the boxes placed in it into glyphs and rules.
    void flatten();

private:
    // A box placed in this one, before the own glyph glyphAt and the own rule ruleAt.
    struct Tpart {
        std::shared_ptr<const Tbox> box;
        double dx = 0, dy = 0;
        size_t glyphAt = 0, ruleAt = 0;
    };
    std::vector<Tpart> parts;
    bool inlines() const;
    void inlineFrom(const Tbox& b, double dx, double dy);
    void appendTo(std::vector<Tglyph>& g, std::vector<Trule>& r, double dx, double dy) const;
    size_t glyphCount() const;
    size_t ruleCount() const;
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

    // Counts a level of nesting while it lives; past the bound the equation is refused.
    class Tdeeper {
    public:
        explicit Tdeeper(int32_t& depth);
        ~Tdeeper() { --depth_; }
        Tdeeper(const Tdeeper&) = delete;
        Tdeeper& operator=(const Tdeeper&) = delete;

    private:
        int32_t& depth_;
    };

    Tbox row(const Tnode& n, const Tstyle& s);
    // The items side by side, as the elements of a row.
    Tbox row(const std::vector<const Tnode*>& items, const Tstyle& s);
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
