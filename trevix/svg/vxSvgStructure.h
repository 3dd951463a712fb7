// The elements that structure a document without painting anything themselves: defs and style
// (never drawn), g and a (groups, drawn as one layer when they carry effects), switch (draws the
// first child whose conditions hold), use (draws another element again, moved and possibly fitted into a
// viewport) and symbol (a template that only use draws).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/svg/vxSvgElements.h"

namespace trevix {

class TDefsElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;
};

class TStyleElement : public TBaseElement {
public:
    using TBaseElement::TBaseElement;
};

class TGroupElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TdRect GetOwnBounds(const TDrawData&) override { return TdRect{}; }
    TdRect GetRect(const TDrawData&, bool) override { return TdRect{}; }
};

// "a": a group; the link is not followed.
class THRefElement : public TGroupElement {
public:
    using TGroupElement::TGroupElement;
};

// switch draws the first of its children whose conditions hold, as a group would.
class TSwitchElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TDrawObjElement* ChosenChild() const;
};

class TUseElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    TdRect GetBounds(const TDrawData& dd) override;
    void Draw(TImage32& image, const TDrawData& dd) override;
    TdRect GetRect(const TDrawData& dd, bool untransformed) override;
    void GetPaths(const TDrawData& dd, uint8_t mode) override;
    bool IsCurved() const override { return true; }
    // The referenced shape when it can be drawn.
    bool GetRefElement(TShapeElement*& element);

    int8_t depth = 0;
    std::string ref;
    TBaseElement* refEl = nullptr;
};

class TSymbolElement : public TShapeElement {
public:
    using TShapeElement::TShapeElement;
    bool CanDraw() const override;
    bool IsNonRendering() const override { return true; }

    TdRect viewboxWH{0, 0, -1, -1};
    TviewBoxAlign preserveAspect;
};

// The layer pattern of groups, use elements and pictures: without effects, draw paints straight
// into the image; with them, into a fresh layer whose drawn area then takes the effects and is
// blended onto the image. fitBounds lets the effects take their box from what was drawn.
void DrawInLayer(TBaseElement& element, TImage32& image, TDrawData& dd, bool fitBounds,
                 const std::function<void(TImage32&, TDrawData&)>& draw);

// What draw paints, cut to the viewport clip (user units, mapped by matrix): the content of an
// inner svg, a used symbol or a marker whose overflow is hidden.
void DrawClipped(TBaseElement& element, TImage32& image, TDrawData& dd, const TdRect& clip, const TdMatrix& matrix,
                 const std::function<void(TImage32&, TDrawData&)>& draw);

}  // namespace trevix
