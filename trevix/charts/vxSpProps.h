// Optional style settings of plots, present only while they differ from the plot's normal
// drawing: per-series overrides of a sub-plot and group-wide properties of a plot. Each is a small
// item stored behind its class id in a list that makes items by class id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxCdObjs.h"

namespace trevix {

class TpenStyle;
class TfaceLighting;

class TspProp : public TcdObj {
public:
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    uint16_t value = 0;  // stored; read by nothing
};

class TspOverride : public TspProp {
public:
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    void assignFrom(const TcdObj& source) override;
    uint8_t scope = 0;  // 2: carries per-point data
    uint8_t byte2 = 1;
    uint8_t byte3 = 0;
    bool on = false;
};

struct Tint2Byte {
    int32_t key = 0;
    uint8_t value = 0;
};

// Per-point face offsets (the pie's slice offsets), keyed by point index.
class TspoVFaceOffsets : public TspOverride {
public:
    static constexpr int32_t id = 0x7FFFFFF8;
    TspoVFaceOffsets() { scope = 2; }
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;
    int32_t indexOfKey(int32_t key) const;
    std::vector<Tint2Byte> list;
};

class TspoColors : public TspOverride {
public:
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
};

class TspoFillColors : public TspoColors {
public:
    static constexpr int32_t id = 0x7FFFFFF7;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

class TspoPenColors : public TspoColors {
public:
    static constexpr int32_t id = 0x7FFFFFF6;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

class TspoColor : public TspOverride {
public:
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    void assignFrom(const TcdObj& source) override;
    int32_t color = 0;
};

class TspoBackFillColor : public TspoColor {
public:
    static constexpr int32_t id = 0x7FFFFFF5;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

class TspoBackPenColor : public TspoColor {
public:
    static constexpr int32_t id = 0x7FFFFFF4;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

// The grid-line delta of a surface: mode byte and delta single.
struct TgridDelta {
    uint8_t mode = 0;
    float delta = 0;
};

class TspoPenGridDelta : public TspOverride {
public:
    // The class default that a sub-plot without the override answers.
    static TgridDelta emptyDelta() { return {0, 0.0f}; }
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    void assignFrom(const TcdObj& source) override;
    uint8_t mode = 0;
    float delta = 4.0f;
};

class TspoPenGridDelta0 : public TspoPenGridDelta {
public:
    static constexpr int32_t id = 0x7FFFFFF3;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

class TspoPenGridDelta1 : public TspoPenGridDelta {
public:
    static constexpr int32_t id = 0x7FFFFFF2;
    int32_t classId() const override { return id; }
    std::unique_ptr<TcdObj> clone() const override;
};

class TspGrpDropLine : public TspProp {
public:
    static constexpr int32_t id = 0x7FFFFFF8;
    TspGrpDropLine();
    ~TspGrpDropLine() override;
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;
    std::unique_ptr<TpenStyle> pen;
};

class TspGrpEdgeLighting : public TspProp {
public:
    static constexpr int32_t id = 0x7FFFFFF7;
    TspGrpEdgeLighting();
    ~TspGrpEdgeLighting() override;
    // The lighting a bar plot starts with: edge flags 3, 0.5 mm wide, light from the right and below.
    static std::unique_ptr<TspGrpEdgeLighting> createDefault();
    int32_t classId() const override { return id; }
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    std::unique_ptr<TcdObj> clone() const override;
    void assignFrom(const TcdObj& source) override;
    std::unique_ptr<TfaceLighting> lighting;
    bool flag = false;
};

class TspProps : public TcdObjs {};

class TspOverrides : public TspProps {
public:
    std::unique_ptr<TcdObj> createItem(int32_t classId) override;
};

class TspGrpProps : public TspProps {
public:
    std::unique_ptr<TcdObj> createItem(int32_t classId) override;
};

}  // namespace trevix
