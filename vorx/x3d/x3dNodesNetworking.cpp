#include "vorx/x3d/x3dNodesNetworking.h"

#include <algorithm>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

namespace {

// Inline files nest at most this deep; an Inline deeper down, or one whose file is already being
// loaded by an Inline above it (a file that inlines itself, directly or through others, under
// any spelling of its URL), stays empty with a warning instead of recursing without end.
constexpr size_t maxInlineNesting = 32;
thread_local std::vector<std::string> inlinesLoading;

class TInlineLoadingGuard : private TNonCopyable {
public:
    explicit TInlineLoadingGuard(std::string url) { inlinesLoading.push_back(std::move(url)); }
    ~TInlineLoadingGuard() { inlinesLoading.pop_back(); }
};

// The viewpoint of that name among the active nodes below root.
TX3DNode* findViewpoint(TX3DNode* root, const std::string& name) {
    return root->findNode(nodeClassOf<TAbstractViewpointNode>(), name, true);
}

}  // namespace

// ---- Anchor --------------------------------------------------------------------------------------

TAnchorNode::TAnchorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      fdParameter(addFieldWith(new TMFString(this, true, "parameter", {}))),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}))) {}

bool TAnchorNode::loadAnchor(TX3DNode*& newRoot, TX3DNode*& newViewpoint, TX3DNode* currentRoot) {
    newRoot = nullptr;
    newViewpoint = nullptr;
    for (int32_t i = 0; i < fdUrl->count(); ++i) {
        const std::string entry = fdUrl->items()[i];
        std::string urlPart = entry, viewpointName;
        uriSplitFragment(urlPart, viewpointName);
        if (!urlPart.empty()) {
            const std::string url = pathFromBaseUrl(urlPart);
            TX3DNode* root = nullptr;
            try {
                root = loadModel(url, false, true);
            } catch (const std::exception& e) {
                writelnWarningFormat("X3d", "ELoad for %s: %s", {url, e.what()});
                continue;
            }
            if (!root) {
                const std::string document = pathFromBaseUrl(entry);
                if (openDocument(document)) return true;
                writelnWarningFormat("X3d", "EOpen for %s", {document});
                continue;
            }
            newRoot = root;
            if (!viewpointName.empty()) {
                newViewpoint = findViewpoint(root, viewpointName);
                if (!newViewpoint) writelnWarningFormat("X3d", "Anchor: Viewpoint %s missing", {viewpointName});
            }
            return true;
        }
        if (viewpointName.empty()) return true;
        if (currentRoot) newViewpoint = findViewpoint(currentRoot, viewpointName);
        if (newViewpoint) return true;
        writelnWarningFormat("X3d", "Anchor: Viewpoint %s missing", {viewpointName});
    }
    return false;
}

// ---- Inline --------------------------------------------------------------------------------------

TInlineNode::TInlineNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingBaseNode(name, baseUrl),
      fdLoad(addFieldWith(new TSFBool(this, true, "load", true))),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}))),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = false;
    fdLoad->addNotification(eventReceive<&TInlineNode::loadChanged>(this));
    fdUrl->addNotification(eventReceive<&TInlineNode::urlChanged>(this));
}

void TInlineNode::loadInlined(bool forceReload, TX3DNodeNames* exportedNamesOut, float lengthScale) {
    if (loaded_) {
        if (!forceReload) return;
        unloadInlined();
    }
    if (!fdLoad->value()) return;

    // The Inlines of one load that name the same file share what it loaded, as nodes used twice
    // through USE do: a file is read once however many Inlines reach it.
    TX3DLoadScope load;
    TX3DNode* root = nullptr;
    for (int32_t i = 0; i < fdUrl->count() && !root; ++i) {
        if (fdUrl->items()[i].empty()) continue;
        const std::string url = pathFromBaseUrl(fdUrl->items()[i]);
        const std::string file = canonicalFileKey(url);
        const std::string key = file + "\n" + std::to_string(lengthScale);
        if (TX3DNode* shared = load.session().inlineRoot(key)) {
            root = shared;
            break;
        }
        if (std::find(inlinesLoading.begin(), inlinesLoading.end(), file) != inlinesLoading.end()) {
            writelnWarningFormat("X3d", "Inline %s: loading already above; left empty", {uriDisplay(url)});
            break;
        }
        if (inlinesLoading.size() >= maxInlineNesting) {
            writelnWarningFormat("X3d", "Inline %s: nested deeper than %d; left empty",
                                 {uriDisplay(url), int32_t(maxInlineNesting)});
            break;
        }
        const TInlineLoadingGuard guard(file);
        try {
            root = loadModel(url, false, false);
        } catch (const EX3DExpansionError&) {
            throw;  // the whole load goes beyond its bounds, not this Inline alone
        } catch (const std::exception& e) {
            writelnWarningFormat("X3d", "%s on loading %s from %s: %s",
                                 {exceptionClassName(e), "inline file", uriDisplay(url), e.what()});
        }
        if (auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root)) {
            fileRoot->saveAsRoot = false;
            if (lengthScale != 1) fileRoot->scale /= lengthScale;
        }
        if (root) load.session().addInlineRoot(key, root);
    }
    if (root) {
        if (auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root))
            if (exportedNamesOut && fileRoot->exportedNames) exportedNamesOut->bindAll(*fileRoot->exportedNames);
        vrml1ChildAdd(root);
        inlined_ = root;
        afterLoadInlined();
    }
    loaded_ = true;
}

void TInlineNode::replaceInlinedRoot(TX3DNode* node) {
    if (!inlined_) return;
    vrml1ChildReplace(0, node);
    inlined_ = node;
    rootReplaced_ = true;
}

void TInlineNode::unloadInlined() {
    vrml1ChildrenRemoveAll();
    inlined_ = nullptr;
    rootReplaced_ = false;
    loaded_ = false;
}

void TInlineNode::setLoadedFromChild() {
    loaded_ = true;
    if (vrml1ChildrenCount() > 0) {
        if (!dynamic_cast<TX3DFileRootNode*>(vrml1Child(0))) throw EConvertError("Invalid type cast");
        inlined_ = vrml1Child(0);
    }
}

void TInlineNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractGroupingBaseNode::beforeTraverse(stateStack);
    try {
        loadInlined(false);
    } catch (...) {
        TAbstractGroupingBaseNode::afterTraverse(stateStack);
        throw;
    }
    ++stateStack.top().insideInline;
}

void TInlineNode::afterTraverse(TTraverseStateStack& stateStack) {
    --stateStack.top().insideInline;
    TAbstractGroupingBaseNode::afterTraverse(stateStack);
}

void TInlineNode::afterParse(TX3DReader& reader) {
    // The names the file exports become importable under this node's DEF name.
    auto exported = std::make_unique<TX3DNodeNames>(true);
    loadInlined(false, exported.get(), float(reader.lengthConversionFactor));
    auto* names = dynamic_cast<TX3DReaderNames*>(&reader);
    if (names && !name.empty() && exported->count() > 0) names->importableNames.bind(name, std::move(exported));
}

TX3DNode* TInlineNode::deepCopyCore(TX3DNodeDeepCopyState& state) {
    auto* copy = static_cast<TInlineNode*>(TAbstractGroupingBaseNode::deepCopyCore(state));
    copy->loaded_ = loaded_;
    copy->inlined_ = nullptr;
    copy->rootReplaced_ = rootReplaced_;
    if (copy->vrml1ChildrenCount() > 0) {
        if (!rootReplaced_ && !dynamic_cast<TX3DFileRootNode*>(copy->vrml1Child(0)))
            throw EConvertError("Invalid type cast");
        copy->inlined_ = copy->vrml1Child(0);
    }
    return copy;
}

void TInlineNode::loadChanged(TX3DEvent*, TX3DField* value, const TX3DTime&) {
    if (scene) scene->beforeNodesFree();
    if (static_cast<TSFBool*>(value)->value())
        loadInlined(false);
    else
        unloadInlined();
    if (scene) scene->changedAll();
}

void TInlineNode::urlChanged(TX3DEvent*, TX3DField*, const TX3DTime&) {
    if (!fdLoad->value()) return;
    if (scene) scene->beforeNodesFree();
    unloadInlined();
    loadInlined(false);
    if (scene) scene->changedAll();
}

TInlineLoadControlNode::TInlineLoadControlNode(const std::string& name, const std::string& baseUrl)
    : TInlineNode(name, baseUrl), eventChildren(addEventWith(new TMFNodeEvent(this, "children", false))) {}

void TInlineLoadControlNode::afterLoadInlined() {
    if (!scene || !eventChildren->sendNeeded()) return;
    TMFNode value(nullptr, false, "children");
    value.add(inlined());
    eventChildren->sendFromScene(&value);
}

// ---- LoadSensor ----------------------------------------------------------------------------------

TLoadSensorNode::TLoadSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNetworkSensorNode(name, baseUrl),
      fdTimeOut(addFieldWith(new TSFTime(this, true, "timeOut", 0))),
      fdWatchList(addFieldWith(new TMFNode(this, true, "watchList", interfaceIdOf<IX3DUrlObject>()))),
      eventIsLoaded(addEventWith(new TSFBoolEvent(this, "isLoaded", false))),
      eventLoadTime(addEventWith(new TSFTimeEvent(this, "loadTime", false))),
      eventProgress(addEventWith(new TSFFloatEvent(this, "progress", false))) {}

void registerNetworkingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TAnchorNode>(), nodeClassOf<TInlineNode>(),
                             nodeClassOf<TInlineLoadControlNode>(), nodeClassOf<TLoadSensorNode>()});
}

}  // namespace vorx
