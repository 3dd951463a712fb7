#include "trevix/uikit/ui/vxEdColorLV.h"

#include <QMetaMethod>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"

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

namespace {

// The colours on the program's clipboard; nullptr when it holds none.
std::unique_ptr<TvxColorList> clipboardColors() {
    if (!vx || !vx->clipboard) return nullptr;
    auto colors = std::make_unique<TvxColorList>();
    if (!vx->clipboard->colorsFromClipboard(*colors)) return nullptr;
    return colors;
}

bool clipboardHasColors() { return vx && vx->clipboard && vx->clipboard->hasColor(); }

}  // namespace

TedColorLvUser1::TedColorLvUser1(TbaseColorLV& list) : TbaseColorLvUser1(list) {
    list.setShowColumnHeaders(true);
    list.updateCaption();
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setReadOnly(false);
    list.dragOnPress = true;
    list.onEditKey = [](QChar c) { return c != QLatin1Char(';'); };
    list.onCaptionEdited = [this](TvxLV::Titem* item, QString& text) {
        text = withoutSemicolons(text);
        if (text != control.itemText(item)) control.modified = true;
    };
    list.onItemContext = [this](TvxLV::Titem* item, bool isLast, int x, int y) {
        if (!control.hasFile()) return;
        if (x == -1 && y == -1) x = 1, y = 1;
        buildMenu(item, isLast);
        popup->popUp(&control, x, y);
    };
    list.onItemDragOver = [this](QObject* source, TvxLV::Titem* target, bool& accept, TvxLV::TdragState) {
        accept = acceptsDrag(source, target);
    };
    list.onItemDrop = [this](QObject* source, TvxLV::Titem* target) { drop(source, target); };
    popup = std::make_unique<TedColorLVPop>(*this);
    popup->onCommand = [this](int32_t command) { doCommand(command); };
}

TedColorLvUser1::~TedColorLvUser1() = default;

void TedColorLvUser1::insertColors(int index, const TvxColorList& colors) {
    control.beginUpdate();
    if (index < 0) {
        for (int32_t i = 0; i < colors.count(); ++i)
            control.addItem(QString::fromStdString(colors.get(i)),
                            reinterpret_cast<const void*>(uintptr_t(colorAt(colors, i))));
    } else {
        for (int32_t i = colors.count() - 1; i >= 0; --i)
            control.insertItem(index, QString::fromStdString(colors.get(i)),
                               reinterpret_cast<const void*>(uintptr_t(colorAt(colors, i))));
    }
    control.endUpdate();
    control.modified = true;
}

std::unique_ptr<TvxColorList> TedColorLvUser1::selectedColors() const {
    auto colors = std::make_unique<TvxColorList>();
    for (int i = 0; i < control.getCount(); ++i)
        if (control.isSelectedAt(i))
            addColor(*colors, control.getTextAt(i).toStdString(), TbaseColorLV::itemColor(control, control.itemAt(i)));
    return colors;
}

void TedColorLvUser1::cutSelected() {
    copySelected();
    deleteSelected();
}

void TedColorLvUser1::copySelected() { copyToClipboard(*selectedColors()); }

void TedColorLvUser1::deleteSelected() {
    control.deleteSelected();
    control.modified = true;
}

void TedColorLvUser1::pasteAt(int index) {
    if (auto colors = clipboardColors()) insertColors(index, *colors);
}

void TedColorLvUser1::editClicked() {
    if (popup->clickedItem) control.editCaption(popup->clickedItem);
}

void TedColorLvUser1::closeCategory() { control.closeFile(); }

void TedColorLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    TedColorLVPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    const bool canPaste = clipboardHasColors();
    if (item) {
        const bool title = control.itemText(item).size() >= 2 && control.itemText(item).endsWith(QLatin1String(";s"));
        m.add("Cut", 269);
        m.add("Copy", 270);
        m.add("Delete", 272);
        m.add("Edit name", 273, !title);
        m.separator();
        m.add("Paste above", 271, canPaste);
        if (isLast) m.add("Paste below", 405, canPaste);
        m.separator();
        m.add("Search in color spectrum", 384);
        m.separator();
        m.add("Close category", 282);
    } else {
        m.add("Cut", 269, false);
        m.add("Copy", 270, false);
        m.add("Paste", 271, canPaste);
        m.add("Delete", 272, false);
        m.separator();
        m.add("Edit name", 273, false);
        m.separator();
        m.add("Search in color spectrum", 384);
        m.separator();
        m.add("Close category", 282);
    }
}

void TedColorLvUser1::doCommand(int32_t command) {
    switch (command) {
        case 269: cutSelected(); break;
        case 270: copySelected(); break;
        case 271: pasteAt(popup->clickedItem ? control.indexOfItem(popup->clickedItem) : -1); break;
        case 405: pasteAt(-1); break;
        case 272: deleteSelected(); break;
        case 273: editClicked(); break;
        case 282: closeCategory(); break;
        case 384: invokeOnParentDialog(&control, "showSpectrum"); break;
        default: break;
    }
}

bool TedColorLvUser1::acceptsDrag(QObject* source, TvxLV::Titem* target) const {
    if (!control.hasFile()) return false;
    auto* from = qobject_cast<TedColorLV*>(source);
    if (!from || !from->editorPart()) return false;
    return from != &control || !target || !control.itemSelected(target);
}

void TedColorLvUser1::drop(QObject* source, TvxLV::Titem* target) {
    if (!acceptsDrag(source, target)) return;
    auto* from = qobject_cast<TedColorLV*>(source);
    TvxLV::Titem* shown = nullptr;
    control.beginUpdate();
    {
        std::unique_ptr<TvxColorList> entries = from->editorPart()->selectedColors();
        const int index = target ? control.indexOfItem(target) : -1;
        insertColors(index, *entries);
        shown = index >= 0 ? control.itemAt(index) : control.itemAt(control.getCount() - 1);
        from->deleteSelected();
        from->modified = true;
    }
    control.endUpdate();
    if (shown) {
        control.clearSelection();
        shown->setSelected(true);
        control.scrollToItem(shown);
    }
}

TedColorLV::TedColorLV(QWidget* parent) : TbaseColorLV(parent) { new TedColorLvUser1(*this); }

TedColorLvUser1* TedColorLV::editorPart() const { return dynamic_cast<TedColorLvUser1*>(user.get()); }

void TedColorLV::cutSelectedItems() {
    if (TedColorLvUser1* part = editorPart()) part->cutSelected();
}

}  // namespace trevix
