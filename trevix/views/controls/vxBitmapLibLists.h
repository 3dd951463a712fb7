// The icon and texture library lists without the toolkit: which bitmaps they show and in what
// order, the names "hidden.txt" hides, the corner-colour switch of an icon and the export of a
// library bitmap into a picture file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

class TpixWriterServices;

class Tdib32File;
class Tdib32Files;

// The names of a "hidden.txt": one a line; a missing file hides nothing.
std::vector<std::string> hiddenNamesFromText(const std::string& text);
std::vector<std::string> readHiddenNames(const std::string& path);
// The bitmap's name (its file name without ".bmp") is listed, letter case ignored.
bool isHiddenName(const std::vector<std::string>& hidden, const std::string& name);

struct TbitmapLibRow {
    Tdib32File* bitmap = nullptr;  // the cache's
    int64_t writeTime = 0;  // the file's last write, in nanoseconds of the file clock
    std::string caption;  // the day of the last write, "yyyy-mm-dd"
};

// The rows of a library cache: the bitmaps that "hidden.txt" does not hide, oldest file first.
// A bitmap without any alpha is made opaque on the way (and saved); one that cannot be loaded
// keeps its row and draws as an empty square.
std::vector<TbitmapLibRow> bitmapLibRows(Tdib32Files& cache, const std::string& hiddenFile);

// Switches the transparency of the icon's left-bottom colour and saves it. False, with nothing
// changed, when the icon is already semi-transparent (the caller tells the user so).
bool toggleCornerTransparency(Tdib32File& icon);
inline constexpr const char* alreadySemiTransparent = "is already semi-transparent";

// Puts the content of a freshly imported bitmap into the target's file, reloads the target and
// takes the imported one out of the library again. False, with nothing changed, when there is
// nothing to copy or the import is the target itself (a file that already carried its name).
bool replaceLibBitmap(Tdib32Files& cache, Tdib32File& target, Tdib32File* imported);
// Deletes the files of the named bitmaps and drops them from the library.
void deleteLibBitmaps(Tdib32Files& cache, const std::vector<std::string>& fileNames);

// The raster format an export to the file name writes: BMP as 3, PNG as 6 (with its alpha) when
// the bitmap has transparent pixels, else 4; JPEG 7, GIF 8; 0 for an extension not written.
int32_t bitmapExportFormat(const std::string& fileName, bool transparent);
// Writes the bitmap's file into the picture file through the raster writer (the system object's
// when none is given); false when nothing was written.
bool exportLibBitmap(Tdib32File& bitmap, const std::string& fileName, TpixWriterServices* writer = nullptr);

}  // namespace trevix
