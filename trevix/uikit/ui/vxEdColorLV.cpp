#include "trevix/uikit/ui/vxEdColorLV.h"

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

namespace {

// The colours on the program's clipboard; nullptr when it holds none.
std::unique_ptr<TvxColorList> clipboardColors() {
    if (!vx || !vx->clipboard) return nullptr;
    auto colors = std::make_unique<TvxColorList>();
    if (!vx->clipboard->colorsFromClipboard(*colors)) return nullptr;
    return colors;
}

const TlibListEditor::Tsearch spectrumSearch{"Search in color spectrum", 384, "showSpectrum"};

}  // namespace

TedColorLvUser1::TedColorLvUser1(TbaseColorLV& list)
    : TbaseColorLvUser1(list), TlibListEditor(list, {271, 405, 273}) {
    startEditing();
}

TedColorLvUser1::~TedColorLvUser1() = default;

void TedColorLvUser1::insertColors(int index, const TvxColorList& colors) {
    insertInOrder(index, colors.count(), [&](int entry, int at) {
        placeItem(at, QString::fromStdString(colors.get(entry)),
                  reinterpret_cast<const void*>(uintptr_t(colorAt(colors, entry))));
    });
}

std::unique_ptr<TvxColorList> TedColorLvUser1::selectedColors() const {
    auto colors = std::make_unique<TvxColorList>();
    for (int i = 0; i < control.getCount(); ++i)
        if (control.isSelectedAt(i))
            addColor(*colors, control.getTextAt(i).toStdString(), TbaseColorLV::itemColor(control, control.itemAt(i)));
    return colors;
}

void TedColorLvUser1::copySelected() { copyToClipboard(*selectedColors()); }

void TedColorLvUser1::pasteAt(int index) {
    if (auto colors = clipboardColors()) insertColors(index, *colors);
}

bool TedColorLvUser1::canPaste() const { return vx && vx->clipboard && vx->clipboard->hasColor(); }

void TedColorLvUser1::insertSelectionOf(TlibListEditor& source, int index) {
    if (auto* from = dynamic_cast<TedColorLvUser1*>(&source)) insertColors(index, *from->selectedColors());
}

void TedColorLvUser1::buildMenu(TvxLV::Titem* item, bool isLast) {
    // A title entry (";s") keeps its name.
    const bool title = item && control.itemText(item).size() >= 2 && control.itemText(item).endsWith(QLatin1String(";s"));
    beginMenu(item, true, !title);
    endMenuWithSearch(item, isLast, spectrumSearch);
}

bool TedColorLvUser1::runOwnCommand(int32_t command) { return runSearch(command, spectrumSearch); }

TedColorLV::TedColorLV(QWidget* parent) : TbaseColorLV(parent) { new TedColorLvUser1(*this); }

TedColorLvUser1* TedColorLV::editorPart() const { return dynamic_cast<TedColorLvUser1*>(user.get()); }

}  // namespace trevix
