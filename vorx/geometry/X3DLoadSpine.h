// The Spine skeletal-animation reader: a JSON skeleton with its text atlas becomes one Transform per
// bone, a Transform and a Switch per slot, one textured, unlit Shape per attachment, and one
// TimeSensor with interpolators and routes per animation.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

class TImageTextureNode;

// Every fault of a Spine document or atlas that stops reading.
class ESpineReadError : public Exception {
public:
    using Exception::Exception;
};

// Texture coordinates of a picture's corners: lower-left, lower-right, upper-right, upper-left.
using TSpineTexCoord = std::array<TVector2Single, 4>;
// The part of the untrimmed attachment rectangle a picture covers, as fractions: lower-left and
// upper-right corner.
using TSpineTexRect = std::array<TVector2Single, 2>;

// Answers which texture node shows a picture of a given name, and where in it.
class TSpineTextureLoader {
public:
    virtual ~TSpineTextureLoader() = default;
    // nullptr when the picture is unknown. The caller puts the node into a graph, which then
    // keeps it: the loader does not free a node it handed out.
    virtual TImageTextureNode* useNode(const std::string& name, TSpineTexCoord& texCoord, TSpineTexRect& texRect,
                                       bool& texRotated) = 0;
};

// Every picture is its own file "images/<name>.png" beside the document.
class TSpineSimpleTextureLoader : public TSpineTextureLoader {
public:
    explicit TSpineSimpleTextureLoader(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}
    // One node per name, made on the first request.
    TImageTextureNode* useNode(const std::string& name, TSpineTexCoord& texCoord, TSpineTexRect& texRect,
                               bool& texRotated) override;

private:
    std::string baseUrl_;
    std::map<std::string, TImageTextureNode*> nodes_;
};

struct TSpineAtlasRegion {
    std::string name;
    bool rotate = false;
    int32_t x = 0, y = 0, width = 0, height = 0, origWidth = 0, origHeight = 0, offsetX = 0, offsetY = 0;
    int32_t index = 0;
    TSpineTexCoord texCoord{};
    TSpineTexRect texRect{};
};

struct TSpineAtlasPage : TNonCopyable {
    TSpineAtlasPage() = default;
    // Frees the texture node when no attachment took it.
    ~TSpineAtlasPage();

    std::string name;  // the image file, relative to the document
    std::string format;
    std::string filter;  // "AVG_PIXEL" or "NEAREST_PIXEL"
    bool repeat = false;
    int32_t width = 0, height = 0;  // 0 when the page gives no size
    std::vector<std::unique_ptr<TSpineAtlasRegion>> regions;
    TImageTextureNode* node = nullptr;
    bool nodeUsed = false;
};

// The text atlas: pages (image files) holding named regions.
class TSpineAtlas : public TSpineTextureLoader {
public:
    std::vector<std::unique_ptr<TSpineAtlasPage>> pages;

    // Reads the atlas file; ESpineReadError on bad content.
    void parse(const std::string& atlasUrl);
    void parseText(std::string_view text);
    // A texture node per page and the texture coordinates of every region.
    void buildNodes(const std::string& baseUrl);
    TImageTextureNode* useNode(const std::string& name, TSpineTexCoord& texCoord, TSpineTexRect& texRect,
                               bool& texRotated) override;
};

// The atlas beside the document at url, or the simple loader when there is none.
std::unique_ptr<TSpineTextureLoader> createSpineTextureLoader(const std::string& url);
// The first existing of "<name>.atlas", "<name>_tex.atlas" and, for names ending in "-pro" or
// "-ess", the name without that ending and ".atlas"; atlasUrl is the last one tried.
bool findSpineAtlas(const std::string& url, std::string& atlasUrl);

// A new root owned by the caller. The URL's anchor ("#" or "%23") names the skin to show.
TX3DFileRootNode* loadSpine(const std::string& url);

}  // namespace vorx
