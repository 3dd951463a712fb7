#include "trevix/uikit/ui/vxLibraryLists.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"

namespace trevix {

namespace fs = std::filesystem;


// ---- folder trees -----------------------------------------------------------------------------

TdirTree::TdirTree(QWidget* parent) : TvxTv(parent) {
    readOnly = true;
    setHeaderHidden(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](Tnode* node, Tnode*) {
        if (node && onFolderSelected) onFolderSelected(this, selectedPath());
    });
}

void TdirTree::setBaseFolder(const std::string& folder) {
    base_ = includeTrailingDelimiter(folder);
    clearNodes();
}

void TdirTree::addFolders(Tnode* parent, const std::string& folder, int depth) {
    if (depth > 16) return;  // a link loop cannot hang the tree
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& name : names) {
        const std::string path = folder + name + "/";
        Tnode* node = parent ? addChild(parent, QString::fromStdString(name)) : addRoot(QString::fromStdString(name));
        node->setData(0, Qt::UserRole + 1, QString::fromStdString(path));
        addFolders(node, path, depth + 1);
    }
}

void TdirTree::readFolders() {
    const QSignalBlocker quiet(this);
    clearNodes();
    if (directoryExists(base_)) addFolders(nullptr, base_, 0);
}

std::string TdirTree::selectedPath() const {
    const Tnode* node = selectedNode();
    return node ? node->data(0, Qt::UserRole + 1).toString().toStdString() : std::string();
}

void TdirTree::selectPath(const std::string& path) {
    const std::string wanted = includeTrailingDelimiter(path);
    if (path.empty() || wanted == selectedPath() || !directoryExists(wanted)) return;
    if (!foldersRead()) readFolders();
    const QString key = QString::fromStdString(wanted);
    std::function<Tnode*(Tnode*)> find = [&](Tnode* node) -> Tnode* {
        if (node->data(0, Qt::UserRole + 1).toString() == key) return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (Tnode* n = find(node->child(i))) return n;
        return nullptr;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (Tnode* n = find(topLevelItem(i))) {
            for (Tnode* p = n->parent(); p; p = p->parent()) p->setExpanded(true);
            selectNode(n);
            scrollToItem(n);
            return;
        }
}

std::string TsingleFileDirTree::folderFile() const {
    const std::string folder = selectedPath();
    if (folder.empty()) return {};
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".txt" && it->is_regular_file(ec2)) files.push_back(it->path().string());
    }
    if (!files.empty()) return *std::min_element(files.begin(), files.end());
    const std::string made = folder + newUniqueId() + ".txt";
    std::FILE* f = std::fopen(made.c_str(), "wb");
    if (!f) return {};
    std::fclose(f);
    return made;
}

TselColorDirTree::TselColorDirTree(QWidget* parent) : TsingleFileDirTree(parent) {}

// ---- lists of a library file --------------------------------------------------------------------

TsingleFileLV::TsingleFileLV(QWidget* parent) : TvxLV(parent) {
    setReadOnly(true);
    dragOnPress = false;
}

int TsingleFileLV::loadFile(const std::string& path) {
    if (path == path_) return 0;
    beginUpdate();
    clearItems();
    const bool taken = fillFromFile(path);
    endUpdate();
    if (!taken) return 2;
    path_ = path;
    return 1;
}

std::string TsingleFileLV::fileFolder() const {
    if (path_.empty()) return {};
    return includeTrailingDelimiter(fs::path(path_).parent_path().string());
}

TselColorLV::TselColorLV(QWidget* parent) : TsingleFileLV(parent) {
    onItemImage = [this](Titem* item, QImage& graphic) {
        TColor c;
        QString name;
        itemColor(item, c, name);
        const int h = std::max(8, fontMetrics().height() - 2);
        graphic = QImage(h * 3 / 2, h, QImage::Format_RGB32);
        graphic.fill(QColor(lclRed(c), lclGreen(c), lclBlue(c)));
        QPainter p(&graphic);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(0, 0, graphic.width() - 1, graphic.height() - 1);
    };
    onItemSelected = [this](Titem* item) {
        if (!onColorPicked || isBusy()) return;
        TColor c;
        QString name;
        itemColor(item, c, name);
        onColorPicked(c, name);
    };
    const auto chosen = [this](Titem* item) {
        if (!onColorChosen) return;
        TColor c;
        QString name;
        itemColor(item, c, name);
        onColorChosen(c, name);
    };
    onClickItem = chosen;
    onEnterItem = chosen;
}

bool TselColorLV::fillFromFile(const std::string& path) {
    colors_.clear();
    loadColorFile(colors_, path);
    for (int32_t i = 0; i < colors_.count(); ++i)
        addItem(QString::fromStdString(colors_[i]), reinterpret_cast<const void*>(intptr_t(i)));
    return true;
}

void TselColorLV::itemColor(const Titem* item, TColor& c, QString& name) const {
    const auto i = int32_t(reinterpret_cast<intptr_t>(getItemData(item)));
    c = i >= 0 && i < colors_.count() ? argbToColor(colorAt(colors_, i)) : clNone;
    name = itemText(item);
}

QString TselColorLV::nameOfColor(TColor c) const {
    for (int32_t i = 0; i < colors_.count(); ++i)
        if (argbToColor(colorAt(colors_, i)) == (c & 0xFFFFFF)) return QString::fromStdString(colors_[i]);
    return {};
}

}  // namespace trevix
