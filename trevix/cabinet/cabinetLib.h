// The cabinet library, loaded on first use: the program does not link libgcab at load time, it
// opens the shared library by name when the first cabinet is made and takes the entry points the
// cabinet component calls by their names. A missing library or entry point raises EOSError at that
// create call; nothing stays loaded then, and the next create tries again from the start.
//
// The library's object types, and the few GLib types of its entry points, are only passed through,
// so they are declared here as GLib declares them; this header stays free of GLib's headers, which
// clash with the toolkit's.
#pragma once

#include <string>

#include "trevix/foundation/vxExceptions.h"

typedef char gchar;
typedef int gint;
typedef gint gboolean;
typedef unsigned int guint32;
typedef void* gpointer;
typedef struct _GError GError;
typedef struct _GFile GFile;
typedef struct _GCancellable GCancellable;
typedef struct _GDateTime GDateTime;
typedef struct _GInputStream GInputStream;
typedef struct _GOutputStream GOutputStream;
typedef struct _GCabCabinet GCabCabinet;
typedef struct _GCabFolder GCabFolder;
typedef struct _GCabFile GCabFile;
typedef gboolean (*GCabFileCallback)(GCabFile* file, gpointer userData);

namespace trevix {

// The library's compression kinds.
enum : gint { gcabCompressionNone = 0, gcabCompressionMszip = 1, gcabCompressionLzx = 3 };

// A failed call of the operating system's loader: the error code and the loader's own text.
class EOSError : public TvxException {
public:
    EOSError(int32_t code, const std::string& text);
    int32_t errorCode;
};

namespace cabinetLib {

// The file name that loadCabinetLib opens ("libgcab-1.0.so.0").
extern std::string libraryName;

bool loaded();
// Opens the library and looks up its entry points, in the order of the pointers below; raises
// EOSError when the library or an entry point is missing, after freeing what it opened.
void loadCabinetLib();
// Frees the library when it is loaded (also at program end).
void unloadCabinetLib();

// The two create calls load the library when it is not loaded.
GCabCabinet* cabinetNew();
GCabFolder* folderNew(gint compression);

// The others are only called with objects that a create call made.
gboolean cabinetAddFolder(GCabCabinet* cabinet, GCabFolder* folder, GError** error);
gboolean cabinetWriteSimple(GCabCabinet* cabinet, GOutputStream* stream, GCabFileCallback onFile, gpointer data,
                            GCancellable* cancellable, GError** error);
gboolean cabinetLoad(GCabCabinet* cabinet, GInputStream* stream, GCancellable* cancellable, GError** error);
gboolean cabinetExtractSimple(GCabCabinet* cabinet, GFile* path, GCabFileCallback onFile, gpointer data,
                              GCancellable* cancellable, GError** error);
gboolean folderAddFile(GCabFolder* folder, GCabFile* file, gboolean recurse, GCancellable* cancellable,
                       GError** error);
GCabFile* fileNewWithFile(const gchar* name, GFile* file);
void fileSetAttributes(GCabFile* file, guint32 attributes);
void fileSetDateTime(GCabFile* file, GDateTime* stamp);
const gchar* fileGetName(GCabFile* file);
guint32 fileGetAttributes(GCabFile* file);
void fileSetExtractName(GCabFile* file, const gchar* name);

}  // namespace cabinetLib

}  // namespace trevix
