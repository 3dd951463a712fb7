#include "trevix/views/controls/ui/vxPreFocsLV.h"

#include <QImage>
#include <QPainter>

#include "trevix/model/vxUpLinks.h"

namespace trevix {

TpreFocsLvUser::TpreFocsLvUser(TpreFocsLv& control) : control(control) { control.user.reset(this); }

TpreFocsLv::TpreFocsLv(QWidget* parent) : TvxLV(parent) {
    showAltText = true;
    new TpreFocsLvUser1(*this);
}

TpreFocsLv::~TpreFocsLv() {
    // The links are the dialog's; the items only point at them.
    clearItems();
    user.reset();
}

QString TpreFocsLv::itemAltText(const Titem* item) const { return user ? user->displayText(item) : QString(); }

void TpreFocsLv::drawItem(Titem* item, QPainter& painter, const QRect& rect) {
    if (user) user->drawItem(item, painter, rect);
}

TpreFocsLvUser1::TpreFocsLvUser1(TpreFocsLv& list) : TpreFocsLvUser(list) { list.setReadOnly(true); }

QString TpreFocsLvUser1::displayText(const TvxLV::Titem* item) {
    const TupLink* link = control.itemLink(item);
    if (!link) return control.itemText(item);
    if (!link->label.empty()) return QString::fromStdU16String(link->label);
    return QStringLiteral("<") + QString::fromStdString(link->docId) + QStringLiteral(">");
}

void TpreFocsLvUser1::drawItem(TvxLV::Titem* item, QPainter& painter, const QRect& rect) {
    if (rect.isEmpty()) return;
    QImage row(rect.size(), QImage::Format_RGB888);
    QPainter p(&row);
    p.setFont(control.font());
    QColor back(Qt::white), ink(Qt::black);
    if (item && item->isSelected()) {
        if (control.hasFocus())
            back = QColor(0, 0, 0x80), ink = Qt::white;
        else
            back = QColor(0xdc, 0xdc, 0xdc);
    }
    p.fillRect(row.rect(), back);
    p.setPen(ink);
    // The title centred; one too wide for the row starts at its left.
    const QString text = displayText(item);
    const int w = p.fontMetrics().horizontalAdvance(text);
    const int x = w / 2 < row.width() / 2 ? row.width() / 2 - w / 2 : 1;
    p.drawText(QRect(x, 1, std::max(row.width() - x, 0), row.height() - 1), Qt::AlignLeft | Qt::AlignTop, text);
    const TupLink* link = control.itemLink(item);
    if (link && link->isTop())
        p.drawText(QRect(row.width() - rect.height(), 1, rect.height(), row.height() - 1),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(link->rank));
    p.end();
    painter.drawImage(rect.topLeft(), row);
}

}  // namespace trevix
