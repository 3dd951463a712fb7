// Classic X3D text loaded into a scene core: a rebuild, then field changes chosen by the input's
// first bytes, time steps, pointer moves and collision queries. The program's exceptions are fine;
// nothing may crash, leak or touch freed nodes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/X3DFieldsSingle.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dReadClassic.h"

using namespace vorx;

namespace {

// Gives a field a value from two bytes and tells the scene, as an event or a program would.
void changeField(TX3DField* field, uint8_t a, uint8_t b) {
    const float f = float(int8_t(a)) / 16;
    if (auto* v = dynamic_cast<TSFVec3f*>(field))
        v->send(vector3(f, float(int8_t(b)) / 16, f));
    else if (auto* i = dynamic_cast<TSFInt32*>(field))
        i->send(int32_t(int8_t(b)));
    else if (auto* x = dynamic_cast<TSFFloat*>(field))
        x->send(f);
    else if (auto* flag = dynamic_cast<TSFBool*>(field))
        flag->send((b & 1) != 0);
    else if (auto* r = dynamic_cast<TSFRotation*>(field))
        r->send(TVector4Single{{0, 1, 0, f}});
    else if (!dynamic_cast<TSFNode*>(field) && !dynamic_cast<TMFNode*>(field))
        field->changed();
}

void run(const uint8_t* control, size_t controlSize, const uint8_t* text, size_t textSize) {
    TMemoryStream stream;
    stream.writeBuffer(text, int64_t(textSize));
    stream.setPosition(0);
    TX3DNode* root = nullptr;
    try {
        root = readX3DClassic(stream, "file:///fuzz/");
    } catch (const Exception&) {
        return;
    }
    if (!root) return;
    TqorSceneCore scene;
    try {
        scene.load(root, true, false);
        scene.setSpatial(control[0] & 0x0F);
        scene.setProcessEvents((control[0] & 0x10) != 0);
        for (size_t i = 1; i + 2 < controlSize; i += 3) {
            std::vector<TX3DNode*> nodes;
            if (scene.rootNode()) scene.rootNode()->enumerateNodes([&](TX3DNode* n) { nodes.push_back(n); }, false);
            if (nodes.empty()) break;
            TX3DNode* node = nodes[control[i] % nodes.size()];
            if (node->fieldsCount() > 0)
                changeField(node->field(control[i + 1] % node->fieldsCount()), control[i + 1], control[i + 2]);
            scene.advanceTime(double(control[i + 2] % 4) / 4);
        }
        scene.boundingBox();
        scene.trianglesCount(false);
        scene.visibleShapeCount();
        TVector4Single light;
        scene.shadowCastingLight(light);
        std::unique_ptr<TRayCollision> hit = scene.rayCollision(vector3(0, 0, 10), vector3(0, 0, -1), {});
        if (hit) {
            const TRayHitEntry pick = hit->first();
            scene.pointerMove(&pick, hit->distance);
            scene.pointerActivate(true, false, hit->distance);
            scene.pointerActivate(false, (control[0] & 0x20) != 0, hit->distance);
        }
        scene.sphereCollision(vector3(0, 0, 0), 1, {});
        scene.segmentCollision(vector3(-5, 0, 0), vector3(5, 0, 0), {}, true);
        TVector3Single moved;
        scene.moveCollision(vector3(0, 0, 5), vector3(0, 0, -5), moved, true, 0.5f, emptyBox3D, emptyBox3D, {});
        float height;
        const T3DTriangle* ground;
        scene.heightCollision(vector3(0, 5, 0), vector3(0, 1, 0), {}, height, ground);
        scene.rebuildAll();
        scene.setProcessEvents(false);
    } catch (const Exception&) {
        // Refused input; the scene still frees what it holds.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    installGeometryNodes();
    // The first byte counts the control bytes that follow; the rest is the text.
    if (size < 2) return 0;
    const size_t controlSize = std::min<size_t>(1 + data[0] % 32, size - 1);
    run(data + 1, controlSize, data + 1 + controlSize, size - 1 - controlSize);
    return 0;
}
