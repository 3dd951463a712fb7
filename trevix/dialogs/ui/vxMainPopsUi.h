// The object popup menus on screen: a popup of the class the object's kind chooses, shown through
// the UI kit's popup once the object keeps it, whose chosen item reaches the object as its
// popup-command signal after the menu has closed.
#pragma once

#include <QPointer>
#include <memory>

#include "trevix/dialogs/vxMainPops.h"
#include "trevix/uikit/ui/vxPop.h"

class QWidget;

namespace trevix {

class TmainPop : public TvxObjPop {
public:
    TmainPop(const TmainPopClass& cls, TSL& signal, TObject* object);
    ~TmainPop() override;

    const TmainPopClass& popClass() const { return *cls_; }
    void setPopClass(const TmainPopClass& cls) { cls_ = &cls; }
    // Shows the menu when control gets back to the event loop (the object keeps the popup first);
    // nothing shows when the popup is gone by then.
    void showLater(QWidget* control, int x, int y);
    // Shows the menu and returns when it has closed; the chosen item then runs. False when the
    // menu was dismissed without a command.
    bool showNow(QWidget* control, int x, int y);

protected:
    void doCommand(TvxMenuItem* item) override;

private:
    const TmainPopClass* cls_;
    TSL& signal_;
    TObject* object_;
    std::unique_ptr<QObject> guard_;  // cancels a pending showing with the popup
};

// Installs the object menus into the doc views and the object kinds' UI hooks.
void installMainPops();

}  // namespace trevix
