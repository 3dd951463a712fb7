// The doc side of the document library as the system object sees it.
//
// The library's folders, paths and doc files are the system object's own (vxTvx.h). The open
// docs are objects of the document model, which lies above the core: the model builds the
// open-doc cache and the loading of docs behind this interface and hands a maker to the core at
// start-up, before the system object is created. The core then runs the library's steps
// through it and asks it about docs by their canonical paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace trevix {

class Tvx;

class TdocLibraryBase {
public:
    virtual ~TdocLibraryBase() = default;

    // The window section's Start for the model's windows: slot 1 becomes the main window with
    // the close question, and the current canvas its master view's.
    virtual void startWindows() {}
    // The library section's Start for the docs: the cache and the owner of embedded docs made,
    // the loading, trimming and silent-loading state cleared, the documents index checked.
    virtual void start() = 0;
    // The library section's Start step that fills the main window with the start doc.
    virtual void showStartDoc() {}
    // The library section's Stop for the docs: the settings of the documents index are written
    // to the settings store, which the system object's stop is rewriting.
    virtual void stop() {}
    // Every window leaves its doc, every cached standalone doc is released and the cache
    // emptied; the system object's stop runs it after all sections stopped, and Done again.
    virtual void closeAllDocs() = 0;
    // The library section's Done for the docs: closeAllDocs, then the cache and the owner freed.
    virtual void done() = 0;
    // The cache holds a doc under this canonical path.
    virtual bool isCached(const std::string& path) const = 0;
    // The library section's Start step for the help: imports the help package into the help
    // domain when the library has no help doc yet, or when the installation marker asks for it.
    virtual void checkHelpInstall() {}
};

using TdocLibraryMaker = std::unique_ptr<TdocLibraryBase> (*)(Tvx& sys);
// The model's maker; the system object's constructor makes its doc library with it.
void setDocLibraryMaker(TdocLibraryMaker maker);
TdocLibraryMaker docLibraryMaker();

// For tests that fail a doc file write half-way: asked before each piece of the bytes that
// Tvx::replaceDocFile writes, with the count written so far; false makes the write fail there.
extern std::function<bool(int64_t written)> docFileWriteProbe;

}  // namespace trevix
