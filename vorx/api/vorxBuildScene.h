// Turning a scene configuration into a scene, and the scene operations of a scene manager that
// the exports call: add a scene built from a configuration, replace every scene by one, and find
// the drawing node of a curve or surface.
#pragma once

#include <cstdint>

namespace vorx {

class TAbstractGroupingNode;
class TX3DNode;
class TqorScene;
class TqorSceneManager;
class tabstractMathGeomNode;
class tvorxSceneCfg;

// The scene types with content of their own besides the demonstration scenes 0 .. 6.
inline constexpr int32_t vorxScenePlot = 7;
inline constexpr int32_t vorxSceneModelFile = 1000;

// The fixed content of demonstration scene type 0 .. 6 under root; nothing for other types.
void addDemonstrationContent(TAbstractGroupingNode* root, int32_t sceneType);

// A new scene of the configuration, owned by the module until SetScene or the module's unload
// frees it. Type 1000 is the model file of fileName (its loader's exceptions pass on); every
// other type gets a viewpoint, a white background and its content.
//
// The drawing nodes get copies of the configuration's curves and surfaces, so a configuration may
// be built more than once; each reference's node is then the one built last.
TqorScene* buildScene(tvorxSceneCfg& cfg);

// A scene built from cfg joins the manager's items and becomes its main scene, with the
// configuration's view.
void AddScene(TqorSceneManager& sm, tvorxSceneCfg& cfg);
// Every item of the manager is removed (those built here freed), last first; then AddScene when
// cfg is given.
void SetScene(TqorSceneManager& sm, tvorxSceneCfg* cfg);
// The first curve or surface node of the main scene whose reference has the id; nullptr if none.
tabstractMathGeomNode* DrawerNode(TqorSceneManager& sm, int32_t id);

// A copy of the graph to write to a file, owned by the caller: each curve and surface node is
// replaced by the geometry it draws, so the file holds the plot's data and any X3D reader shows it.
TX3DNode* savableGraph(TX3DNode* root);

// The scenes built so far that are still alive (for the tests).
int32_t builtSceneCount();
// Frees the scenes still alive, as when the module unloads.
void builtScenesFinalize();

}  // namespace vorx
