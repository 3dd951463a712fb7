#include "trevix/shapes/vxShapeDialogs.h"

#include "trevix/model/vx2obj.h"

namespace trevix {

TshapeDialogs& shapeDialogs() {
    static TshapeDialogs dialogs;
    return dialogs;
}

void showShapePropsDlg(T2obj& obj, const std::string& caption, const std::function<void(T2obj&)>& dialog) {
    if (obj.readOnly()) return obj.showNoteState();
    obj.setMode(modeDKest);
    obj.openUndoStep(caption + "/Visual Properties");
    if (dialog) dialog(obj);
    obj.changed();
    // The dialog's mode ends with the dialog: a shape left in it would keep every later press of
    // the canvas to itself.
    obj.backToIdleDisplay();
}

}  // namespace trevix
