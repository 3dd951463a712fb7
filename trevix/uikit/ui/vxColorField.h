// Colour fields: a plain rectangle filled with a colour, and a focusable field with a swatch and
// the colour's name (a dialog's current and previous colour).
#pragma once

#include <QBrush>
#include <functional>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxCustomControl.h"

namespace trevix {

class TvxColorField : public TvxCustomControl {
    Q_OBJECT

public:
    explicit TvxColorField(QWidget* parent = nullptr);
    const QBrush& brush() const { return brush_; }
    // Any change of the brush repaints the field.
    void setBrush(const QBrush& brush);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush brush_{Qt::white};
};

class TvxNamedColorField : public TvxCustomControl {
    Q_OBJECT

public:
    explicit TvxNamedColorField(QWidget* parent = nullptr);
    // An LCL colour; clNone: no colour.
    TColor colorValue() const { return colorValue_; }
    void setColorValue(TColor value);
    const QString& colorName() const { return colorName_; }
    void setColorName(const QString& name);
    std::function<void(TvxNamedColorField*)> onSelect;
    std::function<void(TvxNamedColorField*)> onUnselect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TColor colorValue_ = 0;
    QString colorName_;
};

}  // namespace trevix
