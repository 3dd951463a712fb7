// TfillStyle: how an area is painted: not at all, with one colour, with a tiled texture bitmap from
// the texture library (TfsTexture), or with a linear or radial gradient. Fills stream inline in
// their owners' records, compare and copy themselves, write themselves as a CSS background and pass
// on the placement (reference rectangle and anchoring) that textures and gradients are mapped with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/vxGradient.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tdib32Data;
class TcurvePath;
class TpenStyle;
class TusedFiles;
class TvxFile;

// Fill kinds.
enum TfillKind : uint8_t { fkUnset, fkNone, fkColor, fkTexture, fkColorMode, fkLinear, fkRadial };

class TfsTexture : public TObject {
public:
    explicit TfsTexture(const std::string& name) : name(name) {}
    ~TfsTexture() override { releaseBitmap(); }
    TfsTexture(const TfsTexture&) = delete;
    TfsTexture& operator=(const TfsTexture&) = delete;

    // Flags, name, scale and opacity; the anchoring and the rectangle are not stored.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    // Copies the fields and loads its own bitmap.
    std::unique_ptr<TfsTexture> clone() const;
    // Names, scales (exactly) and opacities equal.
    bool equals(const TfsTexture* other) const;
    // A bitmap is held and has pixels.
    bool isLoaded() const;
    // Asks the texture library for the bitmap of the name unless the bitmap held is that one.
    void load();
    // Gives the bitmap back (while the library lives) and forgets it.
    void releaseBitmap();
    double originX() const { return refRect.left; }
    double originY() const { return refRect.top; }
    void setScaled(bool on);
    bool isScaled() const { return (textureFlags & 1) == 0; }
    void setOrigin(double x, double y);
    void scaleBy(double f) { scale *= f; }
    // The world rectangle that one copy of the bitmap covers; invalid without pixels.
    void worldRect(TcoRect& rect);
    void prepareForExport();

    std::string name;
    Tdib32Data* bitmap = nullptr;  // one use held
    uint8_t textureFlags = 0;  // bit 0: pinned to device pixels (not scaled with the world)
    double scale = 1.0;  // texel size in multiples of the standard length
    uint8_t opacity = 255;
    uint8_t anchoring = 0;  // 0 relative to the owner's bounds, 1 absolute
    TcoRect refRect;  // left and top are the origin
};

class TfillStyle : public TObject {
public:
    // Solid white.
    TfillStyle() = default;
    ~TfillStyle() override;
    TfillStyle(const TfillStyle&) = delete;
    TfillStyle& operator=(const TfillStyle&) = delete;
    static std::unique_ptr<TfillStyle> create() { return std::make_unique<TfillStyle>(); }
    static std::unique_ptr<TfillStyle> createNone();
    static std::unique_ptr<TfillStyle> createColor(Tcolor32 c);

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TfillStyle> clone() const;
    void assignTo(TfillStyle& other) const;
    void assignFrom(const TfillStyle* source);
    bool equals(const TfillStyle* other) const;

    // ---- kind and colour
    void setNone();
    // Colour 0 gives no fill.
    void setColor(Tcolor32 c);
    void setRgbKeepAlpha(Tcolor32 c) { color = withAlphaOf(color, c); }
    bool isSolidColor(Tcolor32 c) const { return kind == fkColor && color == c; }
    TColor colorAsTColor() const { return argbToColor(color); }
    bool isDarkSolid() const;
    // The pen's colour, or a copy of the fill it paints.
    void assignFromPen(const TpenStyle& pen);

    // ---- textures
    void setTexture(const std::string& name);
    void setTextureBitmap(const std::string& name, Tdib32Data* bitmap);
    void setTextureFrom(const TfsTexture& source, Tdib32Data* bitmap);
    bool hasTexture(const std::string& name) const { return kind == fkTexture && texture && texture->name == name; }
    std::string textureName() const { return texture ? texture->name : std::string(); }
    Tdib32Data* textureBitmap() const { return texture ? texture->bitmap : nullptr; }
    bool textureLoaded() const { return texture && texture->isLoaded(); }
    void loadTexture();
    bool textureIsScaled() const { return kind == fkTexture && texture && texture->isScaled(); }
    void scaleTexture(double f);

    // ---- gradients
    bool isGradient() const { return kind == fkLinear || kind == fkRadial; }
    bool isLinear() const { return kind == fkLinear; }
    bool isRadial() const { return kind == fkRadial; }
    TLinearGradient* linearGradient() const { return dynamic_cast<TLinearGradient*>(gradient.get()); }
    TradialGradient* radialGradient() const { return dynamic_cast<TradialGradient*>(gradient.get()); }
    bool isDiagonalLinear() const;
    void normalizeGradient();
    void setTwoColorLinear(int32_t direction, Tcolor32 c1, Tcolor32 c2);
    void setLinear(int32_t direction, const TgradientStops& stops);
    void setLinearStops(int32_t direction, int32_t count, bool opaque);
    void setRadialStops(int32_t count, bool opaque);
    void setTwoColorRadial(Tcolor32 c1, Tcolor32 c2);
    void setRadial(const TgradientStops& stops);
    // count stops, evenly spread, white and blue by turns; the colours and offsets of the
    // present gradient carried over.
    void makeStops(int32_t count, TgradientStops& stops) const;

    // ---- visibility
    bool isInvisible() const;
    bool isVisible() const { return !isInvisible(); }
    uint8_t alpha() const;
    void setAlpha(uint8_t a);
    static bool isNilOrInvisible(const TfillStyle* fill) { return !fill || fill->isInvisible(); }
    static bool isPresentAndVisible(const TfillStyle* fill) { return !isNilOrInvisible(fill); }

    // ---- placement of textures and gradients
    void setBounds(const TcoRect& rect) { setPlacement(rect, 0, false); }
    void setPlacement(const TcoRect& rect, uint8_t anchoring, bool scaled);
    void setBoundsIfRelative(const TcoRect& rect, bool scaled);
    // Textures and gradients: the path's bounds as the relative placement.
    void setBoundsFromPath(const TcurvePath& path);
    bool hasPlacement() const { return kind == fkTexture || isGradient(); }
    uint8_t anchoring() const;
    void setAnchoring(uint8_t a);
    void setPlacementRecord(double length, const TcoRect& rect);
    void growRefRect(double right, double bottom);

    // ---- colours
    Tcolor32 mainColor() const;
    Tcolor32 firstColor() const;
    Tcolor32 lastColor() const;

    void collectUsedFiles(TusedFiles& collector) const;
    void prepareForExport(bool makeAbsolute);
    // The CSS background declarations of this fill alone, for the HTML export.
    void cssBackground(std::string& text);

    TfillKind kind = fkColor;
    uint8_t fillRule = 0;  // the canvas's polygon fill rule; never stored
    Tcolor32 color = 0xFFFFFFFF;
    std::unique_ptr<TfsTexture> texture;  // exactly for fkTexture
    std::unique_ptr<TbaseGradient> gradient;  // for fkLinear and fkRadial
    int32_t colorMode = 0;  // the raster mode of fkColorMode; never stored
};

}  // namespace trevix
