// TgeFillGroup: shapes filled and stroked as one region. The members' outlines are drawn together
// as one poly-polygon with the first member's face and fill rule, so a member whose points run
// the other way cuts a hole under the non-zero rule. The group stores nothing beyond its group
// record; its style is member 0's, copied to every member whenever it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/shapes/vxOsGroup.h"

namespace trevix {

class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TgeCurve;

class TgeFillGroup : public TosGroup {
public:
    TgeFillGroup();
    ~TgeFillGroup() override;

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Shape"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    int32_t linkRefusal() override { return 1; }
    bool curveTest() const override { return true; }
    int32_t fillGroupLid() const override;
    void initBox() override;
    bool hitTest(TSL& signal) override;
    bool canTransform() override { return true; }
    void applyTransformOps() override { applyTransformOpsKeep(1); }
    bool keepsAspect() override { return !freeAspect; }
    void drawBody(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override;
    // The group with its members as one picture in the page.
    void htmlExport(TvxFile& f, bool inCell) override;
    void collectUsedFiles(TusedFiles& set) override;
    void applyResize(const TcoRect& rect) override { setBox(rect); }
    double penWidth() const override;
    std::string fragmentEditCaption() const override { return "Start Fragment-Edit"; }
    void copyOwn(T2obj& other) override;
    void visualPropsCmd() override;

    // ---- style: member 0's (none without members)
    TgeCurve* curve(int32_t i) const;
    TfaceStyle* face() const;
    TpenStyle* pen() const;
    TfillStyle* fill() const;
    uint8_t fillRule() const;
    uint8_t scalePen() const;
    bool anyMemberKeepsAspect();
    void setFillColor(Tcolor32 color);
    void setTexture(const std::string& name);
    void setPenColor(Tcolor32 color);
    void scaleStyle(double factor);
    void spreadStyle();
    void setScalePen(uint8_t flag);
    void fitTextureBounds();
    TcoRect innerBox() const;

    // ---- geometry
    void buildOutlines();
    bool hitParts(TSL& signal);
    void setBox(const TcoRect& rect);
    void applyTransformOpsKeep(double keep);
    // The group's path element with a face: the members' path data, one after the other.
    void svgPath(TvxFile& f, const TfaceStyle& face);
    // Deleting a member: the style stays with the next member when member 0 goes; afterwards the
    // group dissolves when fewer than two members remain.
    void beforeMemberDeleted(TgeCurve& member);

    // The outline cache, rebuilt before each use.
    TcoPointMatrix outlines;
    TboolArray closedFlags;
    TboolArray ownedFlags;
};

}  // namespace trevix
