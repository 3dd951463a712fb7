// The overrides that a slide keeps for the symbol it shows: the symbol's two colours, its pen
// scale and its point x-scale, each stored at most once in a TpfOverrides list.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxCdObjs.h"

namespace trevix {

// Writes the class id and a word 0; reads and ignores the word.
class TpfOverride : public TcdObj {
public:
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void assignFrom(const TcdObj& source) override;
};

class TpfoColors : public TpfOverride {
public:
    static constexpr int32_t id = 0;
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;

    Tcolor32 color0 = 0xFFFFFFFF;
    Tcolor32 color1 = 0xFF000000;
};

class TpfoVPenScales : public TpfOverride {
public:
    static constexpr int32_t id = 1;
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;

    float penScale = 1.0f;
};

class TpfoPntXScale : public TpfOverride {
public:
    static constexpr int32_t id = 2;
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;

    double pointXScale = 1.0;
};

class TpfOverrides : public TcdObjs {
public:
    // 0 colours, 1 pen scale, 2 point x-scale, each at its defaults; any other id raises
    // TvxException unknownClassIdText.
    std::unique_ptr<TcdObj> createItem(int32_t classId) override;
    std::unique_ptr<TpfOverrides> clone() const;
};

}  // namespace trevix
