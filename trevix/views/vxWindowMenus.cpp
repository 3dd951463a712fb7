#include "trevix/views/vxWindowMenus.h"

#include <string>

#include "trevix/views/vxSplitRules.h"

namespace trevix {

namespace {

constexpr TColor docSettingsColor = 0xFFEEEEE0;

const char* windowLabelCaption(const TwindowMenuState& s) {
    if (s.helpWindow) return "Help Window";
    switch (s.mode) {
        case 2: return "Slide-Doc Editor";
        case 3: return "Select-Document View";
        case 4: return "DKest-Editor";
        default: return "";
    }
}

}  // namespace

void buildMainMenu(TvxPopModel& m, const TwindowMenuState& s) {
    using namespace windowCmd;
    const bool exchangeOk = (s.standalone || !s.hasDoc) && s.mode != 3;
    m.addItem(nullptr, "Trevix Settings", settings, menuWhite);
    TvxMenuItem* imp = m.addItemEnabled(nullptr, "Import", importMenu, menuWhite, exchangeOk);
    m.addItem(imp, "Doc Library <= Trevix Docs", importDocs, menuWhite);
    m.addItem(imp, "Doc Library <= Image files", importImages, menuWhite);
    m.addItem(imp, "Doc Library <= SVG Shapes", importSvgShapes, menuWhite);
    TvxMenuItem* exp = m.addItemEnabled(nullptr, "Export", exportMenu, menuWhite, s.mode != 3);
    m.addItem(exp, "Export as Trevix docs / Backup", exportDocs, menuWhite);
    m.addItem(exp, "Export as HTML", exportHtml, menuWhite);
    m.addItemEnabled(exp, "Export as SVG", exportSvg, menuWhite, s.hasDoc);
    m.addItemEnabled(exp, "Export as Pixel file", exportPixels, menuWhite, s.hasDoc);
    if (s.libraryKind == 1) {
        TvxMenuItem* x = m.addItemEnabled(nullptr, "Exchange with Partial-Base", homeBaseMenu, menuWhite, exchangeOk);
        m.addItem(x, "Check-Out: Home-Base => Partial-Base", checkOut, menuWhite);
        m.addItem(x, "Check-In:  Home-Base <= Partial-Base", checkIn, menuWhite);
    } else if (s.libraryKind == 2) {
        TvxMenuItem* x = m.addItemEnabled(nullptr, "Exchange with Home-Base", partialBaseMenu, menuWhite, exchangeOk);
        m.addItem(x, "Move-Out:  Partial-Base => Home-Base", moveOut, menuWhite);
        m.addItem(x, "Move-In:   Partial-Base <= Home-Base", moveIn, menuWhite);
    }
    m.addSeparator(nullptr, menuWhite);
    m.addItemEnabled(nullptr, "Document Settings", docSettings, docSettingsColor, s.hasDoc);
    TvxMenuItem* win = m.addItemEnabled(nullptr, "Document Window", documentWindow, menuWhite, s.hasDoc);
    if (s.mode == 1 && !s.helpWindow) {
        for (int32_t n = 1; n <= 3; ++n)
            m.addItem(win, "Window " + std::to_string(n), window1 + n - 1, menuWhite)->checkMark = n == s.slot;
        m.addSeparator(win, menuWhite);
        for (int32_t n = 1; n <= 3; ++n)
            m.addItem(win, "Target Window " + std::to_string(n), targetWindow1 + n - 1, menuWhite)->checkMark =
                n == s.targetSlot;
    } else {
        for (int32_t n = 1; n <= 3; ++n)
            m.addItemEnabled(win, "Window " + std::to_string(n), window1 + n - 1, menuWhite, false);
        m.addItem(win, windowLabelCaption(s), windowLabel, menuWhite)->checkMark = true;
    }
    m.addItemEnabled(nullptr, "Document Print Preview", printPreview, menuWhite, s.hasDoc);
    if (s.slot == 1) {
        m.addSeparator(nullptr, menuWhite);
        m.addItemShortcut(nullptr, "Close Trevix", "Alt+F4", closeProgram, menuWhite);
    }
}

void buildDocsMenu(TvxPopModel& m, const TwindowMenuState& s) {
    using namespace windowCmd;
    m.addMenuItem(nullptr, "All Docs", "A", allDocs, menuWhite, true);
    m.addSeparator(nullptr, menuWhite);
    m.addMenuItem(nullptr, "Top-Doc", "tt", topDoc, menuWhite, !s.helpWindow);
    m.addMenuItem(nullptr, "Term-Doc", "t", termDoc, menuWhite, !s.helpWindow);
    m.addMenuItem(nullptr, "Become Term-Doc", "", becomeTermDoc, menuWhite, s.standalone && !s.helpWindow);
    m.addSeparator(nullptr, menuWhite);
    m.addMenuItem(nullptr, "Pre-Docs", "E", preDocs, menuWhite, s.standalone);
}

void buildNoteMenu(TvxPopModel& m, const TwindowMenuState& s) {
    using namespace windowCmd;
    m.addItem(nullptr, "Text", noteTextCmd, menuWhite)->checkMark = s.noteLayout == noteTextOnly;
    m.addItem(nullptr, "Canvas", noteCanvasCmd, menuWhite)->checkMark = s.noteLayout == noteCanvasOnly;
    m.addItem(nullptr, "Canvas + Text", noteBothCmd, menuWhite)->checkMark =
        s.noteLayout == noteCanvasAndText;
}

void buildLinksBarMenu(TvxPopModel& m, const TlinksBarMenuState& s) {
    using namespace linksCmd;
    if (!s.onItem) {
        m.addItemEnabled(nullptr, "Cut", cut, menuWhite, false);
        m.addItemEnabled(nullptr, "Copy", copy, menuWhite, false);
        m.addItemEnabled(nullptr, "Delete", remove, menuWhite, false);
        m.addSeparator(nullptr, menuWhite);
        m.addItemEnabled(nullptr, "Paste Link", pasteLink, menuWhite, s.writable && s.clipboardLinks);
        return;
    }
    const std::string suffix = s.selected < 2 ? " Link" : " Links";
    if (s.gateLink) m.addItem(nullptr, "Go to Gate-Doc", goToGateDoc, menuWhite);
    m.addMenuItem(nullptr, "Go to Doc", "F2", goToDoc, menuWhite, s.selected > 0);
    m.addSeparator(nullptr, menuWhite);
    m.addItemEnabled(nullptr, "Cut" + suffix, cut, menuWhite, s.writable && s.selected > 0);
    m.addItemEnabled(nullptr, "Copy" + suffix, copy, menuWhite, s.selected > 0);
    m.addItemEnabled(nullptr, "Delete" + suffix, remove, menuWhite, s.writable && s.selected > 0);
    m.addSeparator(nullptr, menuWhite);
    m.addItemEnabled(nullptr, "Paste before", pasteBefore, menuWhite, s.writable && s.clipboardLinks);
    m.addItemEnabled(nullptr, "Paste after", pasteAfter, menuWhite, s.writable && s.clipboardLinks);
    m.addSeparator(nullptr, menuWhite);
    m.addItemEnabled(nullptr, "Display Length", displayLength, menuWhite, s.writable && s.selected > 0);
    m.addSeparator(nullptr, menuWhite);
    TvxMenuItem* allMenu = m.addItem(nullptr, "All", all, menuWhite);
    m.addItemEnabled(allMenu, "Cut All Links", cutAll, menuWhite, s.writable);
    m.addItem(allMenu, "Copy All Links", copyAll, menuWhite);
    m.addItemEnabled(allMenu, "Delete All Links", deleteAll, menuWhite, s.writable);
}

TvxMenuItem* findMenuItem(TvxMenuItem* root, int32_t command) {
    if (!root) return nullptr;
    for (int32_t i = 0; i < root->count(); ++i) {
        TvxMenuItem* it = root->item(i);
        if (it->tag == command && !it->isSeparator()) return it;
        if (TvxMenuItem* found = findMenuItem(it, command)) return found;
    }
    return nullptr;
}

}  // namespace trevix
