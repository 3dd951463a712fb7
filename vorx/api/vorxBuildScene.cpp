#include "vorx/api/vorxBuildScene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "vorx/api/view/qorCameras.h"
#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/view/qorSceneManager.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/base/qorFloatMode.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

// ---- the scenes the module owns ----------------------------------------------------------------

// Made on first use, freed by builtScenesFinalize.
std::vector<std::unique_ptr<TqorScene>>* builtScenesList = nullptr;

std::vector<std::unique_ptr<TqorScene>>& builtScenes() {
    if (!builtScenesList) builtScenesList = new std::vector<std::unique_ptr<TqorScene>>();
    return *builtScenesList;
}

// Frees the scene when it is one of the built scenes; false for anything else.
bool freeBuiltScene(TqorTransform* item) {
    if (!builtScenesList) return false;
    auto& scenes = *builtScenesList;
    auto it = std::find_if(scenes.begin(), scenes.end(), [item](const auto& s) { return s.get() == item; });
    if (it == scenes.end()) return false;
    std::unique_ptr<TqorScene> scene = std::move(*it);
    scenes.erase(it);
    scene.reset();
    return true;
}

// ---- demonstration content ---------------------------------------------------------------------

TShapeNode* addShape(TAbstractGroupingNode* parent, TAbstractGeometryNode* geometry) {
    auto* shape = new TShapeNode("", "");
    shape->fdGeometry->setValue(geometry);
    parent->addChild(shape);
    return shape;
}

void setWireframe(TShapeNode* shape) { shape->fdShading->setEnumValue(TSFShading::shWireframe); }

TBoxNode* unitBox(const std::string& name) {
    auto* box = new TBoxNode(name, "");
    box->fdSize->setValue({1, 1, 1});
    return box;
}

TSphereNode* sphereOfRadius2() {
    auto* sphere = new TSphereNode("", "");
    sphere->fdRadius->setValue(2.0f);
    return sphere;
}

// The twelve edges of the cube of edge 1 about the origin: corners 0 .. 3 go round one face, 4 .. 7
// round the opposite face in the same order, so corner i + 4 faces corner i.
TIndexedLineSetNode* cubeEdges() {
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems({{-0.5f, -0.5f, -0.5f},
                              {0.5f, -0.5f, -0.5f},
                              {0.5f, 0.5f, -0.5f},
                              {-0.5f, 0.5f, -0.5f},
                              {-0.5f, -0.5f, 0.5f},
                              {0.5f, -0.5f, 0.5f},
                              {0.5f, 0.5f, 0.5f},
                              {-0.5f, 0.5f, 0.5f}});
    auto* lines = new TIndexedLineSetNode("", "");
    lines->fdCoord->setValue(coord);
    lines->fdCoordIndex->setItems({0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4, -1, 0, 4, -1, 1, 5, -1, 2, 6, -1, 3, 7, -1});
    return lines;
}

TIndexedFaceSetNode* sharedFaceSet() {
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}});
    auto* faces = new TIndexedFaceSetNode("mySharedFaceSet", "");
    faces->fdSolid->setValue(false);
    faces->fdCoord->setValue(coord);
    faces->fdCoordIndex->setItems({0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4});
    return faces;
}

// ---- the plot ----------------------------------------------------------------------------------

template <class List>
std::unique_ptr<List> copyOfList(const std::unique_ptr<List>& list) {
    if (!list) return nullptr;
    auto copy = std::make_unique<List>();
    if constexpr (requires(List& l) { l.assign(l); })
        copy->assign(*list);
    else
        copy->addArray(std::span(list->list(), size_t(list->count())));
    return copy;
}

// A reference of its own for a drawing node, with copies of the lists: the configuration keeps
// the one it has, so building it again never hands one reference to two nodes.
std::unique_ptr<tvorxGeomRef> copyOfRef(const tvorxGeomRef& ref) {
    if (auto* curve = dynamic_cast<const tdim3CurveRef*>(&ref))
        return std::make_unique<tdim3CurveRef>(curve->rec, copyOfList(curve->counts), copyOfList(curve->points));
    if (auto* surf = dynamic_cast<const tuvSurfRef*>(&ref))
        return std::make_unique<tuvSurfRef>(surf->rec, copyOfList(surf->indices), copyOfList(surf->points),
                                            copyOfList(surf->texCoords), copyOfList(surf->normals));
    return nullptr;
}

// The records are packed: their boxes may sit at any address, so they are copied bytewise.
TBox3DDouble recordBox(const void* bbox) {
    TBox3DDouble box;
    std::memcpy(&box, bbox, sizeof box);
    return box;
}

TBox3DDouble refBox(const tvorxGeomRef& ref) {
    if (auto* curve = dynamic_cast<const tdim3CurveRef*>(&ref)) return recordBox(curve->rec.bbox);
    if (auto* surf = dynamic_cast<const tuvSurfRef*>(&ref)) return recordBox(surf->rec.bbox);
    return emptyBox3DDouble();
}

// The curves and surfaces, then the model box "refBox0" they map into.
void addPlotContent(TAbstractGroupingNode* root, tvorxSceneCfg& cfg) {
    TBox3DDouble box = cfg.bboxAuto ? emptyBox3DDouble() : cfg.bbox;
    for (tvorxGeomRef* ref : cfg.geomRefs) {
        std::unique_ptr<tvorxGeomRef> own = copyOfRef(*ref);
        if (!own) continue;
        tvorxGeomRef* drawn = own.get();
        root->addChild(createMathShape(std::move(own), vorxApi().hideCurveInside));
        ref->node = drawn->node;
        if (cfg.bboxAuto) box3DDoubleInclude(box, refBox(*ref));
    }
    if (box3DDoubleIsEmpty(box)) box = TBox3DDouble{{{-10, -10, -10}, {10, 10, 10}}};
    tbboxNode* modelBox = tbboxNode::create("refBox0");
    root->addChild(modelBox);
    modelBox->setBox(box, cfg.colors);
}

// ---- the scene's graph -------------------------------------------------------------------------

constexpr TVector4Single zUpRotation{1, 0, 0, std::numbers::pi_v<float> / 2};

TX3DNode* buildRoot(tvorxSceneCfg& cfg) {
    if (cfg.sceneType == vorxSceneModelFile) return loadModel(cfg.fileName, false);

    auto* root = new TX3DFileRootNode("", "");
    try {
        auto* viewpoint = new TViewpointNode(cfg.zUp ? "viewZUp" : "", "");
        if (cfg.zUp) {
            viewpoint->fdOrientation->setValue(zUpRotation);
            viewpoint->fdPosition->setValue({0, -4, 0});
        }
        root->addChild(viewpoint);

        auto* background = new TBackgroundNode("", "");
        background->fdSkyColor->setItems({{1, 1, 1}});
        if (cfg.zUp) {
            auto* turn = new TTransformNode("", "");
            turn->fdRotation->setValue(zUpRotation);
            turn->addChild(background);
            root->addChild(turn);
        } else {
            root->addChild(background);
        }

        if (cfg.sceneType == vorxScenePlot)
            addPlotContent(root, cfg);
        else
            addDemonstrationContent(root, cfg.sceneType);
    } catch (...) {
        delete root;
        throw;
    }
    return root;
}

}  // namespace

void addDemonstrationContent(TAbstractGroupingNode* root, int32_t sceneType) {
    switch (sceneType) {
        case 0: {
            TShapeNode* shape = addShape(root, unitBox(""));
            setWireframe(shape);
            setUnlitColor(shape, {0, 0, 0});
            break;
        }
        case 1: {
            TShapeNode* shape = addShape(root, cubeEdges());
            setUnlitColor(shape, {0.5f, 0.5f, 0});
            auto* lineProperties = new TLinePropertiesNode("", "");
            lineProperties->fdLinetype->setValue(1);
            lineProperties->fdLinewidthScaleFactor->setValue(2.0f);
            lineProperties->fdApplied->setValue(true);
            shape->appearance()->fdLineProperties->setValue(lineProperties);
            break;
        }
        case 2: {
            TBoxNode* box = unitBox("myBox");
            box->fdSolid->setValue(false);
            applyLook(addShape(root, box), defaultLook(0, false));
            break;
        }
        case 3: {
            TShapeNode* shape = addShape(root, sphereOfRadius2());
            setWireframe(shape);
            setUnlitColor(shape, {0, 0, 0});
            break;
        }
        case 4: {
            TSphereNode* sphere = sphereOfRadius2();
            sphere->fdSolid->setValue(false);
            setDefaultMaterial(addShape(root, sphere), 1);
            break;
        }
        case 5: {
            TIndexedFaceSetNode* faces = sharedFaceSet();
            applyLook(addShape(root, faces), defaultLook(0, false));
            auto* moved = new TTransformNode("", "");
            moved->fdTranslation->setValue({2, 0, 0});
            root->addChild(moved);
            TShapeNode* second = addShape(moved, faces);
            applyLook(second, defaultLook(0, false));
            static_cast<TMaterialNode*>(second->material())->fdDiffuseColor->setValue({1, 1, 0});
            break;
        }
        case 6: {
            auto* text = new TTextNode("", "");
            text->fdString->setItems({"TextLine1", "TextLine2"});
            setUnlitColor(addShape(root, text), {0.5f, 0.5f, 0});
            break;
        }
        default:
            break;
    }
}

TqorScene* buildScene(tvorxSceneCfg& cfg) {
    std::unique_ptr<TX3DNode> root(buildRoot(cfg));
    auto scene = std::make_unique<TqorScene>();
    scene->load(root.release(), true, false);
    scene->setSpatial(spatialRendering);
    scene->setProcessEvents(true);
    builtScenes().push_back(std::move(scene));
    return builtScenes().back().get();
}

void AddScene(TqorSceneManager& sm, tvorxSceneCfg& cfg) {
    TFloatModeGuard guard;
    TqorScene* scene = buildScene(cfg);
    sm.Items()->addChild(scene);
    sm.SetPrimaryScene(scene);
    sm.NavigationMode((scene->spatial() & spatialDynamicCollisions) ? 2 : 0);
    TX3DNode* root = scene->rootNode();
    if (root && root->findNode(nodeClassOf<TAbstractViewpointNode>(), "viewZUp", true))
        sm.ExamineCameraOf(true)->setGravityUp({0, 0, 1});
    ApplyView(sm, cfg.view);
}

void SetScene(TqorSceneManager& sm, tvorxSceneCfg* cfg) {
    sm.SetPrimaryScene(nullptr);
    TqorSceneManagerWorld* items = sm.Items();
    while (items->childCount() > 0) {
        TqorTransform* item = items->child(items->childCount() - 1);
        items->removeChild(item);
        freeBuiltScene(item);  // items the module did not build belong to whoever added them
    }
    if (cfg) AddScene(sm, *cfg);
}

tabstractMathGeomNode* DrawerNode(TqorSceneManager& sm, int32_t id) {
    TqorScene* scene = sm.PrimaryScene();
    return scene ? TgetMathNodeHelper(id).search(scene->rootNode()) : nullptr;
}

TX3DNode* savableGraph(TX3DNode* root) {
    if (!root) return nullptr;
    // The copy takes each drawing node's geometry in place of a copy of the node.
    TX3DNodeDeepCopyState state;
    std::vector<TX3DNode*> drawn;
    root->enumerateNodes(
        [&](TX3DNode* node) {
            auto* math = dynamic_cast<tabstractMathGeomNode*>(node);
            if (!math || state.originals().indexOf(node) >= 0) return;
            TTraverseState* traverseState = nullptr;
            TX3DNode* geometry = math->createProxy(traverseState, false);
            if (!geometry) return;
            state.add(math, geometry);
            drawn.push_back(geometry);
        },
        false);
    TX3DNode* copy = nullptr;
    try {
        copy = root->deepCopyCore(state);
    } catch (...) {
        for (TX3DNode* geometry : drawn) geometry->freeIfUnused();
        throw;
    }
    // Geometry of nodes the copy did not reach (none in practice) goes now.
    for (TX3DNode* geometry : drawn) geometry->freeIfUnused();
    return copy;
}

int32_t builtSceneCount() { return builtScenesList ? int32_t(builtScenesList->size()) : 0; }

void builtScenesFinalize() {
    if (!builtScenesList) return;
    // Last built, first freed.
    while (!builtScenesList->empty()) builtScenesList->pop_back();
    delete builtScenesList;
    builtScenesList = nullptr;
}

}  // namespace vorx
