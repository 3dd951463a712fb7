// A tool-bar button that shows a symbol (characters of a font, or a picture) and opens the
// symbol dialog to pick another.
#pragma once

#include <memory>

#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

class TobjSym;

class TvxSymBtn : public TvxButton {
    Q_OBJECT

public:
    explicit TvxSymBtn(QWidget* parent = nullptr);
    ~TvxSymBtn() override;

    const TobjSym& symbol() const { return *symbol_; }
    // A copy of the symbol; nothing for none. Repaints.
    void setSymbol(const TobjSym* symbol);
    void getSymbol(TobjSym& target) const;
    // The symbol dialog offers "No symbol" (the default).
    bool noSymbolAllowed = true;
    // The symbol dialog with a copy of the symbol; OK takes its choice.
    void pickWithDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshFace();
    std::unique_ptr<TobjSym> symbol_;
};

}  // namespace trevix
