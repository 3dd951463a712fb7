// The frame shapes by kind: rectangle (1), circle (2), ellipse (3), rounded rectangle (4),
// rhombus (5), paper sheet (6), side forms (7) with horizontal tips (8), vertical tips (9),
// parallelogram (10), trapezium (11), trapezium 2 (12) and quadrilateral (13), bracket (14),
// star (15), star 2 (16) and cloud (17).
//
// Each class holds its fields with their defaults, reads, writes and copies its record tail and
// keeps the paddings of its family; registerFrameClasses gives the frame factory every kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxFrameBasic.h"

namespace trevix {

// The caption under which the layout dialog lists a kind ("None" for 0, empty for 7 and for
// unknown kinds), and the kind's place in that list (-1 for kind 7 and unknown kinds).
std::string frameKindCaption(uint8_t kind);
int32_t frameKindListIndex(uint8_t kind);

// Registers the seventeen kinds with the frame factory.
void registerFrameClasses();

class TframeRect : public TframeBasic {
public:
    explicit TframeRect(TosTree* owner);
    uint8_t kind() const override { return 1; }
    // The record; streams older than version 24 get the class's pen join.
    void read(TvxFile& f) override;
    void applyDefaultJoin() override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

// A rectangle with rounded corners: square (0), the standard radius of 300 (1) or custom radii
// (2).
class TframeRoundRect : public TframeRect {
public:
    static constexpr double standardRadius = 300;

    explicit TframeRoundRect(TosTree* owner);
    uint8_t kind() const override { return 4; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;
    void prepareExtraFlags() override;
    void applyDefaultJoin() override;
    TframePaddings computePaddings(int32_t align, double w, double h) override;
    TcoRect innerRect(const TcoRect& outer, int32_t align) override;
    virtual uint8_t defaultCornerMode() const { return 1; }
    // The extra padding that the rounded corners ask of every side.
    virtual double cornerInset() const;
    void resetCorner();
    void setCorner(double w, double h);
    // The radii as the operations read them: 300 in mode 1, the stored ones in mode 2, else 0.
    double effectiveCornerWidth() const;
    double effectiveCornerHeight() const;

    uint8_t cornerMode = 1;
    float cornerWidth = 0;
    float cornerHeight = 0;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframePaperRect : public TframeRoundRect {
public:
    explicit TframePaperRect(TosTree* owner);
    uint8_t kind() const override { return 6; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;
    uint8_t defaultCornerMode() const override { return 0; }
    void setFoldSize(double size);

    float foldSize = 450;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeBracket : public TframeRoundRect {
public:
    explicit TframeBracket(TosTree* owner);
    uint8_t kind() const override { return 14; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;
    uint8_t defaultCornerMode() const override { return 0; }
    void setBracketSide(uint8_t side);
    void setLegLength(double length);

    uint8_t bracketSide = 0;  // 0 left, 1 top, 2 right, 3 bottom
    uint8_t bracketFlags = 0;
    float legLength = 450;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

// One side of a side-form frame: its form (0 straight, 1 slanted, 2 tip, 3 and 4 quadrilateral
// sides, 5 cloud side), flags and signed slant.
struct TframeSide {
    uint8_t form = 0;
    uint8_t sideFlags = 0;
    double slant = 0;
};

// The polygon frames built from four sides; the paddings of the last layout travel in the
// record's extra block.
class TframeSideForms : public TframeRoundRect {
public:
    explicit TframeSideForms(TosTree* owner);
    uint8_t kind() const override { return 7; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;
    bool hasExtraData() const override { return true; }
    void readExtra(TvxFile& f) override;
    void writeExtra(TvxFile& f) override;
    void copyExtra(TframeBasic& other) const override;
    void applyDefaultJoin() override;
    uint8_t defaultCornerMode() const override { return 0; }
    // The slants the class lets the user set: one value, or two.
    virtual void setSlant(double v);
    virtual void setSlants(double a, double b);

    TframeSide sides[4];  // left, top, right, bottom
    TcoRect sideInsets{0, 0, 0, 0, false};

protected:
    void setForms(uint8_t l, uint8_t t, uint8_t r, uint8_t b, double slant);
    // The slants of two sides (0 left, 1 top, 2 right, 3 bottom); the owner is told.
    void setTwoSlants(int first, double a, int second, double b);
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeHTips : public TframeSideForms {
public:
    explicit TframeHTips(TosTree* owner);
    uint8_t kind() const override { return 8; }
    void setSlant(double v) override { setSlants(v, v); }
    void setSlants(double a, double b) override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeVTips : public TframeSideForms {
public:
    explicit TframeVTips(TosTree* owner);
    uint8_t kind() const override { return 9; }
    void setSlant(double v) override { setSlants(v, v); }
    void setSlants(double a, double b) override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframePGram : public TframeSideForms {
public:
    explicit TframePGram(TosTree* owner);
    uint8_t kind() const override { return 10; }
    void setSlant(double v) override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeTrapezium : public TframeSideForms {
public:
    explicit TframeTrapezium(TosTree* owner);
    uint8_t kind() const override { return 11; }
    void setSlant(double v) override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeTrapezium2 : public TframeSideForms {
public:
    explicit TframeTrapezium2(TosTree* owner);
    uint8_t kind() const override { return 12; }
    void setSlant(double v) override { setSlants(v, v); }
    void setSlants(double a, double b) override;

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeQuad : public TframeSideForms {
public:
    explicit TframeQuad(TosTree* owner);
    uint8_t kind() const override { return 13; }
    void setSlant(double v) override { setQuadSlants(v, v, v, v); }
    void setQuadSlants(double l, double t, double r, double b);

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

// The bumps along one side of a cloud.
struct TcloudBumps {
    uint8_t bumpCount = 3;
    double maxThickness = 450;
    uint8_t minDepthPct = 4;
    uint8_t maxDepthPct = 70;
};

class TframeCloud : public TframeSideForms {
public:
    explicit TframeCloud(TosTree* owner);
    uint8_t kind() const override { return 17; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;
    void setSlant(double v) override { setThickness(v, v, v, v); }
    void setThickness(double l, double t, double r, double b);

    uint8_t cloudFlags = 0;
    TcloudBumps bumps[4];  // left, top, right, bottom

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

// Frames with one padding and one minimum size for both axes (the circle and the star around
// the content's circle); the padding is stored after the record of the base.
template <class Base>
class TframeOneSize : public Base {
public:
    explicit TframeOneSize(TosTree* owner) : Base(owner) {}
    void read(TvxFile& f) override {
        Base::read(f);
        f.readDouble(circlePadding);
    }
    void write(TvxFile& f) override {
        Base::write(f);
        f.writeDouble(circlePadding);
    }
    void copyTo(TframeBasic& other) const override {
        Base::copyTo(other);
        static_cast<TframeOneSize&>(other).circlePadding = circlePadding;
    }
    void setHPadding(double padding) override {
        this->hSizeMode = this->vSizeMode = 0;
        this->minWidth = this->minHeight = this->minHPadding = this->minVPadding = 0;
        circlePadding = sizeOrZero(padding);
        this->ownerChanged();
    }
    void setVPadding(double padding) override { setHPadding(padding); }
    void setMinWidth(double size, double minPadding) override {
        this->hSizeMode = this->vSizeMode = 1;
        this->minWidth = this->minHeight = sizeOrZero(size);
        this->minHPadding = this->minVPadding = sizeOrZero(minPadding);
        circlePadding = 150;
        this->ownerChanged();
    }
    void setMinHeight(double size, double minPadding) override { setMinWidth(size, minPadding); }
    double hPaddingValue() const override { return circlePadding; }

    double circlePadding = 75;

private:
    static double sizeOrZero(double x) { return x >= 0 ? x : 0.0; }
};

class TframeCircle : public TframeOneSize<TframeBasic> {
public:
    explicit TframeCircle(TosTree* owner) : TframeOneSize(owner) {}
    uint8_t kind() const override { return 2; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeEllipse : public TframeBasic {
public:
    explicit TframeEllipse(TosTree* owner);
    uint8_t kind() const override { return 3; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeRhombus : public TframeBasic {
public:
    explicit TframeRhombus(TosTree* owner);
    uint8_t kind() const override { return 5; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

// The star {n/d} of n points with the step d, turned by a share of one point's angle.
class TframeStar : public TframeBasic {
public:
    explicit TframeStar(TosTree* owner);
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void copyTo(TframeBasic& other) const override;

    uint8_t reserved[2] = {0, 0};
    uint16_t pointCount = 12;
    double density = 3.0;
    uint8_t turnSteps = 12;
    uint8_t turnIndex = 0;
    TcoRect starRect;  // the rectangle of the cached polygons; not stored
};

class TframeStarC : public TframeOneSize<TframeStar> {
public:
    explicit TframeStarC(TosTree* owner) : TframeOneSize(owner) {}
    uint8_t kind() const override { return 15; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

class TframeStarE : public TframeStar {
public:
    explicit TframeStarE(TosTree* owner);
    uint8_t kind() const override { return 16; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override;
};

}  // namespace trevix
