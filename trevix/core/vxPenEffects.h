// Pen effects of a connector's stroke. The only kind is the taper: the stroke runs from the full
// width of the connector's pen at one end to a point at the other; a second flag turns the
// tapered stroke into a callout. The connector draws the tapered outline; the effects only
// answer which end is which.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;

class TpenEffectBasic : public TObject {
public:
    // ---- virtual operations, in slot order
    virtual uint8_t classId() const = 0;
    // Stored after the class id: the state byte (always 0 on disk), then the kind's own fields.
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f);
    virtual void assignTo(TpenEffectBasic& other) const;
    virtual std::unique_ptr<TpenEffectBasic> clone() const = 0;
    virtual void prepareWrite() { state = 0; }
    // end: 0 the first end of the stroke, 1 the last one.
    virtual bool isTaperAt(int32_t end) const;
    virtual bool isCalloutAt(int32_t end) const;
    virtual bool isPlainAt(int32_t end) const;

    // A transient byte, copied with the effect and cleared before every write.
    uint8_t state = 0;
};

class TpenEffectTaper : public TpenEffectBasic {
public:
    static constexpr uint8_t id = 0;
    static constexpr uint8_t flagEnd = 1;  // the end with the full width: 0 first, 1 last
    static constexpr uint8_t flagCallout = 2;

    uint8_t classId() const override { return id; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assignTo(TpenEffectBasic& other) const override;
    std::unique_ptr<TpenEffectBasic> clone() const override;
    bool isTaperAt(int32_t end) const override;
    bool isCalloutAt(int32_t end) const override;
    bool isPlainAt(int32_t end) const override;

    // Flips the end bit; the previous value.
    bool toggleEnd();
    int32_t end() const { return taperFlags & flagEnd; }
    bool isAtEnd(int32_t e) const { return end() == (e != 0 ? 1 : 0); }
    void setCallout(bool on);
    bool isCallout() const { return (taperFlags & flagCallout) != 0; }
    bool isNotCallout() const { return !isCallout(); }

    uint8_t taperFlags = 0;
};

// The effects of one connector, in order; owns them.
class TpenEffects : public Tobjs {
public:
    TpenEffects() = default;
    ~TpenEffects() override { freeAll(); }
    TpenEffects(const TpenEffects&) = delete;
    TpenEffects& operator=(const TpenEffects&) = delete;

    TpenEffectBasic* effect(int32_t i) const { return itemAs<TpenEffectBasic>(i); }
    // The first effect of a class id, or nullptr.
    TpenEffectBasic* find(uint8_t classId) const;

    // A count byte, then the effects. The count is a byte: only the first 255 effects are
    // written, so that the count always matches what follows.
    void read(TvxFile& f);
    void write(TvxFile& f);
    // One effect: its class id byte, then the effect; an unknown id raises "Unknown Class-ID".
    static std::unique_ptr<TpenEffectBasic> readEffect(TvxFile& f);
    // Replaces the other list's effects by clones of these.
    void assignTo(TpenEffects& other) const;
};

}  // namespace trevix
