// The reader items: the one stream of small typed items in which the rich-text and vector
// importers hand what they read to their consumers. The emitter owns every item; a consumer copies
// what it needs during the callback and keeps no reference.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TLcsOps;
class TPs;
class TfaceStyle;
class TvxFont;
class TosGridCellStyle;
class TosGridBorderStyle;
class TgenericControl;
class TMemoryStream;
struct TMTInfo;

class TreaderSL {
public:
    static constexpr int32_t kReadStart = 63;
    static constexpr int32_t kReadEnd = 65;
    static constexpr int32_t kParaStart = 66;
    static constexpr int32_t kParaEnd = 265;
    static constexpr int32_t kLineStart = 67;
    static constexpr int32_t kLineEnd = 74;
    static constexpr int32_t kLineSeg = 69;
    static constexpr int32_t kTableStart = 71;
    static constexpr int32_t kCellStart = 75;
    static constexpr int32_t kCellEnd = 78;
    static constexpr int32_t kTableEnd = 77;
    static constexpr int32_t kPicture = 73;
    static constexpr int32_t kMath = 910;
    static constexpr int32_t kFreeCurve = 567;
    static constexpr int32_t kRect = 568;
    static constexpr int32_t kEllipse = 569;
    static constexpr int32_t kGroupStart = 570;
    static constexpr int32_t kGroupEnd = 571;
    static constexpr int32_t kFragments = 572;

    explicit TreaderSL(int32_t kind) : kind(kind) {}
    virtual ~TreaderSL() = default;
    TreaderSL(const TreaderSL&) = delete;
    TreaderSL& operator=(const TreaderSL&) = delete;

    virtual bool isValid() const { return false; }

    const int32_t kind;
};

// Receives one item at a time.
using TreaderCallback = std::function<void(TreaderSL& item)>;

// A numbered item: paragraph end, line start and end.
class TindexedSL : public TreaderSL {
public:
    using TreaderSL::TreaderSL;
    int32_t index = 0;
};

// An item of one kind (or, for an equation, one sub-kind) that carries no more than its base.
template <class Base, int32_t itemKind>
class TkindOnlySL : public Base {
public:
    TkindOnlySL() : Base(itemKind) {}
};
using TReadStartSL = TkindOnlySL<TreaderSL, TreaderSL::kReadStart>;
using TReadEndSL = TkindOnlySL<TreaderSL, TreaderSL::kReadEnd>;
using TTableEndSL = TkindOnlySL<TreaderSL, TreaderSL::kTableEnd>;
using TparaEndSL = TkindOnlySL<TindexedSL, TreaderSL::kParaEnd>;
using TLineStartSL = TkindOnlySL<TindexedSL, TreaderSL::kLineStart>;
using TLineEndSL = TkindOnlySL<TindexedSL, TreaderSL::kLineEnd>;

// The style of a paragraph start.
class TvxParaStyle {
public:
    static constexpr uint8_t alignStart = 2;
    static constexpr uint8_t alignCentre = 3;
    static constexpr uint8_t alignEnd = 4;

    void setAnchor(const TcoP& point, uint8_t newAlign) {
        anchor = point;
        align = newAlign;
    }
    void setIndents(int32_t first, int32_t left) {
        firstIndent = first;
        leftIndent = left;
    }

    uint8_t align = alignStart;
    TcoP anchor{-1.0, -1.0};
    int32_t firstIndent = 0;  // pixels
    int32_t leftIndent = 0;
    Tcolor32 backColor = 0;
};

// Kept by a consumer for a paragraph whose start has a marker flag.
class TvxParaMarker {
public:
    void apply() {}
};

class TparaStartSL : public TindexedSL {
public:
    TparaStartSL();
    ~TparaStartSL() override;
    static std::unique_ptr<TparaStartSL> createWithTransform();

    TvxParaStyle style;
    int32_t markerFlag = 0;
    std::unique_ptr<TLcsOps> transform;  // nil unless made with a transform
};

class TLineSegSL : public TreaderSL {
public:
    TLineSegSL();
    ~TLineSegSL() override;
    // The indent in columns of the run's leading white space: a tab 8, a blank 1.
    int32_t leadingIndent() const;

    std::u16string chars;
    std::unique_ptr<TvxFont> font;
    std::u16string link;
    double dx = 0;
    double dy = 0;
    uint8_t dxIsOffset = 1;
    uint8_t dyIsOffset = 1;
};

struct TcDocTable;
struct TcDocCell;

class TTableStartSL : public TreaderSL {
public:
    TTableStartSL();
    ~TTableStartSL() override;
    void loadFromTable(const TcDocTable& table);

    int32_t rowCount = 0;
    int32_t colCount = 0;
    std::unique_ptr<TosGridCellStyle> cellStyle;
    std::unique_ptr<TosGridBorderStyle> borderStyle;
};

class TTableCellStartSL : public TreaderSL {
public:
    TTableCellStartSL() : TreaderSL(kCellStart) {}
    void loadFromCell(int32_t atRow, int32_t atCol, const TcDocCell& cell);

    int32_t row = 0;
    int32_t col = 0;
    int32_t colSpan = 1;
    int32_t rowSpan = 1;
    Tcolor32 color = 0;
    Tcolor32 borderColor = 0;
    Tcolor32 borderLightColor = 0;
    double width = 0;
    double height = 0;
};

class TTableCellEndSL : public TreaderSL {
public:
    TTableCellEndSL() : TreaderSL(kCellEnd) {}
    int32_t row = 0;
    int32_t col = 0;
};

class TpictureSL : public TreaderSL {
public:
    explicit TpictureSL(bool ownsPicture);
    ~TpictureSL() override;

    bool isValid() const override;
    double width() const { return bounds.right - bounds.left; }
    double height() const { return bounds.top - bounds.bottom; }
    // Keeps the picture's natural aspect (width / height) inside and stretches it back to the
    // box by a scale put first into the transform; nothing when the box is within 0.1 of it.
    void fitAspect(double aspect);
    // The box, or the largest box of the aspect in it placed by aspectAlign when keepAspect.
    TcoRect placedRect(double aspect) const;
    // Takes a picture of the rich text: its graphic (not owned), its size in pixels, its tag.
    void loadFromRichItem(TObject* graphic, int32_t pixelWidth, int32_t pixelHeight, const std::string& itemTag);

    TcoRect bounds;
    uint8_t keepAspect = 0;
    uint8_t aspectAlign = 0;
    uint8_t ownsPicture = 0;
    TObject* picture = nullptr;
    std::u16string fileName;
    uint8_t opacity = 255;
    std::unique_ptr<TLcsOps> transform;
    std::string tag;
};

class TMathObjSL : public TreaderSL {
public:
    static constexpr int32_t subOle = 419;
    static constexpr int32_t subRtfMath = 911;

    TMathObjSL() : TMathObjSL(0) {}
    virtual void getMathInfo(TMTInfo& info) const;

    const int32_t subKind;

protected:
    explicit TMathObjSL(int32_t sub) : TreaderSL(kMath), subKind(sub) {}
};

// An equation read from a control: its size and the control's stream (not owned).
class TmathDataSL : public TMathObjSL {
public:
    void loadFromControl(TgenericControl& control);
    void getMathInfo(TMTInfo& info) const override;

    double width = 0;
    double height = 0;
    TMemoryStream* data = nullptr;

protected:
    using TMathObjSL::TMathObjSL;
};

using TMToleObjSL = TkindOnlySL<TmathDataSL, TMathObjSL::subOle>;
using TrtfMathSL = TkindOnlySL<TmathDataSL, TMathObjSL::subRtfMath>;

class TgeCurveSL : public TreaderSL {
public:
    static constexpr uint8_t curveLines = 0;
    static constexpr uint8_t curveBezier = 1;
    static constexpr uint8_t curveEllipse = 3;
    static constexpr uint8_t curveCircle = 4;

    ~TgeCurveSL() override;

    std::unique_ptr<TPs> points;
    uint8_t closed = 0;
    uint8_t curveKind = curveLines;
    std::unique_ptr<TLcsOps> transform;
    std::unique_ptr<TfaceStyle> face;

protected:
    explicit TgeCurveSL(int32_t kind);
};

class TgeFreeCurveSL : public TgeCurveSL {
public:
    TgeFreeCurveSL() : TgeCurveSL(kFreeCurve) {}
    static std::unique_ptr<TgeFreeCurveSL> createOpenLines();
    static std::unique_ptr<TgeFreeCurveSL> createOpenBezier();
    static std::unique_ptr<TgeFreeCurveSL> createClosedLines();

    bool isValid() const override;
    // The path is one elliptic arc, or a closed segment or sector of one.
    bool isSingleArc() const;

    int32_t arcFirst = -1;
    int32_t arcLast = -1;
    TcoP arcCentre;
    double arcRx = 0;
    double arcRy = 0;
    double arcRotation = 0;  // degrees
    double arcStart = 0;
    double arcEnd = 0;
};

// Corners (left, top), (right, top), (right, bottom), (left, bottom).
class TgeRectSL : public TgeCurveSL {
public:
    TgeRectSL() : TgeCurveSL(kRect) {}
    bool isValid() const override;

    double rx = 0;
    double ry = 0;
};

class TgeEllipseSL : public TgeCurveSL {
public:
    TgeEllipseSL();
    bool isValid() const override;
};

class TgeFragmentsSL : public TreaderSL {
public:
    TgeFragmentsSL();
    ~TgeFragmentsSL() override;
    bool isValid() const override;
    // Frees the invalid fragments.
    void dropInvalid();

    std::vector<std::unique_ptr<TgeCurveSL>> fragments;
    std::unique_ptr<TLcsOps> transform;
    std::unique_ptr<TfaceStyle> face;
};

class TobjGroupSL : public TreaderSL {
public:
    ~TobjGroupSL() override;

    double viewBoxWidth() const { return viewBox.right - viewBox.left; }
    double viewBoxHeight() const { return viewBox.top - viewBox.bottom; }
    double viewportWidth() const { return viewport.right - viewport.left; }
    double viewportHeight() const { return viewport.top - viewport.bottom; }
    bool hasValidViewBox() const;
    double scaleX() const;
    double scaleY() const;
    // Gives the view box the viewport's aspect and stretches it back by a scale put first into
    // the transform; nothing when they are within 0.1 of each other.
    void fitAspect();

    const int32_t serial;
    TcoRect viewBox;
    TcoRect viewport;
    std::unique_ptr<TLcsOps> transform;

protected:
    TobjGroupSL(int32_t kind, int32_t serial);
};

class TobjGroupEndSL : public TobjGroupSL {
public:
    explicit TobjGroupEndSL(int32_t serial) : TobjGroupSL(kGroupEnd, serial) {}
};

class TobjGroupStartSL : public TobjGroupSL {
public:
    explicit TobjGroupStartSL(int32_t serial) : TobjGroupSL(kGroupStart, serial) {}
    // The matching end: same serial, copies of both rectangles and of the transform.
    std::unique_ptr<TobjGroupEndSL> makeEnd() const;
};

}  // namespace trevix
