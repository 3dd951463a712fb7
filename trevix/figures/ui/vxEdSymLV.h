// The symbol library editor's list: the shared library editing (vxEdLibLV) over symbols, which
// the list owns, with colour and font changes, character merge and the searches for available
// characters and icons.
#pragma once

#include <memory>
#include <vector>

#include "trevix/figures/ui/vxBaseSymLV.h"
#include "trevix/uikit/ui/vxEdLibLV.h"

namespace trevix {

class TvxSymList;

class TedSymLvUser1 : public TbaseSymLvUser1, public TlibListEditor {
public:
    explicit TedSymLvUser1(TbaseSymLV& control);
    ~TedSymLvUser1() override;

    // Copies of the symbols, in their order directly above the item at index; appended for a
    // negative index.
    void insertSymbols(int index, const TvxSymList& symbols);
    void insertSymbol(int index, const TobjSym& symbol);
    // The selected symbols in list order; the list keeps them.
    std::vector<TobjSym*> selectedSymbols() const;
    // The clicked symbol takes the colour; the list is marked modified.
    void changeColor(Tcolor32 colour);
    void changeFontName(const std::string& fontName);
    // A new character symbol of the selected character symbols' codes, in the first one's font,
    // above the clicked item (appended without one).
    void mergeCharacters();

    TREVIX_LIB_LIST_EDITOR_OPERATIONS
    void nameEdited(TvxLV::Titem* item, const QString& name) override;
};

class TedSymLV : public TbaseSymLV {
    Q_OBJECT

public:
    explicit TedSymLV(QWidget* parent = nullptr);
    TedSymLvUser1* editorPart() const;
    std::string editorLibrary() const override { return "symbols"; }
};

}  // namespace trevix
