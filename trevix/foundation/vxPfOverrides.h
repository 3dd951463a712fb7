// The overrides that a slide keeps for the symbol it shows: the symbol's two colours, its pen
// scale and its point x-scale, each stored at most once in a TpfOverrides list.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

// Writes the class id and a word 0; reads and ignores the word.
class TpfOverride : public TcdObj {
public:
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void assignFrom(const TcdObj& source) override;
};

// An override class Self with its class id, whose record is the word, with WithCount the number
// of its values as an int32 (not read back), then the values: Self::fields lists the members.
template <class Self, int32_t Id, bool WithCount>
class TpfOverrideOf : public TpfOverride {
public:
    static constexpr int32_t id = Id;
    int32_t classId() const override { return Id; }

    void readFrom(TvxFile& file) override {
        std::apply(
            [&](auto... member) {
                requireBytes(file, 2 + (WithCount ? 4 : 0) + (sizeof(self().*member) + ...));
                TpfOverride::readFrom(file);
                int32_t count = 0;
                if (WithCount) file.readInt32(count);
                file.readFields((self().*member)...);
            },
            Self::fields);
    }
    void writeTo(TvxFile& file) const override {
        TpfOverride::writeTo(file);
        std::apply(
            [&](auto... member) {
                if (WithCount) file.writeInt32(static_cast<int32_t>(sizeof...(member)));
                file.writeFields((self().*member)...);
            },
            Self::fields);
    }
    std::unique_ptr<TcdObj> clone() const override { return std::make_unique<Self>(self()); }
    void assignFrom(const TcdObj& source) override {
        if (const auto* s = dynamic_cast<const Self*>(&source)) self() = *s;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
};

// The symbol's two colours.
class TpfoColors : public TpfOverrideOf<TpfoColors, 0, true> {
public:
    Tcolor32 color0 = 0xFFFFFFFF;
    Tcolor32 color1 = 0xFF000000;
    static constexpr std::tuple fields{&TpfoColors::color0, &TpfoColors::color1};
};

// The pen scale.
class TpfoVPenScales : public TpfOverrideOf<TpfoVPenScales, 1, true> {
public:
    float penScale = 1.0f;
    static constexpr std::tuple fields{&TpfoVPenScales::penScale};
};

// The point x-scale.
class TpfoPntXScale : public TpfOverrideOf<TpfoPntXScale, 2, false> {
public:
    double pointXScale = 1.0;
    static constexpr std::tuple fields{&TpfoPntXScale::pointXScale};
};

class TpfOverrides : public TcdObjs {
public:
    // 0 colours, 1 pen scale, 2 point x-scale, each at its defaults; any other id raises
    // TvxException unknownClassIdText.
    std::unique_ptr<TcdObj> createItem(int32_t classId) override;
    std::unique_ptr<TpfOverrides> clone() const;
};

}  // namespace trevix
