// TvxEmf: an enhanced metafile shown in a box, sized from the metafile's physical size times a
// scale. The formulas of rich text keep their pictures in it.
//
// Record (inside the owner's): the box (four doubles) and the scale (double), then $02020101 for
// no picture, or $22223333 with the mapping mode, the two extents and the bytes of a Windows
// metafile source, or the metafile's own stream form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/text/vxMTDoc.h"

namespace trevix {

inline constexpr uint32_t emfRecordEmpty = 0x02020101;
inline constexpr uint32_t emfRecordWmf = 0x22223333;

class TvxEmf : public TformulaPicture {
public:
    TvxEmf();
    ~TvxEmf() override;

    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    void u_draw(TvxCanvas& canvas) override;
    void recalc() override;
    void initBox() override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    bool hitTest(TSL& signal) override;
    double aspect() const override;

    void setKeepBitmap(bool on) override { keepWmf = on; }
    double scale() const override { return scale_; }
    void setScale(double s) override;
    void setPictureHeight(double h) override { setHeight(h); }
    bool isUnusable() const override;
    bool sameAs(const TformulaPicture& other) const override;
    void assignFrom(const TformulaPicture& other) override;
    std::unique_ptr<TformulaPicture> clonePicture() const override;
    bool loadMetafileBytes(const std::string& bytes) override;
    bool loadFromFile(const std::string& path) override;
    std::string metafileBytes() const override;
    int32_t himetricHeight() const override { return metafile.frameHeight(); }
    void drawIn(TvxCanvas& canvas, const TcoRect& rect) override;
    bool renderPixels(int32_t width, int32_t height, std::vector<Tcolor32>& pixels) const override;

    void setWidth(double w);
    void setHeight(double h);
    double naturalWidth() const;
    double naturalHeight() const;
    // Box and scale, metafile, WMF source.
    void assignTo(TvxEmf& target) const;
    void copyFrom(const TvxEmf& source);

    double scale_ = -1;
    TMetafile metafile;
    bool keepWmf = false;
    std::array<int32_t, 4> wmfHeader{static_cast<int32_t>(emfRecordWmf), 0, 0, 0};
    std::string wmfBits;
};

// Draws the placeholder picture of a new formula (a framed box with a dotted baseline and "x")
// into the metafile through the program's own metafile recorder.
void drawPlaceholderFormula(TMetafile& metafile);

}  // namespace trevix
