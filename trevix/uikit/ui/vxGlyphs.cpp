#include "trevix/uikit/ui/vxGlyphs.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {

namespace {

void* hiresLibrary = nullptr;
bool moduleKnown = false;

}  // namespace

void initGlyphModule(double pixelsPerInch, const QString& libraryFile) {
    releaseGlyphModule();
    const QFileInfo file(libraryFile);
    if (wantHiresGlyphs(pixelsPerInch, file.isFile())) {
        // The file that was checked is the one loaded, not another of that name on the search path.
        hiresLibrary = dlopen(file.absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    }
    moduleKnown = true;
}

void releaseGlyphModule() {
    if (hiresLibrary) dlclose(hiresLibrary);
    hiresLibrary = nullptr;
    moduleKnown = false;
}

bool glyphModuleKnown() { return moduleKnown; }

bool usingHiresGlyphs() { return hiresLibrary != nullptr; }

QImage loadGlyph(int id) {
    if (!moduleKnown) return {};
    const QString base = hiresLibrary ? QStringLiteral(":/hiresglyphs/") : QStringLiteral(":/glyphs/");
    QImage img(base + QString::number(id) + QStringLiteral(".bmp"));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB888);
}

QImage maskedGlyph(const QImage& glyph) {
    if (glyph.isNull()) return glyph;
    QImage masked = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, glyph.height() - 1) & 0xffffff;
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((row[x] & 0xffffff) == key) row[x] = 0;
    }
    return masked;
}

}  // namespace trevix
