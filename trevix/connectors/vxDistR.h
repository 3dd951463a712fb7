// TdistR: a dimension line drawn as a straight connector. From each end an extension line runs
// out along the normal of the measured segment; the dimension line joins them at dimOffset, with
// the connector's arrow heads on its ends and its text (and length label) on it.
#pragma once

#include "trevix/connectors/vxWr.h"

namespace trevix {

class TdistR : public Twr {
public:
    // The distance of a new dimension line from the measured segment: 10 mm.
    static constexpr double defaultDimOffset = 1500;

    TdistR();

    // The insert command's preset: from (0, 0) to (1000, 0), free at both ends.
    static std::unique_ptr<TdistR> createDefault();
    // The insert command: the preset in its own history step, its start at the point.
    static TdistR* insertNew(TCSystem& container, const TcoP& at);

    int32_t u_classid() override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void initOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void svgExport(TvxFile& f) override;
    bool hitParts(TSL& signal) override;
    void drawParts(TvxCanvas& canvas) override;
    void recalcBounds() override;
    void placeText() override;
    void applyLineStyleDefaults() override;
    double autoLead(uint8_t) const override { return 0; }
    bool offersOutlinePen() const override { return false; }
    // While dragged the outline runs from the start out to the dimension line and back to the
    // end, drawn as an open blue line.
    void beginMove() override;
    void drawGhost() override;

    // The six points from the connector's ends.
    void layout();
    // The start, the dimension line's ends and the end.
    void outlinePoints(TPs& list);
    // The arrow heads on the dimension line's ends, pointing out.
    void placeArrows();
    bool hitBody(const TcoP& p);
    void drawBody(TvxCanvas& canvas);
    void writeSvgBody(TvxFile& f);
    // The unit normal of the measured segment: its direction turned by a quarter turn; zero for
    // fewer than two points or coincident ends.
    TcoP normal() const;

    double dimOffset = defaultDimOffset;
    uint8_t optionFlag = 0;
    TcoP dimStart, dimEnd;
    TcoP ext1Start, ext1End;
    TcoP ext2Start, ext2End;

private:
    // The drawn ends of the dimension line: at the arrows' bases where there are heads.
    void dimLineEnds(TcoP& a, TcoP& b) const;
};

}  // namespace trevix
