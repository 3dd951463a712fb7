#include "trevix/mathlib/vxOleStorage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace trevix {

namespace {

// Deep trees and crowded storages come only from damaged files.
constexpr int maxDepth = 32;
constexpr size_t maxNodes = 4096;

void initGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct TgObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using TgPtr = std::unique_ptr<T, TgObjectUnref>;

// Reads the children of a storage. Stream sizes cannot exceed the file they are stored in.
bool readStorage(GsfInfile* in, TstorageNode& node, int depth, size_t& nodes, gsf_off_t fileSize) {
    if (depth > maxDepth) return false;
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), node.clsid.data());
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count; ++i) {
        if (++nodes > maxNodes) return false;
        const char* name = gsf_infile_name_by_index(in, i);
        TgPtr<GsfInput> child(gsf_infile_child_by_index(in, i));
        if (!child || !name) return false;
        TstorageNode c;
        c.name = name;
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            c.isStorage = true;
            if (!readStorage(GSF_INFILE(child.get()), c, depth + 1, nodes, fileSize)) return false;
        } else {
            const gsf_off_t size = gsf_input_size(child.get());
            if (size < 0 || size > fileSize) return false;
            c.data.resize(static_cast<size_t>(size));
            if (size > 0 && !gsf_input_read(child.get(), static_cast<size_t>(size), c.data.data())) return false;
        }
        node.children.push_back(std::move(c));
    }
    return true;
}

bool writeStorage(GsfOutfile* out, const TstorageNode& node) {
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), node.clsid.data());
    for (const TstorageNode& c : node.children) {
        TgPtr<GsfOutput> child(gsf_outfile_new_child(out, c.name.c_str(), c.isStorage));
        if (!child) return false;
        bool ok = true;
        if (c.isStorage)
            ok = writeStorage(GSF_OUTFILE(child.get()), c);
        else if (!c.data.empty())
            ok = gsf_output_write(child.get(), c.data.size(), c.data.data());
        if (!gsf_output_close(child.get()) || !ok) return false;
    }
    return true;
}

}  // namespace

const TstorageNode* TstorageNode::child(const std::string& childName) const {
    for (const TstorageNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

TstorageNode& TstorageNode::addStream(const std::string& streamName, std::vector<uint8_t> bytes) {
    TstorageNode& c = children.emplace_back();
    c.name = streamName;
    c.data = std::move(bytes);
    return c;
}

TstorageNode& TstorageNode::addStorage(const std::string& storageName) {
    TstorageNode& c = children.emplace_back();
    c.name = storageName;
    c.isStorage = true;
    return c;
}

TcompoundFile* TcompoundFile::fromBytes(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 512) return nullptr;
    initGsf();
    TgPtr<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input) return nullptr;
    GError* error = nullptr;
    TgPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &error));
    if (error) g_error_free(error);
    if (!infile) return nullptr;
    auto* file = new TcompoundFile;
    size_t nodes = 0;
    if (!readStorage(infile.get(), file->root, 0, nodes, static_cast<gsf_off_t>(bytes.size()))) {
        file->release();
        return nullptr;
    }
    return file;
}

std::vector<uint8_t> TcompoundFile::toBytes() const {
    initGsf();
    TgPtr<GsfOutput> memory(gsf_output_memory_new());
    std::vector<uint8_t> bytes;
    {
        TgPtr<GsfOutfile> outfile(gsf_outfile_msole_new(memory.get()));
        if (!outfile) return bytes;
        const bool ok = writeStorage(outfile.get(), root);
        if (!gsf_output_close(GSF_OUTPUT(outfile.get())) || !ok) return bytes;
    }
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (data && size > 0) bytes.assign(data, data + size);
    return bytes;
}

TcompoundFile* TcompoundFile::copy() const {
    auto* file = new TcompoundFile;
    file->root = root;
    return file;
}

platform::THresult TcompoundFile::queryInterface(const platform::Tguid&, void** object) {
    if (object) *object = nullptr;
    return static_cast<platform::THresult>(0x80004002u);
}

uint32_t TcompoundFile::release() {
    const int32_t n = --refs_;
    if (n == 0) delete this;
    return static_cast<uint32_t>(n);
}

}  // namespace trevix
