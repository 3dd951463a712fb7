// How the package dialogs run their work: inside the long-action dialog, which starts by itself,
// with the library's progress reports moving its bar while the package call runs, and the result
// code turned into the dialog's last text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace trevix {

class TdocPackages;
class TdocView;
class TstringListD;
class TvxComboBox;
class TvxLongActionDlg;

struct TpackageRun {
    // Line 1 while the work runs.
    std::string runningText;
    // Line 2 says "Don't lose your patience." until the first progress report.
    bool patience = false;
    // The docs of the open windows are saved before the call.
    bool saveOpenDocs = false;
    // The package call; whatever it raises counts as -1. It runs with the progress hook set.
    std::function<int32_t(TvxLongActionDlg& dialog)> call;
    // Runs after the call, also after a failure (views refreshed or reloaded).
    std::function<void()> after;
    // Lines 1 and 2 for a result code.
    std::function<std::pair<std::string, std::string>(int32_t code)> resultLines;
};

// Runs the work in a new long-action dialog, shown modally; gives the result code.
int32_t runPackageAction(const TpackageRun& run);

// Exports the docs chosen in a dialog's doc-set box into a folder inside the long-action dialog:
// write makes the files of the chosen docs in the folder (with its trailing delimiter) and gives
// the result code; keepFolder takes the folder as typed, also after a failure.
int32_t runDocSetExport(TvxComboBox& choice, TdocView* view, const std::string& folder,
                        const std::function<int32_t(TdocPackages&, TstringListD&, const std::string&)>& write,
                        const std::function<void(const std::string&)>& keepFolder);

// Points the system object's library progress hook at the dialog for its lifetime.
class TprogressHookScope {
public:
    TprogressHookScope(TvxLongActionDlg& dialog, bool clearLine2);
    ~TprogressHookScope();
    TprogressHookScope(const TprogressHookScope&) = delete;
    TprogressHookScope& operator=(const TprogressHookScope&) = delete;
};

// One step of a package call with count steps in all: the bar takes count as its maximum, moves
// on by one and, every 20 steps, lets the windows handle their events.
void transferProgress(TvxLongActionDlg& dialog, int32_t count, bool clearLine2);

// The library's packages, or nullptr without a running library.
TdocPackages* currentPackages();
// The folder with a trailing delimiter; an empty text stays empty.
std::string folderWithDelimiter(const std::string& folder);
// The filter of the open dialog for packages.
inline constexpr const char* cabFileFilter = "Cabinet files (*.cab)|*.cab|All files (*.*)|*.*";

}  // namespace trevix
