#include "trevix/gdi/enhMetafile.h"
#include "trevix/foundation/byteOrder.h"
#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/gdi/dib.h"

namespace trevix {

// ---- the metafile ----------------------------------------------------------------------------

bool readEmfHeader(const uint8_t* bits, size_t size, EmfHeader& h) {
    if (!bits || size < 88) return false;
    if (readLe32(bits) != emr::header) return false;
    const uint32_t recordSize = readLe32(bits + 4);
    if (recordSize < 88 || recordSize > size) return false;
    h.bounds = {readLeI32(bits + 8), readLeI32(bits + 12), readLeI32(bits + 16), readLeI32(bits + 20)};
    h.frame = {readLeI32(bits + 24), readLeI32(bits + 28), readLeI32(bits + 32), readLeI32(bits + 36)};
    h.signature = readLe32(bits + 40);
    h.version = readLe32(bits + 44);
    h.bytes = readLe32(bits + 48);
    h.records = readLe32(bits + 52);
    h.handles = uint16_t(bits[56] | bits[57] << 8);
    h.descriptionChars = readLe32(bits + 60);
    h.descriptionOffset = readLe32(bits + 64);
    h.palEntries = readLe32(bits + 68);
    h.device = {readLeI32(bits + 72), readLeI32(bits + 76)};
    h.millimeters = {readLeI32(bits + 80), readLeI32(bits + 84)};
    if (recordSize >= 108) h.micrometers = {readLeI32(bits + 100), readLeI32(bits + 104)};
    return h.signature == emfSignature;
}

std::shared_ptr<const EnhMetafile> EnhMetafile::fromBits(const uint8_t* bits, size_t size) {
    EmfHeader h;
    if (!readEmfHeader(bits, size, h)) return nullptr;
    if (h.bytes < 88 || h.bytes > size) return nullptr;
    std::shared_ptr<EnhMetafile> m(new EnhMetafile);
    m->bits_.assign(bits, bits + h.bytes);
    m->header_ = h;
    const uint8_t* base = m->bits_.data();
    size_t offset = 0;
    while (offset + 8 <= h.bytes) {
        const uint32_t type = readLe32(base + offset), recordSize = readLe32(base + offset + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > h.bytes - offset) return nullptr;
        m->records_.push_back(EmfRecord{type, recordSize, base + offset});
        offset += recordSize;
        if (type == emr::eof) break;
    }
    if (m->records_.empty() || m->records_.front().size < 88) return nullptr;
    return m;
}

std::u16string EnhMetafile::description() const {
    std::u16string d;
    const EmfRecord& r = records_.front();
    const uint64_t off = header_.descriptionOffset, n = header_.descriptionChars;
    if (n == 0 || off < 88 || off + 2 * n > r.size) return d;
    for (uint64_t k = 0; k < n; ++k) d.push_back(char16_t(r.data[off + 2 * k] | r.data[off + 2 * k + 1] << 8));
    return d;
}

std::vector<uint32_t> EnhMetafile::paletteEntries() const {
    std::vector<uint32_t> entries;
    const EmfRecord& last = records_.back();
    if (last.type != emr::eof || last.size < 20) return entries;
    const uint64_t n = readLe32(last.data + 8), off = readLe32(last.data + 12);
    // The entries follow the offset field itself (offset 16) and end before the closing size field.
    if (n == 0 || off < 16 || off + 4 * n > last.size - 4) return entries;
    for (uint64_t k = 0; k < n; ++k) entries.push_back(readLe32(last.data + off + 4 * k) & 0xFFFFFF);
    return entries;
}

}  // namespace trevix
