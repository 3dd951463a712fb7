// The texture lists of the texture library: the base kind that loads, saves, draws and names the
// texture links of one link file through its behaviour part, and the selector kind of the texture
// picker. An item's data is its link, which the list owns.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "trevix/uikit/ui/vxLibFileLV.h"

class QPainter;

namespace trevix {

class Tdib32Data;
class TvxTexLink;
class TvxTexLinks;

// The bitmap's pixels as a picture, top row first; a bitmap without alpha comes out opaque.
// A null picture for a bitmap without pixels.
QImage dib32Image(Tdib32Data& dib);
// Draws the bitmap into the box over white: transparent pixels show white, partly transparent
// ones are blended over it.
void drawDib32(QPainter& p, Tdib32Data& dib, const QRect& box);

class TbaseTexLV : public TlibFileLV {
    Q_OBJECT

public:
    explicit TbaseTexLV(QWidget* parent = nullptr);
    TvxTexLink* itemLink(const Titem* item) const { return static_cast<TvxTexLink*>(getItemData(item)); }
};

class TbaseTexLvUser1 : public TentryLvUser1<TbaseTexLV, TvxTexLink, TvxTexLinks> {
public:
    explicit TbaseTexLvUser1(TbaseTexLV& control);

    std::string libraryRoot() override;
    void saveToFile() override;
    void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) override;
    QString displayText(const TvxLV::Titem* item) override;
};

class TselTexLvUser1 : public TentrySelectorLvUser1<TbaseTexLvUser1> {
public:
    using TentrySelectorLvUser1::TentrySelectorLvUser1;
};

class TselTexLV : public TbaseTexLV {
    Q_OBJECT

public:
    explicit TselTexLV(QWidget* parent = nullptr);
    TselTexLvUser1* selectorPart() const;
};

}  // namespace trevix
