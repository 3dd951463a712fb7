// The symbol library editor's list: names edited in place, cut, copy, paste and delete, colour
// and font changes, character merge, and symbols moved by dragging within the list or into
// another editor list of the symbol library. Every change marks the list modified.
#pragma once

#include <memory>
#include <vector>

#include "trevix/figures/ui/vxBaseSymLV.h"
#include "trevix/uikit/ui/vxLibListPop.h"

namespace trevix {

class TvxSymList;
class TedSymLvUser1;

class TedSymLvPop : public TlibListPop {
public:
    explicit TedSymLvPop(TedSymLvUser1& part) : part(part) {}
    TedSymLvUser1& part;
};

class TedSymLvUser1 : public TbaseSymLvUser1 {
public:
    explicit TedSymLvUser1(TbaseSymLV& control);
    ~TedSymLvUser1() override;

    // Copies of the symbols, in their order directly above the item at index; appended for a
    // negative index.
    void insertSymbols(int index, const TvxSymList& symbols);
    void insertSymbol(int index, const TobjSym& symbol);
    // The selected symbols in list order; the list keeps them.
    std::vector<TobjSym*> selectedSymbols() const;
    void cutSelected();
    void copySelected();
    void deleteSelected();
    void pasteAt(int index);
    void editClicked();
    void closeCategory();
    // The clicked symbol takes the colour; the list is marked modified.
    void changeColor(Tcolor32 colour);
    void changeFontName(const std::string& fontName);
    // A new character symbol of the selected character symbols' codes, in the first one's font,
    // above the clicked item (appended without one).
    void mergeCharacters();

    void buildMenu(TvxLV::Titem* item, bool isLast);
    void doCommand(int32_t command);
    bool acceptsDrag(QObject* source, TvxLV::Titem* target) const;
    void drop(QObject* source, TvxLV::Titem* target);

    std::unique_ptr<TedSymLvPop> popup;
};

class TedSymLV : public TbaseSymLV {
    Q_OBJECT

public:
    explicit TedSymLV(QWidget* parent = nullptr);
    TedSymLvUser1* editorPart() const;
    void cutSelectedItems() override;
    std::string editorLibrary() const override { return "symbols"; }
};

}  // namespace trevix
