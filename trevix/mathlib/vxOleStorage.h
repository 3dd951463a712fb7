// Compound files (structured storage) held in memory: a tree of storages and streams with their
// class identifiers, read from and written to the bytes of a compound file. An OLE object lives in
// one; the math library converts equation objects from one. The file is a reference-counted object
// so that it can be handed to the text services as their storage.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/textServices.h"

namespace trevix {

using Tclsid = std::array<uint8_t, 16>;

struct TstorageNode {
    std::string name;  // UTF-8
    bool isStorage = false;
    Tclsid clsid{};  // storages
    std::vector<uint8_t> data;  // streams
    std::vector<TstorageNode> children;  // storages

    const TstorageNode* child(const std::string& childName) const;
    TstorageNode& addStream(const std::string& streamName, std::vector<uint8_t> bytes);
    TstorageNode& addStorage(const std::string& storageName);
    bool operator==(const TstorageNode&) const = default;
};

class TcompoundFile final : public platform::TunknownLike {
public:
    TcompoundFile() { root.isStorage = true; }
    // A new file (count 1) with the tree of the bytes; null when they are not a compound file.
    static TcompoundFile* fromBytes(const std::vector<uint8_t>& bytes);
    // The bytes of a compound file holding the tree.
    std::vector<uint8_t> toBytes() const;
    // A new file (count 1) with a copy of the tree.
    TcompoundFile* copy() const;

    platform::THresult queryInterface(const platform::Tguid& iid, void** object) override;
    uint32_t addRef() override { return static_cast<uint32_t>(++refs_); }
    uint32_t release() override;

    TstorageNode root;

private:
    ~TcompoundFile() = default;
    std::atomic<int32_t> refs_{1};
};

}  // namespace trevix
