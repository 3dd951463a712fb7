// Symbols in controls: one painted into a list or tree cell, and a field that shows one symbol
// with its name.
#pragma once

#include <QColor>
#include <functional>
#include <memory>

#include "trevix/figures/vxObjSym.h"
#include "trevix/uikit/ui/vxCustomControl.h"

class QPainter;

namespace trevix {

// A symbol in a cell of a list or tree, in pixels: characters at x = left on the baseline at three
// quarters of the height (a first combining mark on a dotted circle), clipped to the cell; a
// picture at (left, top), no higher than the cell, over the background.
void paintCell(const TobjSym& symbol, QPainter& painter, int left, int top, int width, int height,
               const QColor& background);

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
