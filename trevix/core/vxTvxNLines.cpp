// The N-lines of the four window slots, stepping through them, and the special N-lines of the
// document library.
#include "trevix/core/vxTvx.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxFiles.h"

namespace trevix {

namespace {

// The root file name and root position of slots 1 to 3; slot 4's file is "help.nl".
constexpr int32_t keyRootName[3] = {0x7FFFFFDE, 0x7FFFFFC3, 0x7FFFFFBC};
constexpr int32_t keyRootPosition[4] = {0x7FFFFFDD, 0x7FFFFFC2, 0x7FFFFFBB, 0x7FFFFFDC};
constexpr size_t maxNesting = 30;
constexpr const char* startReached = "N-Line-Start reached";
constexpr const char* endReached = "N-Line-End reached. Starting again.";

// Back to the N-line from which the current one was entered; the position it kept.
int32_t returnToParent(TNLine& line, const std::string& folder) {
    const TNLineInfo parent = line.infos.items.back();
    line.infos.items.pop_back();
    line.reset(folder + parent.name, true);
    line.load();
    line.selectedIndex = parent.position;
    return parent.position;
}

}  // namespace

void Tvx::startWindowNLines() {
    for (size_t i = 0; i < windowNLines.size(); ++i) {
        std::string name;
        if (i < 3) {
            if (cfg) cfg->getString(keyRootName[i], name);
        } else {
            name = TNLine::helpLineName();
        }
        windowNLines[i] = TNLine::open(name.empty() ? std::string() : nLinesDir() + name);
        int32_t position = -1;
        if (cfg && !cfg->getInt32(keyRootPosition[i], position)) position = -1;
        windowNLines[i]->selectedIndex = position;
    }
}

void Tvx::stopWindowNLines() {
    if (!cfg) return;
    for (size_t i = 0; i < windowNLines.size(); ++i) {
        const TNLine* line = windowNLines[i].get();
        if (!line) continue;
        const bool nested = !line->infos.items.empty();
        const std::string rootName = nested ? line->infos.items.front().name : line->fileName();
        const int32_t rootPosition = nested ? line->infos.items.front().position : line->selectedIndex;
        if (i < 3 && !rootName.empty()) cfg->putString(keyRootName[i], rootName);
        if (rootPosition >= 0) cfg->putInt32(keyRootPosition[i], rootPosition);
    }
}

void Tvx::doneWindowNLines() {
    for (auto& line : windowNLines) line.reset();
}

TNLine* Tvx::windowNLine(int32_t slot) const {
    if (slot < firstWindowSlot || slot > lastWindowSlot) slot = firstWindowSlot;
    return windowNLines[static_cast<size_t>(slot - 1)].get();
}

void Tvx::resetWindowNLinePosition(int32_t slot) {
    if (TNLine* line = windowNLine(slot)) line->selectedIndex = 0;
}

void Tvx::stepNLine(int32_t slot, int32_t step, const std::function<void(TNLink& link)>& open) {
    TNLine* line = windowNLine(slot);
    if (!line) return;
    line->checkFile();
    if (line->count() == 0) line->load();
    if (line->count() == 0) return;
    const std::string folder = nLinesDir();
    auto& stack = line->infos.items;

    int32_t position = line->selectedIndex + step;
    while (position < 0 && !stack.empty()) position = returnToParent(*line, folder) + step;
    if (position < 0) {
        position = 0;
        frame_.showInformation(startReached);
        step = 0;
    }
    while (position > line->count() - 1 && !stack.empty()) position = returnToParent(*line, folder) + step;
    if (position > line->count() - 1) {
        position = 0;
        frame_.showInformation(endReached);
        step = 0;
    }
    for (;;) {
        // A parent that changed on the disk may have fewer links than its kept position.
        if (position < 0 || position >= line->count()) return;
        line->selectedIndex = position;
        TNLink* link = line->linkAt(position);
        if (!link->isSubLine()) {
            if (open) open(*link);
            return;
        }
        if (stack.size() > maxNesting) return;
        const std::string subLine = link->subLineName();
        stack.push_back({line->fileName(), position});
        line->reset(folder + subLine, true);
        line->load();
        if (line->count() == 0) {
            returnToParent(*line, folder);
            return;
        }
        position = step < 0 ? line->count() - 1 : 0;
    }
}

bool Tvx::loadNLine(const std::string& path, std::unique_ptr<TNLine>& line) const {
    line = TNLine::open(path);
    if (line->count() > 0) return true;
    line.reset();
    return false;
}

// ---- The special N-lines ----------------------------------------------------------------------

void Tvx::addUnreadable(const std::string& id) {
    std::unique_ptr<TNLine> line = TNLine::open(nLinesDir() + TNLine::unreadableLineName());
    if (line->containsId(id)) return;
    line->addDocIds({id}, true);
    line->save();
}

void Tvx::addRestored(const std::string& id) {
    std::unique_ptr<TNLine> line = TNLine::open(nLinesDir() + TNLine::restoredLineName());
    if (line->containsId(id)) return;
    line->addDocIds({id}, true);
    line->save();
}

void Tvx::removeUnreadable(const std::string& id) {
    const std::string path = nLinesDir() + TNLine::unreadableLineName();
    if (!fileExists(path)) return;
    std::unique_ptr<TNLine> line = TNLine::open(path);
    if (!line->containsId(id)) return;
    line->removeId(id);
    if (line->count() == 0)
        deleteFile(path);
    else
        line->save();
}

bool Tvx::isUnreadable(const std::string& id) const {
    const std::string path = nLinesDir() + TNLine::unreadableLineName();
    return fileExists(path) && TNLine::open(path)->containsId(id);
}

int32_t Tvx::unreadableCount() const { return TNLine::open(nLinesDir() + TNLine::unreadableLineName())->count(); }

int32_t Tvx::restoredCount() const { return TNLine::open(nLinesDir() + TNLine::restoredLineName())->count(); }

}  // namespace trevix
