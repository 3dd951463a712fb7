#include "vorx/scene/gl/qorLightsRenderer.h"

#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

TLightsRenderer::TLightsRenderer(TLightRenderEvent event) : lightRenderEvent(std::move(event)) {}

void TLightsRenderer::render(const TLightInstancesList& baseLights, const TLightInstancesList* shapeLights,
                             TShader& shader) {
    const TGLFeatures* features = activeGLFeatures();
    const int32_t maxLights = features ? features->maxLights : 8;
    if (maxLights <= 0) return;
    int32_t count = 0;
    auto visit = [&](const TLightInstancesList& list) {
        for (int32_t i = 0; i < list.count() && count < maxLights; ++i) {
            const TLightInstance& light = *list.ptr(i);
            auto* node = dynamic_cast<TAbstractLightNode*>(light.node);
            bool enabled = node && node->fdOn->value();
            if (lightRenderEvent) lightRenderEvent(light, enabled);
            if (!enabled) continue;
            shader.enableLight(count, light);
            ++count;
        }
    };
    visit(baseLights);
    if (shapeLights) visit(*shapeLights);
}

}  // namespace vorx
