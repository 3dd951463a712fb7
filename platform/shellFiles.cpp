#include "platform/shellFiles.h"

#include <gio/gio.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path shellPathOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return fs::path(p);
}

bool shellPathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// True when `inner` is `outer` or lies below it (after resolving what can be resolved).
bool shellPathWithin(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec) return false;
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia)
        if (ib->empty() && std::next(ib) == b.end()) break;  // a trailing separator
        else if (ia == a.end() || *ia != *ib) return false;
    return true;
}

bool shellTrash(const fs::path& p) {
    GFile* file = g_file_new_for_path(p.c_str());
    GError* error = nullptr;
    const gboolean ok = g_file_trash(file, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(file);
    return ok;
}

bool shellCopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) return true;
    fs::remove_all(to, ec);  // no half copy stays behind
    return false;
}

}  // namespace

std::string freeNameIn(const std::string& folder, const std::string& name) {
    const fs::path dir = shellPathOf(folder);
    if (!shellPathExists(dir / name)) return name;
    const fs::path n(name);
    const bool isFolder = fs::is_directory(dir / name);
    const std::string stem = isFolder ? name : n.stem().string();
    const std::string ext = isFolder ? std::string() : n.extension().string();
    for (int i = 2;; ++i) {
        std::string candidate = stem + " (" + std::to_string(i) + ")" + ext;
        if (!shellPathExists(dir / candidate)) return candidate;
    }
}

bool shellFileOp(TshellFileOp op, const std::string& from, const std::string& to) {
    const fs::path src = shellPathOf(from);
    if (from.empty() || !shellPathExists(src)) return false;
    std::error_code ec;
    switch (op) {
        case TshellFileOp::remove:
            return shellTrash(src);
        case TshellFileOp::rename: {
            const fs::path dst = shellPathOf(to);
            if (to.empty() || shellPathExists(dst)) return false;
            fs::rename(src, dst, ec);
            return !ec;
        }
        case TshellFileOp::move:
        case TshellFileOp::copy: {
            const fs::path dir = shellPathOf(to);
            if (to.empty() || !fs::is_directory(dir, ec)) return false;
            if (shellPathWithin(dir, src)) return false;
            const fs::path dst = dir / freeNameIn(dir.string(), src.filename().string());
            if (op == TshellFileOp::copy) return shellCopyTree(src, dst);
            fs::rename(src, dst, ec);
            if (!ec) return true;
            if (ec != std::errc::cross_device_link) return false;
            // Another file system: copy, and take the original away only once the copy is whole.
            if (!shellCopyTree(src, dst)) return false;
            fs::remove_all(src, ec);
            return !ec;
        }
    }
    return false;
}

}  // namespace platform
