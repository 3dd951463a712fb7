// The widgets of one kind that a drag inside this program can start from. A drag names its
// source by this program's process id and a number; only a widget alive in this program answers
// to the number, so drag data from elsewhere (or from a widget gone since) never turns into a
// pointer.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMimeData>
#include <QString>
#include <set>
#include <utility>

namespace trevix {

template <class T>
class TdragSources {
public:
    explicit TdragSources(QString mimeType) : mimeType_(std::move(mimeType)) {}

    void add(const T* widget) { live_.insert(widget); }
    void remove(const T* widget) { live_.erase(widget); }

    // New drag data naming the widget.
    QMimeData* newDragData(const T* widget) const {
        auto* mime = new QMimeData;
        mime->setData(
            mimeType_,
            QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(widget)));
        return mime;
    }

    // The live widget the drag data names, or nullptr.
    T* sourceOf(const QMimeData* mime) const {
        if (!mime || !mime->hasFormat(mimeType_)) return nullptr;
        const QList<QByteArray> parts = mime->data(mimeType_).split(':');
        if (parts.size() != 2 || parts[0].toLongLong() != QCoreApplication::applicationPid()) return nullptr;
        bool ok = false;
        const auto* p = reinterpret_cast<const T*>(quintptr(parts[1].toULongLong(&ok)));
        return ok && live_.count(p) ? const_cast<T*>(p) : nullptr;
    }

private:
    QString mimeType_;
    std::set<const T*> live_;
};

}  // namespace trevix
