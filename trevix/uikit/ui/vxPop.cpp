#include "trevix/uikit/ui/vxPop.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <cmath>

#include "trevix/canvas/vxSignal.h"
#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {

namespace {

const char* const itemProperty = "vxMenuItem";

QString toQ(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QColor glowOf(Tcolor32 argb) { return toQColor(lightenColor(argbToColor(argb), 30)); }

// Measures and paints the items of one popup's menus.
class TpopStyle : public QProxyStyle {
public:
    explicit TpopStyle(TvxPop& pop) : QProxyStyle(QApplication::style()->name()), pop_(pop) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !mi) return QProxyStyle::sizeFromContents(type, option, size, widget);
        TvxMenuItem item;
        const qsizetype tab = mi->text.indexOf(QLatin1Char('\t'));
        const QString caption = tab < 0 ? mi->text : mi->text.left(tab);
        item.caption = mi->menuItemType == QStyleOptionMenuItem::Separator ? "-" : caption.toStdString();
        item.shortcutText = tab < 0 ? std::string() : mi->text.mid(tab + 1).toStdString();
        item.checkMark = mi->checked;
        const QFontMetrics fm(mi->font);
        const int capW = fm.horizontalAdvance(toQ(stripAccelerators(item.caption)));
        const int keyW = fm.horizontalAdvance(toQ(item.shortcutText));
        const TmenuItemSize s = measureMenuItem(item, pop_.imageWidth, pop_.minWidthFactor, fm.height(), capW, keyW);
        // The window system widens every item a menu measures itself by the room of a check
        // mark; without that room a long caption and its glow would reach the menu's right edge.
        return {s.width + QProxyStyle::pixelMetric(PM_IndicatorWidth, option, widget), s.height};
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && mi && menu) {
            if (TvxMenuItem* item = TvxPop::itemOf(menu->actionAt(mi->rect.center()))) {
                painter->save();
                painter->setFont(mi->font);
                pop_.paintItem(*painter, *item, mi->rect, (mi->state & State_Selected) && item->enabled);
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin) return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    TvxPop& pop_;
};

}  // namespace

QColor toQColor(TColor c) {
    const TColor rgb = resolveColor(c);
    return QColor(lclRed(rgb), lclGreen(rgb), lclBlue(rgb));
}

TvxPop::TvxPop() = default;
TvxPop::~TvxPop() = default;

TvxMenuItem* TvxPop::itemOf(const QAction* action) {
    return action ? static_cast<TvxMenuItem*>(action->property(itemProperty).value<void*>()) : nullptr;
}

void TvxPop::fillMenu(QMenu* menu, TvxMenuItem& parent) {
    for (auto& child : parent.items) {
        TvxMenuItem* item = child.get();
        QAction* action = nullptr;
        if (item->isSeparator()) {
            action = menu->addSeparator();
        } else if (!item->items.empty()) {
            QMenu* sub = menu->addMenu(toQ(item->caption));
            sub->setStyle(menu->style());
            sub->setSeparatorsCollapsible(false);
            fillMenu(sub, *item);
            action = sub->menuAction();
        } else {
            action = menu->addAction(toQ(item->caption));
            if (!item->shortcutText.empty()) action->setText(toQ(item->caption + "\t" + item->shortcutText));
            QObject::connect(action, &QAction::triggered, menu, [this, item] { clickItem(item); });
        }
        action->setProperty(itemProperty, QVariant::fromValue(static_cast<void*>(item)));
        action->setEnabled(item->enabled);
        if (item->checkMark) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

QMenu* TvxPop::buildMenu() {
    qmenu_.reset();
    if (!menu()) return nullptr;
    qmenu_ = std::make_unique<QMenu>();
    auto* style = new TpopStyle(*this);
    style->setParent(qmenu_.get());
    qmenu_->setStyle(style);
    qmenu_->setSeparatorsCollapsible(false);
    fillMenu(qmenu_.get(), *menu());
    return qmenu_.get();
}

void TvxPop::popUp(QWidget* control, int x, int y) {
    if (!menu() || !control) return;
    QMenu* m = buildMenu();
    beginShowing();
    m->exec(control->mapToGlobal(QPoint(x, y)));
    endShowing();
}

void TvxPop::drawItemBack(QPainter& painter, TvxMenuItem& item) {
    const TRect& r = item.itemRect;
    const QColor back = item.selected ? QColor::fromRgba(themeLightBlue) : toQColor(item.backColor);
    painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), back);
}

void TvxPop::paintItem(QPainter& painter, TvxMenuItem& item, const QRect& rect, bool selected) {
    const int left = rect.left(), top = rect.top(), right = rect.right() + 1, bottom = rect.bottom() + 1;
    item.itemRect = {left, top, right, bottom};
    item.selected = selected;
    drawItemBack(painter, item);
    const QPalette pal = QApplication::palette();
    const QFontMetrics fm(painter.font());
    const int h = bottom - top;
    if (item.isSeparator()) {
        const int y = (top + bottom) / 2 - 1;
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(left, y, right, y);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(left, y + 1, right, y + 1);
    } else {
        const int x = imageWidth > 0 ? left + imageWidth + 5 : left + 5;
        if (!item.caption.empty()) {
            item.textTop = (h - fm.height()) / 2 + top - 1;
            const QRect textRect(QPoint(x, item.textTop), QPoint(right - 1, bottom - 1));
            const QString caption = toQ(item.caption);
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
            if (selected || item.backColor == argbToColor(themeLightGreen)) {
                painter.setPen(selected ? glowOf(themeLightBlue) : glowOf(themeLightGreen));
                for (int dx : {1, 2, -1, -2})
                    for (int dy : {1, 2, -1, -2}) painter.drawText(textRect.translated(dx, dy), flags, caption);
            }
            painter.setPen(item.enabled ? QColor(Qt::black) : pal.color(QPalette::Disabled, QPalette::Text));
            painter.drawText(textRect, flags, caption);
        }
        if (item.checkMark) {
            const int q = h / 4;
            const int x0 = x + fm.horizontalAdvance(toQ(stripAccelerators(item.caption))) + 3;
            const int y0 = top + int(std::lround(h / 2.5));
            painter.save();
            painter.setPen(QPen(QColor(0, 0x80, 0), 2));
            const QPoint tick[3] = {{x0, y0}, {x0 + q, y0 + q}, {x0 + 3 * q, y0 - q}};
            painter.drawPolyline(tick, 3);
            painter.restore();
        }
    }
    if (!item.shortcutText.empty()) {
        const QString key = toQ(item.shortcutText);
        painter.drawText(right - fm.horizontalAdvance(key) - 7, item.textTop + fm.ascent(), key);
    }
    if (selected) {
        painter.setPen(QColor::fromRgba(themeRoyalBlue));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    }
}

}  // namespace trevix

namespace trevix {

void T2objPop::doCommand(TvxMenuItem* item) {
    signal_.reset();
    signal_.setPoint(signalX(), signalY());
    signal_.kind = kindMenuCommand;
    signal_.subKind = item->tag;
    signal_.setTarget(object_);
    signal_.send();
}

}  // namespace trevix
