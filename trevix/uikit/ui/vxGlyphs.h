// The glyph module: bitmaps by id from the program's resources, or from the high-resolution
// resource library on dense screens. The library, a shared object of Qt resources, registers its
// bitmaps under ":/hiresglyphs/" when it is loaded.
#pragma once

#include <QImage>
#include <QString>

namespace trevix {

// Chooses the module once at start-up: the library at libraryFile (relative to the current
// folder) when pixelsPerInch is above 174 and the file exists and loads; else the program's own
// bitmaps. A missing or broken library falls back silently.
void initGlyphModule(double pixelsPerInch, const QString& libraryFile = QStringLiteral("libhiresglyphs.so"));
// Unloads the library when one was loaded.
void releaseGlyphModule();
bool glyphModuleKnown();
bool usingHiresGlyphs();
// The bitmap of that id as a 24-bit image; a null image when no module is known or the id is
// missing.
QImage loadGlyph(int id);
// The glyph as buttons and image lists show it: the pixels of its transparent colour (the colour
// of its bottom-left pixel) cleared to transparent.
QImage maskedGlyph(const QImage& glyph);

}  // namespace trevix
