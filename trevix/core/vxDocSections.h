// The sections of a doc's formatted text: which style each stretch of the text stream has.
// TdocSection is the streamable base; TdocChars, its only kind, is a run of characters in one
// style. Offsets and lengths count bytes of the UTF-16 text stream (two per code unit).
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

class TdocSection : public TObject {
public:
    TdocSection() = default;
    ~TdocSection() override = default;

    // ---- virtual operations, in slot order
    virtual uint8_t classId() const { return 0; }
    // The stream form after the class id byte, which the owner reads to make the section.
    virtual void read(TvxFile&) {}
    virtual void write(TvxFile&) const {}
    virtual void copyTo(TdocSection&) const {}
    virtual std::unique_ptr<TdocSection> clone() const { return nullptr; }

    // A new section of a stored class id; nullptr for an unknown one.
    static std::unique_ptr<TdocSection> createOfClass(uint8_t classId);
};

class TdocChars : public TdocSection {
public:
    static constexpr uint8_t charsClassId = 0;

    uint8_t classId() const override { return charsClassId; }
    void read(TvxFile& f) override;
    // The class id, then the three fields: 11 bytes.
    void write(TvxFile& f) const override;
    void copyTo(TdocSection& other) const override;
    std::unique_ptr<TdocSection> clone() const override;

    int32_t lastByte() const { return start + length - 1; }
    int32_t firstChar() const { return start / 2; }
    int32_t lastChar() const { return lastByte() / 2; }

    int32_t start = 0;  // byte offset of the first character
    int32_t length = 0;  // bytes
    int16_t style = 0;  // 0 the doc's default style; n the n-th font of the doc's font list
};

}  // namespace trevix
