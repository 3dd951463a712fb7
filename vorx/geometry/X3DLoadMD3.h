// The MD3 reader: a binary model of surfaces whose vertices are stored once per frame. Every frame
// becomes a root node; the frames, 1/30 s apart, are baked into one animated scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/geometry/x3dNodeInterpolator.h"

namespace vorx {

class EInvalidMD3 : public Exception {
public:
    using Exception::Exception;
};

struct TMd3Triangle {
    int32_t index[3];
};

struct TMd3Vertex {
    int16_t position[3];  // in 1/64 units
    uint16_t normal;      // packed, not used
};

class TMd3Surface {
public:
    std::string name;
    std::vector<TMd3Vertex> vertexes;  // all frames, frame after frame
    TVector2SingleList texCoords;
    std::vector<TMd3Triangle> triangles;
    int32_t framesCount = 0;
    int32_t frameVertexCount = 0;

    // Reads the surface at the stream's position and leaves the stream at its end.
    void read(TStream& stream);
};

class TMd3Model {
public:
    // Finds the texture beside the file and reads the model.
    explicit TMd3Model(const std::string& url);
    TMd3Model(TStream& stream, std::string textureUrl);

    std::string name;
    std::vector<std::unique_ptr<TMd3Surface>> surfaces;
    int32_t framesCount = 0;
    std::string textureUrl;  // relative to the model's folder; empty when none was found

private:
    void read(TStream& stream);
};

// The texture of the model at url: through its "<name>_default.skin" file, else "<name>.jpg".
std::string md3TextureUrl(const std::string& url);
// One animation of every frame of the model; the caller owns the list and its key nodes.
std::unique_ptr<TniAnimationList> loadMD3Animations(const std::string& url);
TX3DFileRootNode* loadMD3Frame(const TMd3Model& model, int32_t frameIndex, const std::string& baseUrl);
// The model baked into one animated scene.
TX3DFileRootNode* loadMD3(const std::string& url);

}  // namespace vorx
