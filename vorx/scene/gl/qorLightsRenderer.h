// Chooses the lights that reach a shape, within the GL's light limit, and hands them to the
// shader in order.
#pragma once

#include <functional>

#include "vorx/base/qorExceptions.h"

namespace vorx {

class TShader;
class TLightInstancesList;
struct TLightInstance;

// Receives a light about to be used and may switch it off.
using TLightRenderEvent = std::function<void(const TLightInstance& light, bool& enabled)>;

class TLightsRenderer : public TObject {
public:
    explicit TLightsRenderer(TLightRenderEvent lightRenderEvent = {});

    // The base lights, then the shape's (may be null), each enabled one as the next number,
    // until the GL's maxLights is reached.
    void render(const TLightInstancesList& baseLights, const TLightInstancesList* shapeLights, TShader& shader);

    TLightRenderEvent lightRenderEvent;
};

}  // namespace vorx
