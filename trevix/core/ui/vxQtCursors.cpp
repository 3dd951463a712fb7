#include "trevix/core/ui/vxQtCursors.h"

#include <QPixmap>

namespace trevix {

namespace {

Qt::CursorShape qtShape(TcursorShape shape) {
    switch (shape) {
        case TcursorShape::arrow: return Qt::ArrowCursor;
        case TcursorShape::handPoint: return Qt::PointingHandCursor;
        case TcursorShape::cross: return Qt::CrossCursor;
        case TcursorShape::iBeam: return Qt::IBeamCursor;
        case TcursorShape::sizeAll: return Qt::SizeAllCursor;
        case TcursorShape::sizeNS: return Qt::SizeVerCursor;
        case TcursorShape::sizeWE: return Qt::SizeHorCursor;
        case TcursorShape::sizeNWSE: return Qt::SizeFDiagCursor;
        case TcursorShape::sizeNESW: return Qt::SizeBDiagCursor;
        case TcursorShape::wait: return Qt::WaitCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

bool TvxQtCursors::setStandard(int32_t number, TcursorShape shape) {
    cursors_[number] = QCursor(qtShape(shape));
    return true;
}

bool TvxQtCursors::loadFile(int32_t number, const std::string& path, int32_t hotX, int32_t hotY) {
    QPixmap picture;
    if (!picture.load(QString::fromStdString(path))) return false;
    cursors_[number] = QCursor(picture, hotX, hotY);
    return true;
}

QCursor TvxQtCursors::cursor(int32_t number) const {
    auto it = cursors_.find(number);
    return it == cursors_.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

}  // namespace trevix
