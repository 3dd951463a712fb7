// The read stream of doc files: a block of bytes that refuses to read past its end.
//
// The typed stream reads what is there and leaves the rest of a short read's target as it was,
// which suits records that are written whole. A doc file may be damaged anywhere; reading it
// through this stream turns every record that ends before its fields into the program's
// exception instead of a doc made of zeros and leftovers.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

// The text of the failure of a record that the stream ends inside.
inline constexpr const char* streamReadErrorText = "Stream read error";

// A doc points at its own records with 32-bit signed offsets, so no doc the program writes is
// larger than this. A larger file is no doc: it is refused before anything of it is read.
inline constexpr int64_t maxDocFileBytes = 0x7FFFFFFF;
inline constexpr const char* docTooLargeErrorText = "Doc file too large (more than 2147483647 bytes)";

// Raises the program's exception for a file larger than any doc.
inline void checkDocFileSize(int64_t size) {
    if (size > maxDocFileBytes) throw TvxException(docTooLargeErrorText);
}

// The largest doc the writer stores, which is what the reader takes. Only tests lower it, so that
// the refusal is seen without writing 2 GiB.
inline int64_t& docFileWriteLimit() {
    static int64_t limit = maxDocFileBytes;
    return limit;
}

// The program's exception for a doc too large to write; its own class lets a save that drops its
// other failures pass this one on.
class EdocTooLarge : public TvxException {
public:
    EdocTooLarge() : TvxException(docTooLargeErrorText) {}
};

// Raises it for a doc the reader would refuse, before the doc replaces a file.
inline void checkDocBytesToWrite(int64_t size) {
    if (size > docFileWriteLimit()) throw EdocTooLarge();
}

class TdocReadStream : public TStream {
public:
    explicit TdocReadStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    TdocReadStream(const void* data, int64_t count);

    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
    void setSize(int64_t newSize) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

}  // namespace trevix
