// The program's cursors as Qt cursors, by number: the toolkit's standard shapes and cursors made
// from picture files with their hot spots.
#pragma once

#include "trevix/core/vxAppFrame.h"

#include <QCursor>

#include <map>
#include <string>

namespace trevix {

class TvxQtCursors {
public:
    // Every shape exists in Qt.
    bool setStandard(int32_t number, TcursorShape shape);
    // False when the picture cannot be read.
    bool loadFile(int32_t number, const std::string& path, int32_t hotX, int32_t hotY);
    bool has(int32_t number) const { return cursors_.count(number) != 0; }
    // The cursor of a number; the arrow for a number nobody loaded.
    QCursor cursor(int32_t number) const;

private:
    std::map<int32_t, QCursor> cursors_;
};

}  // namespace trevix
