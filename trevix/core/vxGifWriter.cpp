#include "trevix/core/vxGifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

constexpr int32_t treeDepth = 8;

// An octree of the colours seen: every level splits on one more bit of red, green and blue.
// When it holds more leaves than the palette may have, the deepest node whose children are all
// leaves takes their colours over.
class Toctree {
public:
    explicit Toctree(int32_t maxLeaves) : maxLeaves_(maxLeaves) {
        reducible_.fill(-1);
        newNode(0);
    }

    void add(Tcolor32 c) {
        int32_t at = 0;
        for (int32_t level = 0; !nodes_[size_t(at)].leaf; ++level) {
            const int32_t i = childIndex(c, level);
            int32_t next = nodes_[size_t(at)].child[size_t(i)];
            if (next < 0) {
                next = newNode(level + 1);
                nodes_[size_t(at)].child[size_t(i)] = next;
            }
            at = next;
        }
        Tnode& n = nodes_[size_t(at)];
        n.red += (c >> 16) & 0xFF;
        n.green += (c >> 8) & 0xFF;
        n.blue += c & 0xFF;
        ++n.count;
        while (leaves_ > maxLeaves_ && reduce()) {}
    }

    // The leaves' mean colours, each leaf remembering its index.
    void palette(std::vector<Tcolor32>& colors) {
        colors.clear();
        for (Tnode& n : nodes_) {
            if (!n.leaf || n.count == 0) continue;
            n.index = int32_t(colors.size());
            const auto mean = [&](uint64_t sum) { return uint32_t((sum + n.count / 2) / n.count); };
            colors.push_back(0xFF000000 | mean(n.red) << 16 | mean(n.green) << 8 | mean(n.blue));
        }
    }

    // The palette index of the leaf on the colour's path, -1 when the path leaves the tree.
    int32_t find(Tcolor32 c) const {
        int32_t at = 0;
        for (int32_t level = 0; !nodes_[size_t(at)].leaf; ++level) {
            at = nodes_[size_t(at)].child[size_t(childIndex(c, level))];
            if (at < 0) return -1;
        }
        return nodes_[size_t(at)].count > 0 ? nodes_[size_t(at)].index : -1;
    }

private:
    struct Tnode {
        std::array<int32_t, 8> child;
        uint64_t red = 0, green = 0, blue = 0, count = 0;
        bool leaf = false;
        int32_t nextReducible = -1;
        int32_t index = -1;
    };

    static int32_t childIndex(Tcolor32 c, int32_t level) {
        const int32_t shift = 7 - level;
        return int32_t((((c >> 16) >> shift) & 1) << 2 | (((c >> 8) >> shift) & 1) << 1 | ((c >> shift) & 1));
    }

    int32_t newNode(int32_t level) {
        Tnode n;
        n.child.fill(-1);
        const auto id = int32_t(nodes_.size());
        if (level >= treeDepth) {
            n.leaf = true;
            ++leaves_;
        } else {
            n.nextReducible = reducible_[size_t(level)];
            reducible_[size_t(level)] = id;
        }
        nodes_.push_back(n);
        return id;
    }

    bool reduce() {
        int32_t level = treeDepth - 1;
        while (level >= 0 && reducible_[size_t(level)] < 0) --level;
        if (level < 0) return false;
        const int32_t id = reducible_[size_t(level)];
        Tnode& n = nodes_[size_t(id)];
        reducible_[size_t(level)] = n.nextReducible;
        int32_t merged = 0;
        for (int32_t& c : n.child) {
            if (c < 0) continue;
            const Tnode& k = nodes_[size_t(c)];
            n.red += k.red;
            n.green += k.green;
            n.blue += k.blue;
            n.count += k.count;
            nodes_[size_t(c)].count = 0;
            nodes_[size_t(c)].leaf = false;
            c = -1;
            ++merged;
        }
        n.leaf = true;
        leaves_ -= merged - 1;
        return true;
    }

    std::vector<Tnode> nodes_;
    std::array<int32_t, treeDepth> reducible_{};
    int32_t leaves_ = 0;
    int32_t maxLeaves_;
};

int32_t clampByte(int32_t v) { return std::clamp(v, 0, 255); }

int gifOut(GifFileType* gif, const GifByteType* data, int n) {
    auto* stream = static_cast<TStream*>(gif->UserData);
    try {
        return stream->write(data, n) == n ? n : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool putLoopExtension(GifFileType* gif, int32_t loopCount) {
    static const char netscape[] = "NETSCAPE2.0";
    const auto count = uint32_t(std::clamp(loopCount, 0, 0xFFFF));
    const GifByteType block[3] = {1, GifByteType(count & 0xFF), GifByteType(count >> 8)};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK && EGifPutExtensionBlock(gif, 3, block) == GIF_OK &&
        EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putFrame(GifFileType* gif, const TgifFrame& frame, bool animated, bool transparent) {
    std::vector<Tcolor32> palette;
    std::vector<uint8_t> indexes;
    TvxGifWriter::quantize(frame.pixels, frame.width, frame.height, 256, transparent, palette, indexes);
    if (animated || transparent) {
        GraphicsControlBlock control{};
        control.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = std::max(0, frame.delay);
        control.TransparentColor = transparent ? int(palette.size()) - 1 : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t n = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), extension) != GIF_OK) return false;
    }
    // A colour table has a power of two of entries.
    const int bits = std::max(1, GifBitSize(int(palette.size())));
    std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colors[i] = GifColorType{GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
    if (!map) return false;
    const bool described = EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!described) return false;
    for (int32_t y = 0; y < frame.height; ++y)
        if (EGifPutLine(gif, indexes.data() + size_t(y) * size_t(frame.width), frame.width) != GIF_OK) return false;
    return true;
}

}  // namespace

void TvxGifWriter::quantize(const Tcolor32* pixels, int32_t width, int32_t height, int32_t maxColors, bool transparent,
                            std::vector<Tcolor32>& palette, std::vector<uint8_t>& indexes) {
    const size_t count = size_t(width) * size_t(height);
    const auto clear = [&](Tcolor32 c) { return transparent && (c >> 24) < 128; };
    Toctree tree(std::max(1, maxColors - (transparent ? 1 : 0)));
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        if (!clear(pixels[i])) {
            tree.add(pixels[i]);
            any = true;
        }
    if (!any) tree.add(0xFF000000);
    tree.palette(palette);
    const auto transparentIndex = uint8_t(palette.size());
    if (transparent) palette.push_back(0xFF000000);
    const size_t opaqueColors = palette.size() - (transparent ? 1 : 0);

    // Colours that dithering moved off the tree's paths take the nearest palette colour.
    std::unordered_map<Tcolor32, uint8_t> nearest;
    const auto indexOf = [&](Tcolor32 c) -> uint8_t {
        if (const int32_t i = tree.find(c); i >= 0) return uint8_t(i);
        if (auto it = nearest.find(c); it != nearest.end()) return it->second;
        int32_t best = 0;
        int64_t bestDistance = INT64_MAX;
        for (size_t i = 0; i < opaqueColors; ++i) {
            const int32_t dr = int32_t((c >> 16) & 0xFF) - int32_t((palette[i] >> 16) & 0xFF);
            const int32_t dg = int32_t((c >> 8) & 0xFF) - int32_t((palette[i] >> 8) & 0xFF);
            const int32_t db = int32_t(c & 0xFF) - int32_t(palette[i] & 0xFF);
            const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int32_t(i);
            }
        }
        nearest.emplace(c, uint8_t(best));
        return uint8_t(best);
    };

    // Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 below left, 5/16 below and 1/16
    // below right; errors are kept in sixteenths, one slot of margin on both sides.
    indexes.assign(count, 0);
    const size_t rowSlots = size_t(width) + 2;
    std::vector<std::array<int32_t, 3>> here(rowSlots), below(rowSlots);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(below.begin(), below.end(), std::array<int32_t, 3>{0, 0, 0});
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const Tcolor32 c = pixels[at];
            if (clear(c)) {
                indexes[at] = transparentIndex;
                continue;
            }
            const std::array<int32_t, 3>& e = here[size_t(x) + 1];
            const int32_t r = clampByte(int32_t((c >> 16) & 0xFF) + e[0] / 16);
            const int32_t g = clampByte(int32_t((c >> 8) & 0xFF) + e[1] / 16);
            const int32_t b = clampByte(int32_t(c & 0xFF) + e[2] / 16);
            const uint8_t i = indexOf(0xFF000000 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
            indexes[at] = i;
            const Tcolor32 p = palette[i];
            const std::array<int32_t, 3> err{r - int32_t((p >> 16) & 0xFF), g - int32_t((p >> 8) & 0xFF),
                                             b - int32_t(p & 0xFF)};
            for (size_t k = 0; k < 3; ++k) {
                here[size_t(x) + 2][k] += err[k] * 7;
                below[size_t(x)][k] += err[k] * 3;
                below[size_t(x) + 1][k] += err[k] * 5;
                below[size_t(x) + 2][k] += err[k];
            }
        }
        std::swap(here, below);
    }
}

bool TvxGifWriter::write(const std::vector<TgifFrame>& frames, int32_t loopCount, bool transparent, TStream& stream) {
    if (frames.empty()) return false;
    int32_t screenWidth = 0, screenHeight = 0;
    for (const TgifFrame& f : frames) {
        if (!f.pixels || f.width <= 0 || f.height <= 0 || f.width > 0xFFFF || f.height > 0xFFFF) return false;
        screenWidth = std::max(screenWidth, f.width);
        screenHeight = std::max(screenHeight, f.height);
    }
    int error = 0;
    GifFileType* gif = EGifOpen(&stream, gifOut, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    const bool animated = frames.size() > 1 || loopCount >= 0;
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, nullptr) == GIF_OK;
    if (ok && loopCount >= 0) ok = putLoopExtension(gif, loopCount);
    for (size_t i = 0; ok && i < frames.size(); ++i) ok = putFrame(gif, frames[i], animated, transparent);
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok;
}

}  // namespace trevix
