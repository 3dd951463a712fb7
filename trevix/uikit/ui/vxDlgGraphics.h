// Drawing helpers of the UI kit's widgets: 3D frames, the product logo and the angled font.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <memory>

class QPainter;
class QWidget;

namespace trevix {

// Rings from the outside in, 1 pixel each; cut corners leave 2 pixels off each corner, showing
// cornerColor when it is valid. An invalid colour draws nothing on its side.
void drawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight,
               const QColor& corner, int rings, bool cutCorners);
// Five coloured blocks and, when there is room, the product name.
void drawLogo(QPainter& painter, const QRect& rect);
// Whether drawLogo writes the name in a rectangle of that width.
bool logoHasName(int width);
// Like font, drawn at angle degrees (anticlockwise) by the painter's rotation; antialiased.
QFont createAngledFont(const QFont& font, double angle, double& rotation);

// Holds an object for a control and frees it together with the control.
class TownerComp : public QObject {
    Q_OBJECT

public:
    TownerComp(QWidget& control, std::shared_ptr<void> object);
    void* object() const { return object_.get(); }

private:
    std::shared_ptr<void> object_;
};

template <class T>
T* attachOwnerComp(QWidget& control, std::unique_ptr<T> object) {
    T* raw = object.get();
    new TownerComp(control, std::shared_ptr<void>(std::move(object)));
    return raw;
}

// Width and height of the text in the font; 0, 0 for an empty text.
QSize textExtentOfFont(const QString& text, const QFont& font);
int fontLineHeight(const QFont& font);
// The control sized to the text in the font plus 3 pixels each way; a combo box keeps a height
// that already fits.
void fitControlToText(QWidget& control, const QFont& font, const QString& text);
// Stops the control's repainting, or lets it repaint again and repaints it at once.
void lockRedraw(QWidget& control, bool lock);

}  // namespace trevix
