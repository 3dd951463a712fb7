#include "trevix/uikit/ui/vxEdLibLV.h"

#include <QMetaMethod>

namespace trevix {

QString withoutSemicolons(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(';'));
    return s;
}

bool invokeOnParentDialog(QWidget* widget, const char* method, void* argument) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        const QMetaObject* meta = w->metaObject();
        const QByteArray sig = argument ? QByteArray(method) + "(void*)" : QByteArray(method) + "()";
        if (meta->indexOfMethod(sig.constData()) < 0) continue;
        return argument ? QMetaObject::invokeMethod(w, method, Q_ARG(void*, argument))
                        : QMetaObject::invokeMethod(w, method);
    }
    return false;
}

TlibListEditor::TlibListEditor(TlibFileLV& list, TlibEditCommands commands) : editedList(list), commands(commands) {}

TlibListEditor::~TlibListEditor() = default;

void TlibListEditor::startEditing() {
    TlibFileLV& list = editedList;
    list.setShowColumnHeaders(true);
    list.updateCaption();
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setReadOnly(false);
    list.dragOnPress = true;
    list.onEditKey = [](QChar c) { return c != QLatin1Char(';'); };
    list.onCaptionEdited = [this](TvxLV::Titem* item, QString& text) {
        text = withoutSemicolons(text);
        if (text != editedList.itemText(item)) editedList.modified = true;
        nameEdited(item, text);
    };
    list.onItemContext = [this](TvxLV::Titem* item, bool isLast, int x, int y) {
        if (!editedList.hasFile()) return;
        if (x == -1 && y == -1) x = 1, y = 1;
        buildMenu(item, isLast);
        popup->popUp(&editedList, x, y);
    };
    list.onItemDragOver = [this](QObject* source, TvxLV::Titem* target, bool& accept, TvxLV::TdragState) {
        accept = acceptsDrag(source, target);
    };
    list.onItemDrop = [this](QObject* source, TvxLV::Titem* target) { drop(source, target); };
    popup = std::make_unique<TlibListPop>();
    popup->onCommand = [this](int32_t command) { doCommand(command); };
}

void TlibListEditor::insertInOrder(int index, int count, const std::function<void(int entry, int at)>& place) {
    editedList.beginUpdate();
    if (index < 0)
        for (int i = 0; i < count; ++i) place(i, -1);
    else
        for (int i = count - 1; i >= 0; --i) place(i, index);
    editedList.endUpdate();
    editedList.modified = true;
}

void TlibListEditor::placeItem(int at, const QString& caption, const void* data) {
    if (at < 0)
        editedList.addItem(caption, data);
    else
        editedList.insertItem(at, caption, data);
}

void TlibListEditor::beginMenu(TvxLV::Titem* item, bool itemsEnabled, bool nameEditable) {
    TlibListPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    if (item) {
        m.add("Cut", cutCommand, itemsEnabled);
        m.add("Copy", copyCommand, itemsEnabled);
        m.add("Delete", deleteCommand, itemsEnabled);
        m.add("Edit name", commands.editName, nameEditable);
    } else {
        m.add("Cut", cutCommand, false);
        m.add("Copy", copyCommand, false);
        m.add("Paste", commands.pasteAbove, canPaste());
        m.add("Delete", deleteCommand, false);
        m.separator();
        m.add("Edit name", commands.editName, false);
    }
}

void TlibListEditor::addPasteItems(TvxLV::Titem* item, bool isLast) {
    if (!item) return;
    const bool paste = canPaste();
    popup->separator();
    popup->add("Paste above", commands.pasteAbove, paste);
    if (isLast) popup->add("Paste below", commands.pasteBelow, paste);
}

void TlibListEditor::endMenu() {
    popup->separator();
    popup->add("Close category", closeCommand);
}

void TlibListEditor::endMenuWithSearch(TvxLV::Titem* item, bool isLast, const Tsearch& search) {
    addPasteItems(item, isLast);
    popup->separator();
    popup->add(search.caption, search.command);
    endMenu();
}

bool TlibListEditor::runSearch(int32_t command, const Tsearch& search) {
    if (command != search.command) return false;
    invokeOnParentDialog(&editedList, search.method);
    return true;
}

void TlibListEditor::cutSelected() {
    copySelected();
    deleteSelected();
}

void TlibListEditor::deleteSelected() {
    editedList.deleteSelected();
    editedList.modified = true;
}

void TlibListEditor::editClicked() {
    if (popup->clickedItem) editedList.editCaption(popup->clickedItem);
}

void TlibListEditor::closeCategory() { editedList.closeFile(); }

int TlibListEditor::clickedIndex() const {
    return popup->clickedItem ? editedList.indexOfItem(popup->clickedItem) : -1;
}

void TlibListEditor::doCommand(int32_t command) {
    if (command == cutCommand)
        cutSelected();
    else if (command == copyCommand)
        copySelected();
    else if (command == deleteCommand)
        deleteSelected();
    else if (command == closeCommand)
        closeCategory();
    else if (command == commands.pasteAbove)
        pasteAt(clickedIndex());
    else if (command == commands.pasteBelow)
        pasteAt(-1);
    else if (command == commands.editName)
        editClicked();
    else
        runOwnCommand(command);
}

bool TlibListEditor::acceptsDrag(QObject* source, TvxLV::Titem* target) const {
    if (!editedList.hasFile()) return false;
    auto* from = qobject_cast<TlibFileLV*>(source);
    if (!from || !from->listEditor() || from->editorLibrary() != editedList.editorLibrary()) return false;
    return from != &editedList || !target || !editedList.itemSelected(target);
}

void TlibListEditor::drop(QObject* source, TvxLV::Titem* target) {
    if (!acceptsDrag(source, target)) return;
    auto* from = qobject_cast<TlibFileLV*>(source);
    TvxLV::Titem* shown = nullptr;
    editedList.beginUpdate();
    {
        const int index = target ? editedList.indexOfItem(target) : -1;
        insertSelectionOf(*from->listEditor(), index);
        shown = index >= 0 ? editedList.itemAt(index) : editedList.itemAt(editedList.getCount() - 1);
        // Inside one list the inserted copies are not selected: only the originals go.
        from->listEditor()->deleteSelected();
    }
    editedList.endUpdate();
    if (shown) {
        editedList.clearSelection();
        shown->setSelected(true);
        editedList.scrollToItem(shown);
    }
}

}  // namespace trevix
