// Symbols in controls: one painted into a list or tree cell, the symbol folders and the symbols of
// a folder's list file, and a field that shows one symbol with its name.
#pragma once

#include <QColor>
#include <functional>
#include <memory>

#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxLibraryLists.h"

class QPainter;

namespace trevix {

// A symbol in a cell of a list or tree, in pixels: characters at x = left on the baseline at three
// quarters of the height (a first combining mark on a dotted circle), clipped to the cell; a
// picture at (left, top), no higher than the cell, over the background.
void paintCell(const TobjSym& symbol, QPainter& painter, int left, int top, int width, int height,
               const QColor& background);

class TselSymDirTree : public TsingleFileDirTree {
    Q_OBJECT

public:
    using TsingleFileDirTree::TsingleFileDirTree;
};

// The symbols of a symbol list file; an item's data is its index in symbols().
class TselSymLV : public TsingleFileLV {
    Q_OBJECT

public:
    explicit TselSymLV(QWidget* parent = nullptr);
    const TvxSymList& symbols() const { return symbols_; }
    // The name of the entry that matches the symbol best among those with the same glyph: 3 for
    // the same symbol and colour, 2 for the same symbol, 1 otherwise; the first of equal scores.
    // Empty when none has the same glyph.
    std::string bestMatchName(const TobjSym& symbol) const;
    // A click on the selected entry, or Enter on it.
    std::function<void(const TobjSym&)> onSymbolPicked;

    void drawItem(Titem* item, QPainter& painter, const QRect& rect) override;

protected:
    bool fillFromFile(const std::string& path) override;

private:
    const TobjSym* symbolOf(const Titem* item) const;
    TvxSymList symbols_;
};

class TvxNamedSymField : public TvxCustomControl {
    Q_OBJECT

public:
    explicit TvxNamedSymField(QWidget* parent = nullptr);
    const TobjSym& symbol() const { return *symbol_; }
    // A copy of the symbol; repaints.
    void setSymbol(const TobjSym& symbol);
    void setSymbolName(const std::string& name);
    std::function<void(TvxNamedSymField*)> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TobjSym> symbol_;
};

}  // namespace trevix
