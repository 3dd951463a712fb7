#include "trevix/cabinet/cabinetLib.h"

#include <gio/gio.h>

#include <dlfcn.h>

#include <cerrno>

namespace trevix {

EOSError::EOSError(int32_t code, const std::string& text)
    : TvxException("System Error. Code: " + std::to_string(code) + ".\n" + text), errorCode(code) {}

namespace cabinetLib {

std::string libraryName = "libgcab-1.0.so.0";

namespace {

struct Tentries {
    void* handle = nullptr;
    GCabCabinet* (*cabinetNew)() = nullptr;
    GCabFolder* (*folderNew)(gint) = nullptr;
    gboolean (*cabinetAddFolder)(GCabCabinet*, GCabFolder*, GError**) = nullptr;
    gboolean (*cabinetWriteSimple)(GCabCabinet*, GOutputStream*, GCabFileCallback, gpointer, GCancellable*,
                                   GError**) = nullptr;
    gboolean (*cabinetLoad)(GCabCabinet*, GInputStream*, GCancellable*, GError**) = nullptr;
    gboolean (*cabinetExtractSimple)(GCabCabinet*, GFile*, GCabFileCallback, gpointer, GCancellable*,
                                     GError**) = nullptr;
    gboolean (*folderAddFile)(GCabFolder*, GCabFile*, gboolean, GCancellable*, GError**) = nullptr;
    GCabFile* (*fileNewWithFile)(const gchar*, GFile*) = nullptr;
    void (*fileSetAttributes)(GCabFile*, guint32) = nullptr;
    void (*fileSetDateTime)(GCabFile*, GDateTime*) = nullptr;
    const gchar* (*fileGetName)(GCabFile*) = nullptr;
    guint32 (*fileGetAttributes)(GCabFile*) = nullptr;
    void (*fileSetExtractName)(GCabFile*, const gchar*) = nullptr;
};

// Frees the library at program end.
struct Tlib : Tentries {
    ~Tlib() { unloadCabinetLib(); }
};

Tlib lib;

template <typename F>
void lookUp(F& entry, const char* name) {
    dlerror();
    void* address = dlsym(lib.handle, name);
    if (!address) {
        const char* text = dlerror();
        throw EOSError(ENOENT, text ? text : std::string("Entry point not found: ") + name);
    }
    entry = reinterpret_cast<F>(address);
}

}  // namespace

bool loaded() { return lib.handle != nullptr; }

void loadCabinetLib() {
    if (lib.handle) return;
    dlerror();
    // The library registers its object types with GLib on first use, and GLib cannot forget a
    // type: the code stays mapped when the handle is freed, so that a later load finds its types.
    lib.handle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib.handle) {
        const char* text = dlerror();
        throw EOSError(ENOENT, text ? text : libraryName);
    }
    try {
        lookUp(lib.cabinetNew, "gcab_cabinet_new");
        lookUp(lib.folderNew, "gcab_folder_new");
        lookUp(lib.cabinetAddFolder, "gcab_cabinet_add_folder");
        lookUp(lib.cabinetWriteSimple, "gcab_cabinet_write_simple");
        lookUp(lib.cabinetLoad, "gcab_cabinet_load");
        lookUp(lib.cabinetExtractSimple, "gcab_cabinet_extract_simple");
        lookUp(lib.folderAddFile, "gcab_folder_add_file");
        lookUp(lib.fileNewWithFile, "gcab_file_new_with_file");
        lookUp(lib.fileSetAttributes, "gcab_file_set_attributes");
        lookUp(lib.fileSetDateTime, "gcab_file_set_date_time");
        lookUp(lib.fileGetName, "gcab_file_get_name");
        lookUp(lib.fileGetAttributes, "gcab_file_get_attributes");
        lookUp(lib.fileSetExtractName, "gcab_file_set_extract_name");
    } catch (...) {
        unloadCabinetLib();
        throw;
    }
}

void unloadCabinetLib() {
    if (lib.handle) dlclose(lib.handle);
    static_cast<Tentries&>(lib) = Tentries{};
}

GCabCabinet* cabinetNew() {
    loadCabinetLib();
    return lib.cabinetNew();
}

GCabFolder* folderNew(gint compression) {
    loadCabinetLib();
    return lib.folderNew(compression);
}

gboolean cabinetAddFolder(GCabCabinet* cabinet, GCabFolder* folder, GError** error) {
    return lib.cabinetAddFolder(cabinet, folder, error);
}

gboolean cabinetWriteSimple(GCabCabinet* cabinet, GOutputStream* stream, GCabFileCallback onFile, gpointer data,
                            GCancellable* cancellable, GError** error) {
    return lib.cabinetWriteSimple(cabinet, stream, onFile, data, cancellable, error);
}

gboolean cabinetLoad(GCabCabinet* cabinet, GInputStream* stream, GCancellable* cancellable, GError** error) {
    return lib.cabinetLoad(cabinet, stream, cancellable, error);
}

gboolean cabinetExtractSimple(GCabCabinet* cabinet, GFile* path, GCabFileCallback onFile, gpointer data,
                              GCancellable* cancellable, GError** error) {
    return lib.cabinetExtractSimple(cabinet, path, onFile, data, cancellable, error);
}

gboolean folderAddFile(GCabFolder* folder, GCabFile* file, gboolean recurse, GCancellable* cancellable,
                       GError** error) {
    return lib.folderAddFile(folder, file, recurse, cancellable, error);
}

GCabFile* fileNewWithFile(const gchar* name, GFile* file) { return lib.fileNewWithFile(name, file); }
void fileSetAttributes(GCabFile* file, guint32 attributes) { lib.fileSetAttributes(file, attributes); }
void fileSetDateTime(GCabFile* file, GDateTime* stamp) { lib.fileSetDateTime(file, stamp); }
const gchar* fileGetName(GCabFile* file) { return lib.fileGetName(file); }
guint32 fileGetAttributes(GCabFile* file) { return lib.fileGetAttributes(file); }
void fileSetExtractName(GCabFile* file, const gchar* name) { lib.fileSetExtractName(file, name); }

}  // namespace cabinetLib

}  // namespace trevix
