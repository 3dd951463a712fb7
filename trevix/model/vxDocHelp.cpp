// The help domain: the program's own help is a set of docs of the index's help domain, delivered
// as the package "trevixHelp.cab" beside the program and merged into the user's library. The
// official help docs (author mark "0") are deleted before a new copy of the help is merged; the
// help docs that users write themselves stay.
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"

namespace trevix {

namespace {

// Shows the hourglass for a scope and puts the previous cursor back.
class TbusyCursor {
public:
    TbusyCursor() : previous_(screenCursor()) { setScreenCursor(crHourGlass); }
    ~TbusyCursor() { setScreenCursor(previous_); }
    TbusyCursor(const TbusyCursor&) = delete;
    TbusyCursor& operator=(const TbusyCursor&) = delete;

private:
    int32_t previous_;
};

// Links do not resolve their targets again while many docs are deleted.
class TlinksUnresolved {
public:
    explicit TlinksUnresolved(Tvx& sys) : sys_(sys) { sys_.resolveLinks = false; }
    ~TlinksUnresolved() { sys_.resolveLinks = true; }
    TlinksUnresolved(const TlinksUnresolved&) = delete;
    TlinksUnresolved& operator=(const TlinksUnresolved&) = delete;

private:
    Tvx& sys_;
};

}  // namespace

void TdocLibrary::checkHelpInstall() {
    const bool hasHelpDoc = !sys_.helpDocId().empty();
    if (!sys_.isInstalled() && !hasHelpDoc) return;
    if (hasHelpDoc && !fileExists(sys_.installedMarkerPath())) return;
    TbusyCursor cursor;
    packages().importHelpPackage();
}

bool TdocLibrary::cleanHelpDomain(bool refreshWindows) {
    if (!index) return true;
    const std::vector<std::string> names = index->domainFileNames(TfocRowsFile::helpDomain);
    if (names.empty()) return true;
    const int32_t refusedBefore = sys_.newerDocsRefused;
    std::vector<std::string> official;
    for (const std::string& name : names) {
        const std::string path = sys_.libFocsDir() + name;
        bool notCached = false;
        Tfocus* doc = getDocEx(path, true, notCached);
        if (!doc) continue;
        if (doc->isLockedHelpDoc()) official.push_back(path);
        if (notCached) releaseDoc(doc, false);
    }
    {
        TlinksUnresolved unresolved(sys_);
        for (const std::string& path : official) deleteDocUnguarded(path, false);
        if (refreshWindows && windows.refresh) windows.refresh();
    }
    if (sys_.newerDocsRefused > refusedBefore) {
        sys_.reportError(0x50, "", "A newer Trevix Version is needed.");
        return false;
    }
    return true;
}

}  // namespace trevix
