#include "trevix/uikit/ui/vxLibFileLV.h"

#include <algorithm>

#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxEdLibLV.h"

namespace trevix {

TlibFileLvUser::TlibFileLvUser(TlibFileLV& control) { control.user.reset(this); }

TlibFileLV::TlibFileLV(QWidget* parent) : TsingleFileLV(parent) { showAltText = true; }

TlibFileLV::~TlibFileLV() {
    // The items' objects go with them while the part can still free them.
    clearItems();
    dropPartHandlers();
    user.reset();
}

std::string TlibFileLV::libraryRoot() const { return user ? user->libraryRoot() : std::string(); }

void TlibFileLV::loadItems() {
    if (user) user->load();
}

void TlibFileLV::saveItems() {
    if (user) user->save();
}

QString TlibFileLV::itemAltText(const Titem* item) const { return user ? user->displayText(item) : QString(); }

TlibListEditor* TlibFileLV::listEditor() const { return dynamic_cast<TlibListEditor*>(user.get()); }

void TlibFileLV::cutSelectedItems() {
    if (TlibListEditor* editor = listEditor()) editor->cutSelected();
}

void TlibFileLV::setSquareRows(int minHeight) {
    const int h = std::max(logicalDpiY() / 4, minHeight);
    setSmallImagesWidth(h);
    if (smallImages()) smallImages()->height = h;
    minRowHeight = h;
}

void TlibFileLV::makeSelector(const std::function<void(Titem*)>& choose) {
    setReadOnly(true);
    dragOnPress = false;
    onClickItem = choose;
    onEnterItem = choose;
}

void TlibFileLV::drawItemImage(Titem* item, QPainter& p) {
    if (user) user->drawPicture(item, p, textOffset());
}

void TlibFileLV::itemDeleted(Titem* item) {
    if (user) user->itemDeleted(item);
}

bool openPickerTree(TselLibDirTreeUser1& tree, const std::string& base, std::string& startFolder,
                    std::string& lastFolder) {
    const bool remember = startFolder.empty();
    if (startFolder.empty()) {
        if (lastFolder.empty() && !base.empty()) lastFolder = base + "diverse/";
        startFolder = lastFolder;
    }
    if (tree.libraryFolder != base) {
        tree.libraryFolder = base;
        tree.refill();
    }
    tree.selectPath(startFolder);
    return remember;
}

bool openPickedFolder(TselLibDirTreeUser1& tree, TsingleFileLV& list, bool remember, std::string& lastFolder) {
    const std::string file = tree.folderFile();
    if (file.empty()) return false;
    list.openFile(file);
    if (remember) lastFolder = list.fileFolder();
    return true;
}

}  // namespace trevix
