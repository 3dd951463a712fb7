// Drawing helpers of the UI kit's widgets: 3D frames, the product logo and the angled font.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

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

}  // namespace trevix
