// The property dialogs of the shapes, knots and rulers belong to the dialogs subsystem, which
// installs them here. Each caller opens the history step "<caption>/Visual Properties" first.
#pragma once

#include <functional>
#include <string>

namespace trevix {

class T2obj;

struct TshapeDialogs {
    std::function<void(T2obj&)> curve;
    std::function<void(T2obj&)> fillGroup;
    std::function<void(T2obj&)> rect;
    std::function<void(T2obj&)> star;
    std::function<void(T2obj&)> arc;
    std::function<void(T2obj&)> knot;
    std::function<void(T2obj&)> lineKnot;
    std::function<void(T2obj&)> ruler;
};

TshapeDialogs& shapeDialogs();

// The visual-properties command: refused on a read-only doc; else mode 174, the history step,
// the dialog when one is installed, then the object changed.
void showShapePropsDlg(T2obj& obj, const std::string& caption, const std::function<void(T2obj&)>& dialog);

}  // namespace trevix
