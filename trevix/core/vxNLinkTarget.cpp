#include "trevix/core/vxNLinkTarget.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

namespace {
// Made on first use: the layers above install their factories while the program's modules start,
// in an order no file decides.
TNLinkTargetBase::Factory& targetFactory() {
    static TNLinkTargetBase::Factory factory;
    return factory;
}
TNLinkQuantity::Factory& quantityFactory() {
    static TNLinkQuantity::Factory factory;
    return factory;
}
constexpr size_t linkIdLength = 36;
// The extra items of a link's stream end at tag 0; at most this many tags are read.
constexpr int maxExtraTags = 256;
}  // namespace

uint8_t TNLinkTargetBase::kindGroup() const {
    const uint8_t k = kind();
    if (k <= 1) return 0;
    if (k <= 3) return 1;
    if (k <= 5) return 2;
    if (k <= 7) return 0;
    return static_cast<uint8_t>(k - 7);
}

void TNLinkTargetBase::setFactory(Factory factory) { targetFactory() = std::move(factory); }

std::unique_ptr<TNLinkTargetBase> TNLinkTargetBase::make(TNLink* owner) {
    if (targetFactory()) return targetFactory()(owner);
    return std::make_unique<TplainLinkTarget>();
}

void TNLinkQuantity::setFactory(Factory factory) { quantityFactory() = std::move(factory); }

std::unique_ptr<TNLinkQuantity> TNLinkQuantity::make(TNLink* owner) {
    return quantityFactory() ? quantityFactory()(owner) : nullptr;
}

// ---- The core's own link record ---------------------------------------------------------------

void TplainLinkTarget::setDocTarget(const std::string& id, bool) {
    kind_ = 2;
    outside_.clear();
    id_ = id.size() == linkIdLength ? id : std::string();
}

void TplainLinkTarget::setObjPathTarget(const TUnicodeCharArray& text) {
    kind_ = 6;
    id_.clear();
    outside_ = text;
}

bool TplainLinkTarget::targetFileExists() const { return !id_.empty() && vx && vx->docFileExists(id_); }

void TplainLinkTarget::write(TvxFile& f) const {
    f.writeByte(kind_);
    f.writeByte(0);  // stream flags: no extra items
    if (kind_ >= 2 && kind_ <= 5) f.writeString(id_);
    if (kind_ >= 4 && kind_ <= 7) f.writeCompactUnicodeChars(outside_);
    f.writeByte(docFlag_);
}

void TplainLinkTarget::read(TvxFile& f) {
    uint8_t flags = 0;
    kind_ = 0;
    f.readFields(kind_, flags);
    id_.clear();
    outside_.clear();
    if (kind_ >= 2 && kind_ <= 5) {
        f.readString(id_);
        if (id_.size() != linkIdLength) id_.clear();
    }
    if (kind_ >= 4 && kind_ <= 7) f.readCompactUnicodeChars(outside_);
    f.readByte(docFlag_);
    if (flags & 2) {
        for (int i = 0; i < maxExtraTags; ++i) {
            uint8_t tag = 0;
            f.readByte(tag);
            if (tag == 0) break;
            if (tag == 1) {
                // The search words are kept by the full link record only.
                int32_t count = 0;
                f.readInt32(count);
                for (int32_t w = 0; w < count && f.position() < f.size(); ++w) {
                    TUnicodeCharArray word;
                    f.readCompactUnicodeChars(word);
                }
            } else if (tag == 2) {
                throw TvxException("Unknown Class-ID");
            }
        }
    }
}

std::unique_ptr<TNLinkTargetBase> TplainLinkTarget::clone() const { return std::make_unique<TplainLinkTarget>(*this); }

}  // namespace trevix
