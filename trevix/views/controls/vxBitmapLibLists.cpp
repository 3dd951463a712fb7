#include "trevix/views/controls/vxBitmapLibLists.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The day of a file time as the list captions it.
std::string dayCaption(std::filesystem::file_time_type t) {
    const auto sys = std::chrono::file_clock::to_sys(t);
    const std::time_t secs = std::chrono::system_clock::to_time_t(sys);
    std::tm local{};
    localtime_r(&secs, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

}  // namespace

std::vector<std::string> hiddenNamesFromText(const std::string& text) {
    TStringList lines;
    lines.loadFromBytes(text.data(), int64_t(text.size()));
    std::vector<std::string> names;
    for (int32_t i = 0; i < lines.count(); ++i) names.push_back(lines[i]);
    return names;
}

std::vector<std::string> readHiddenNames(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    TStringList lines;
    try {
        lines.loadFromFile(path);
    } catch (const std::exception&) {
        return {};  // an unreadable list hides nothing
    }
    std::vector<std::string> names;
    for (int32_t i = 0; i < lines.count(); ++i) names.push_back(lines[i]);
    return names;
}

bool isHiddenName(const std::vector<std::string>& hidden, const std::string& name) {
    const std::string key = lowerAscii(name);
    return std::any_of(hidden.begin(), hidden.end(), [&](const std::string& h) { return lowerAscii(h) == key; });
}

std::vector<TbitmapLibRow> bitmapLibRows(Tdib32Files& cache, const std::string& hiddenFile) {
    const std::vector<std::string> hidden = readHiddenNames(hiddenFile);
    std::vector<TbitmapLibRow> rows;
    for (int32_t i = 0; i < cache.count(); ++i) {
        Tdib32File* bitmap = cache.item(i);
        if (!bitmap) continue;
        try {
            bitmap->makeOpaqueIfInvisible();
        } catch (const std::exception&) {
            // A damaged file keeps its row; it draws as an empty square.
        }
        if (isHiddenName(hidden, bitmap->baseName())) continue;
        TbitmapLibRow row;
        row.bitmap = bitmap;
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(bitmap->filePath(), ec);
        if (!ec) {
            row.writeTime = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
            row.caption = dayCaption(t);
        }
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TbitmapLibRow& a, const TbitmapLibRow& b) { return a.writeTime < b.writeTime; });
    return rows;
}

bool toggleCornerTransparency(Tdib32File& icon) {
    if (!icon.hasPixels() || icon.needsAlphaBlend()) return false;
    icon.setKeyTransparency(!icon.isKeyTransparent());
    return true;
}

bool replaceLibBitmap(Tdib32Files& cache, Tdib32File& target, Tdib32File* imported) {
    if (!imported || imported == &target || imported->name == target.name) return false;
    const std::string from = imported->filePath(), to = target.filePath();
    try {
        if (from.empty() || to.empty() || !copyFile(from, to)) return false;
    } catch (const std::exception&) {
        return false;
    }
    target.freePixels();
    target.markUnloaded();
    cache.deleteFile(imported->name);
    return true;
}

void deleteLibBitmaps(Tdib32Files& cache, const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames) cache.deleteFile(name);
}

int32_t bitmapExportFormat(const std::string& fileName, bool transparent) {
    const std::string ext = lowerAscii(std::filesystem::path(fileName).extension().string());
    if (ext == ".bmp" || ext == ".dib") return 3;
    if (ext == ".png") return transparent ? 6 : 4;
    if (ext == ".jpg" || ext == ".jpeg") return 7;
    if (ext == ".gif") return 8;
    return 0;
}

bool exportLibBitmap(Tdib32File& bitmap, const std::string& fileName, TpixWriterServices* writer) {
    if (!writer && vx) writer = vx->pixWriter.get();
    if (!writer || !bitmap.hasPixels()) return false;
    const int32_t format = bitmapExportFormat(fileName, bitmap.hasAlpha);
    if (format == 0) return false;
    // Written in memory first, so that a failed conversion leaves no broken file behind.
    TMemoryStream out;
    if (!writer->convertPictureFile(bitmap.filePath(), out, format)) return false;
    try {
        TFileStream file(fileName, fmCreate);
        file.writeBuffer(out.memory(), out.size());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace trevix
