#include "vorx/geometry/x3dNodeInterpolator.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/x3d/X3DFields.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

void TniAnimation::freeKeyNodes() {
    for (int32_t i = 0; i < keyNodes.count(); ++i) delete keyNodes.items(i);
    keyNodes.clear();
}

void TniBakedAnimation::freeNodes() {
    std::set<TX3DNode*> freed;
    for (int32_t i = 0; i < nodes.count(); ++i)
        if (TX3DNode* n = nodes.items(i); freed.insert(n).second) delete n;
    nodes.clear();
}

namespace {

TX3DFileRootNode* niFileRoot(TX3DNode* node) {
    auto* root = dynamic_cast<TX3DFileRootNode*>(node);
    if (!root) throw Exception("Invalid type cast");
    return root;
}

bool niSameBaseUrl(const TX3DNode* a, const TX3DNode* b) { return a->pathFromBaseUrl("test") == b->pathFromBaseUrl("test"); }

}  // namespace

namespace {

// A node used in many places (USE) is compared, merged and interpolated once per pair: the
// graphs stay shared as they were, and a graph of repeated uses costs no more than its nodes.
using TniNodePair = std::pair<const TX3DNode*, const TX3DNode*>;

void niCheck(TX3DNode* a, TX3DNode* b, float epsilon, std::set<TniNodePair>& seen);
bool niMerge(TX3DNode* newer, TX3DNode* older, float epsilon, std::map<TniNodePair, bool>& merged);
TX3DNode* niLerp(TX3DNode* a, TX3DNode* b, float fraction, std::map<TniNodePair, TX3DNode*>& made);

}  // namespace

void checkNodesStructurallyEqual(TX3DNode* a, TX3DNode* b, float epsilon) {
    std::set<TniNodePair> seen;
    niCheck(a, b, epsilon, seen);
}

bool nodesMerge(TX3DNode* newer, TX3DNode* older, float epsilon) {
    std::map<TniNodePair, bool> merged;
    return niMerge(newer, older, epsilon, merged);
}

TX3DNode* nodesLerp(TX3DNode* a, TX3DNode* b, float fraction) {
    std::map<TniNodePair, TX3DNode*> made;
    return niLerp(a, b, fraction, made);
}

namespace {

void niCheck(TX3DNode* a, TX3DNode* b, float epsilon, std::set<TniNodePair>& seen) {
    if (!seen.insert({a, b}).second) return;
    if (a->nodeClass() != b->nodeClass())
        throw ENodesStructureDifferent(format("Classes: %s <> %s", {a->className(), b->className()}));
    auto* inlineA = dynamic_cast<TInlineNode*>(a);
    if (inlineA) {
        inlineA->loadInlined(false);
        static_cast<TInlineNode*>(b)->loadInlined(false);
    }
    if (a->name != b->name) throw ENodesStructureDifferent(format("Names: %s <> %s", {a->name.str(), b->name.str()}));
    if (!niSameBaseUrl(a, b)) throw ENodesStructureDifferent(format("BaseUrls: %s <> %s", {a->baseUrl.str(), b->baseUrl.str()}));
    if (a->vrml1ChildrenCount() != b->vrml1ChildrenCount())
        throw ENodesStructureDifferent(
            format("Children: %d <> %d", {a->vrml1ChildrenCount(), b->vrml1ChildrenCount()}));
    for (int32_t i = 0; i < a->vrml1ChildrenCount(); ++i)
        niCheck(a->vrml1Child(i), b->vrml1Child(i), epsilon, seen);
    if (a->fieldsCount() != b->fieldsCount())
        throw ENodesStructureDifferent(format("Fields: %d <> %d", {a->fieldsCount(), b->fieldsCount()}));
    for (int32_t i = 0; i < a->fieldsCount(); ++i) {
        TX3DField* fa = a->field(i);
        TX3DField* fb = b->field(i);
        if (std::string_view(fa->className()) != fb->className())
            throw ENodesStructureDifferent(
                format("Fieldtypes (at %d): %s <> %s", {i, fa->className(), fb->className()}));
        if (auto* sa = dynamic_cast<TSFNode*>(fa)) {
            auto* sb = static_cast<TSFNode*>(fb);
            if (sa->weakLink() && sb->weakLink()) continue;
            if (sa->value() && sb->value() && !sa->weakLink() && !sb->weakLink())
                niCheck(sa->value(), sb->value(), epsilon, seen);
            else if (sa->value() || sb->value())
                throw ENodesStructureDifferent(format("SFNodes %s: singleNull", {fa->name()}));
        } else if (auto* ma = dynamic_cast<TMFNode*>(fa)) {
            auto* mb = static_cast<TMFNode*>(fb);
            if (ma->count() != mb->count())
                throw ENodesStructureDifferent(
                    format("MFNodes %s: %d <> %d children", {fa->name(), ma->count(), mb->count()}));
            for (int32_t k = 0; k < ma->count(); ++k) niCheck(ma->item(k), mb->item(k), epsilon, seen);
        } else if (fa->canAssignLerp()) {
            if (auto* multi = dynamic_cast<TX3DMultField*>(fa)) {
                try {
                    multi->checkCountEqual(static_cast<TX3DMultField*>(fb));
                } catch (const EX3DMultFieldDifferentCount& e) {
                    throw ENodesStructureDifferent(e.message());
                }
            }
        } else if (!(inlineA && fa->name() == "url") && !fa->equals(fb)) {
            throw ENodesStructureDifferent(format("Fields %s (%s) unequal", {fa->name(), fa->className()}));
        }
    }
}

bool niMergeFields(TX3DNode* newer, TX3DNode* older, float epsilon, std::map<TniNodePair, bool>& merged);

bool niMerge(TX3DNode* newer, TX3DNode* older, float epsilon, std::map<TniNodePair, bool>& merged) {
    if (const auto found = merged.find({newer, older}); found != merged.end()) return found->second;
    // A pair met again while it is being merged counts as equal until its own answer is known.
    merged[{newer, older}] = true;
    const bool result = niMergeFields(newer, older, epsilon, merged);
    merged[{newer, older}] = result;
    return result;
}

bool niMergeFields(TX3DNode* newer, TX3DNode* older, float epsilon, std::map<TniNodePair, bool>& merged) {
    bool result = true;
    for (int32_t i = 0; i < newer->vrml1ChildrenCount(); ++i) {
        if (niMerge(newer->vrml1Child(i), older->vrml1Child(i), epsilon, merged)) {
            if (newer->vrml1Child(i) != older->vrml1Child(i)) newer->vrml1ChildReplace(i, older->vrml1Child(i));
        } else {
            result = false;
        }
    }
    if (!result) return false;
    for (int32_t i = 0; i < newer->fieldsCount(); ++i) {
        TX3DField* fn = newer->field(i);
        TX3DField* fo = older->field(i);
        if (auto* sn = dynamic_cast<TSFNode*>(fn)) {
            auto* so = static_cast<TSFNode*>(fo);
            if (!sn->value() || sn->weakLink() || so->weakLink()) continue;
            if (sn->value() == so->value()) continue;
            if (niMerge(sn->value(), so->value(), epsilon, merged))
                sn->setValue(so->value());
            else
                result = false;
        } else if (auto* mn = dynamic_cast<TMFNode*>(fn)) {
            auto* mo = static_cast<TMFNode*>(fo);
            for (int32_t k = 0; k < mn->count(); ++k) {
                if (mn->item(k) == mo->item(k)) continue;
                if (niMerge(mn->item(k), mo->item(k), epsilon, merged))
                    mn->replace(k, mo->item(k));
                else
                    result = false;
            }
        } else if (fn->canAssignLerp()) {
            if (!fn->equals(fo)) result = false;
        }
    }
    return result;
}

TX3DNode* niLerp(TX3DNode* a, TX3DNode* b, float fraction, std::map<TniNodePair, TX3DNode*>& made) {
    if (a == b) return a;
    if (const auto found = made.find({a, b}); found != made.end()) return found->second;
    std::unique_ptr<TX3DNode> result(a->nodeClass()->create(a->name, a->baseUrl));
    made[{a, b}] = result.get();
    if (auto* rootA = dynamic_cast<TX3DFileRootNode*>(a)) {
        auto* root = static_cast<TX3DFileRootNode*>(result.get());
        root->versionKnown = rootA->versionKnown;
        root->version = rootA->version;
        root->scale = rootA->scale;
        root->profile = rootA->profile;
        root->components.assign(rootA->components);
        root->meta.assign(rootA->meta);
    }
    for (int32_t i = 0; i < a->vrml1ChildrenCount(); ++i)
        result->vrml1ChildAdd(niLerp(a->vrml1Child(i), b->vrml1Child(i), fraction, made));
    for (int32_t i = 0; i < a->fieldsCount(); ++i) {
        TX3DField* fa = a->field(i);
        TX3DField* fb = b->field(i);
        TX3DField* f = result->field(i);
        if (auto* sa = dynamic_cast<TSFNode*>(fa)) {
            auto* sb = static_cast<TSFNode*>(fb);
            auto* s = static_cast<TSFNode*>(f);
            if (sa->weakLink() || sb->weakLink()) {
                s->setValue(sa->value());
            } else if (sa->value() && sb->value()) {
                s->setValue(niLerp(sa->value(), sb->value(), fraction, made));
            } else {
                s->setValue(nullptr);
            }
        } else if (auto* ma = dynamic_cast<TMFNode*>(fa)) {
            auto* mb = static_cast<TMFNode*>(fb);
            auto* m = static_cast<TMFNode*>(f);
            m->clearItems();
            for (int32_t k = 0; k < ma->count(); ++k) m->add(niLerp(ma->item(k), mb->item(k), fraction, made));
        } else if (fa->canAssignLerp()) {
            f->assignLerp(fraction, fa, fb);
        } else {
            f->assign(*fa);
        }
    }
    if (auto* inlineNode = dynamic_cast<TInlineNode*>(result.get()); inlineNode && inlineNode->vrml1ChildrenCount() > 0)
        inlineNode->setLoadedFromChild();
    return result.release();
}

}  // namespace

std::unique_ptr<TniBakedAnimation> TNodeInterpolator::bakeToSequence(const TGetKeyNode& getKeyNode,
                                                                     int32_t keyNodesCount, int32_t scenesPerTime,
                                                                     float epsilon) {
    auto result = std::make_unique<TniBakedAnimation>();
    if (keyNodesCount <= 0) return result;
    // Key nodes stay the caller's until the whole sequence is made: those merged away are freed
    // at the end, and a failure frees only the nodes made here.
    std::set<TX3DNode*> keys;
    std::vector<TX3DNode*> mergedAway;
    try {
        TX3DFileRootNode* node = nullptr;
        float time = 0;
        getKeyNode(0, node, time);
        keys.insert(node);
        result->nodes.add(node);
        result->timeBegin = time;
        int32_t lastIndex = 0;
        TX3DNode* lastNode = node;
        float lastTime = time;
        for (int32_t k = 1; k < keyNodesCount; ++k) {
            getKeyNode(k, node, time);
            keys.insert(node);
            bool structurallyEqual = true;
            try {
                checkNodesStructurallyEqual(lastNode, node, epsilon);
            } catch (const ENodesStructureDifferent& e) {
                if (isLogEnabled())
                    writelnLog("TNodeInterpolator", format("Nodes (%d, %d) too different", {k - 1, k}) + e.message());
                structurallyEqual = false;
            }
            const int32_t frames = std::max<int32_t>(1, int32_t(std::lround((time - lastTime) * scenesPerTime)));
            const int32_t last = lastIndex + frames;
            if (structurallyEqual && nodesMerge(node, lastNode, epsilon)) {
                mergedAway.push_back(node);
                for (int32_t j = lastIndex + 1; j <= last; ++j) result->nodes.add(lastNode);
            } else {
                for (int32_t j = lastIndex + 1; j < last; ++j)
                    result->nodes.add(structurallyEqual
                                          ? nodesLerp(lastNode, node, float(j - lastIndex) / float(last - lastIndex))
                                          : lastNode);
                result->nodes.add(node);
                lastNode = node;
            }
            lastTime = time;
            lastIndex = last;
        }
        result->timeEnd = time;
    } catch (...) {
        std::set<TX3DNode*> freed;
        for (int32_t i = 0; i < result->nodes.count(); ++i)
            if (TX3DNode* n = result->nodes.items(i); !keys.count(n) && freed.insert(n).second) delete n;
        result->nodes.clear();
        throw;
    }
    for (TX3DNode* n : mergedAway) delete n;
    return result;
}

TX3DFileRootNode* TNodeInterpolator::loadToX3D(TniAnimationList& animations) {
    TniBakedAnimationList baked;
    try {
        for (const auto& animation : animations) {
            TniAnimation& a = *animation;
            const TGetKeyNode getKeyNode = [&a](int32_t index, TX3DFileRootNode*& keyNode, float& time) {
                keyNode = niFileRoot(a.keyNodes.items(index));
                time = a.keyTimes.list()[index];
            };
            std::unique_ptr<TniBakedAnimation> b =
                bakeToSequence(getKeyNode, a.keyNodes.count(), a.scenesPerTime, a.equalityEpsilon);
            // The key nodes now belong to the baked frames (or were freed when merged away).
            a.keyNodes.clear();
            b->name = a.name;
            b->loop = a.loop;
            b->backwards = a.backwards;
            b->boundingBox = a.boundingBox;
            baked.push_back(std::move(b));
        }
        return loadToX3D(baked);
    } catch (...) {
        baked.freeNodes();
        throw;
    }
}

TX3DFileRootNode* TNodeInterpolator::loadToX3D(std::unique_ptr<TniAnimationList> animations) {
    try {
        return loadToX3D(*animations);
    } catch (...) {
        animations->freeKeyNodes();
        throw;
    }
}

namespace {

void niRoute(TX3DNode& owner, TX3DFieldOrEvent* source, TX3DFieldOrEvent* destination) {
    auto* route = new TX3DRoute();
    owner.addRoute(route);
    route->setSourceDirectly(source);
    route->setDestinationDirectly(destination);
}

}  // namespace

TX3DFileRootNode* TNodeInterpolator::loadToX3D(TniBakedAnimationList& baked) {
    std::string baseUrl;
    if (!baked.empty() && baked[0]->nodes.count() > 0) baseUrl = baked[0]->nodes.items(0)->baseUrl;
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", baseUrl));
    auto* chooseAnimation = new TSwitchNode("ChooseAnimation", baseUrl);
    std::unique_ptr<TSwitchNode> chooseOwner(chooseAnimation);
    // The frames pass into the scene as they are placed; a failure frees those not placed yet.
    std::set<TX3DNode*> placed;
    try {
        for (size_t i = 0; i < baked.size(); ++i) {
            TniBakedAnimation& b = *baked[i];
            const std::string n = toX3DName(b.name);
            const int32_t count = b.nodes.count();

            auto* group = new TGroupNode(n + "_Group", baseUrl);
            auto* collision = new TCollisionNode("", baseUrl);
            chooseAnimation->fdChildren->add(collision);
            collision->setProxyAndChild(group, b.boundingBox);

            auto* sequencer = new TIntegerSequencerNode(n + "_IntegerSequencer", baseUrl);
            group->fdChildren->add(sequencer);
            TSingleList& key = sequencer->fdKey->items();
            TLongIntList& keyValue = sequencer->fdKeyValue->items();
            if (!b.backwards) {
                for (int32_t k = 0; k < count; ++k) {
                    key.add(float(k) / float(count));
                    keyValue.add(k);
                }
            } else {
                for (int32_t k = 0; k < 2 * count; ++k) {
                    key.add(float(k) / float(2 * count));
                    keyValue.add(k < count ? k : 2 * count - 1 - k);
                }
            }

            auto* frames = new TSwitchNode(n + "_Switch_ChooseAnimationFrame", baseUrl);
            group->fdChildren->add(frames);
            for (int32_t k = 0; k < count; ++k) {
                TX3DFileRootNode* frameRoot = niFileRoot(b.nodes.items(k));
                placed.insert(frameRoot);
                if (frameRoot->versionKnown && frameRoot->version.major <= 1) {
                    TX3DNode* separator = createRegisteredNode("Separator", baseUrl, true);
                    if (separator) {
                        frames->fdChildren->add(separator);
                        separator->vrml1ChildAdd(frameRoot);
                        continue;
                    }
                }
                frames->fdChildren->add(frameRoot);
            }
            frames->fdWhichChoice->setValue(0);

            auto* timeSensor = new TTimeSensorNode(n, baseUrl);
            root->fdChildren->add(timeSensor);
            timeSensor->fdCycleInterval->setValue(b.backwards ? 2 * b.duration() : b.duration());
            timeSensor->fdLoop->setValue(b.loop);
            root->addExport(timeSensor);

            auto* filter = new TBooleanFilterNode(n + "_BooleanFilter", baseUrl);
            root->fdChildren->add(filter);
            auto* trigger = new TIntegerTriggerNode(n + "_IntegerTrigger", baseUrl);
            root->fdChildren->add(trigger);
            trigger->fdIntegerKey->setValue(int32_t(i));

            niRoute(*root, timeSensor->eventFraction_changed, sequencer->eventSet_fraction);
            niRoute(*root, sequencer->eventValue_changed, frames->fdWhichChoice);
            niRoute(*root, timeSensor->eventIsActive, filter->eventSet_boolean);
            niRoute(*root, filter->eventInputTrue, trigger->eventSet_boolean);
            niRoute(*root, trigger->eventTriggerValue, chooseAnimation->fdWhichChoice);
        }
    } catch (...) {
        chooseOwner.reset();
        root.reset();
        std::set<TX3DNode*> freed;
        for (auto& b : baked) {
            for (int32_t k = 0; k < b->nodes.count(); ++k)
                if (TX3DNode* node = b->nodes.items(k); !placed.count(node) && freed.insert(node).second) delete node;
            b->nodes.clear();
        }
        throw;
    }
    chooseAnimation->fdWhichChoice->setValue(0);
    root->fdChildren->add(chooseOwner.release());
    for (auto& b : baked) b->nodes.clear();
    return root.release();
}

namespace {

// Frees the animation's key nodes unless it is handed on.
struct TniAnimationGuard {
    std::unique_ptr<TniAnimation> animation = std::make_unique<TniAnimation>();
    ~TniAnimationGuard() {
        if (animation) animation->freeKeyNodes();
    }
};

bool niBoolAttribute(const std::string& value) {
    if (value == "true" || value == "TRUE" || value == "1") return true;
    if (value == "false" || value == "FALSE" || value == "0") return false;
    throw EConvertError(format("\"%s\" is not a valid boolean value", {value}));
}

// The URLs of the frames being loaded: a frame naming a file already on the way would make the
// load recurse until the stack ends.
std::vector<std::string>& niUrlsBeingLoaded() {
    static std::vector<std::string> urls;
    return urls;
}

std::unique_ptr<TniAnimation> niReadAnimation(const TDOMElement* element, const std::string& baseUrl) {
    if (tagName(element) != "animation") throw Exception("<animation> needed");
    TniAnimationGuard guard;
    TniAnimation& a = *guard.animation;
    a.name = "animation";
    a.scenesPerTime = 30;
    a.equalityEpsilon = 0.001f;
    a.boundingBox = emptyBox3D;
    for (const xmlAttr* attr = element->properties; attr; attr = attr->next) {
        const std::string name = reinterpret_cast<const char*>(attr->name);
        std::string value;
        attributeString(element, name, value);
        if (name == "name")
            a.name = value;
        else if (name == "scenes_per_time")
            a.scenesPerTime = strToInt(value);
        else if (name == "optimization")
            ;
        else if (name == "equality_epsilon")
            a.equalityEpsilon = float(strToFloat(value));
        else if (name == "loop")
            a.loop = niBoolAttribute(value);
        else if (name == "backwards")
            a.backwards = niBoolAttribute(value);
        else
            throw Exception(format("<animation>: attr (%s) unknown", {name}));
    }
    for (auto it = childrenIterator(element); it->getNext();) {
        const TDOMElement* frame = it->current();
        if (tagName(frame) != "frame") throw Exception("<frame> missing");
        float time;
        if (!attributeSingle(frame, "time", time)) throw Exception("<frame>: time missing");
        if (a.keyTimes.count() > 0 && time <= a.keyTimes.list()[a.keyTimes.count() - 1])
            throw Exception("<animation>: timeGrow needed");
        a.keyTimes.add(time);
        std::string url;
        TX3DNode* model = nullptr;
        if (attributeString(frame, "url", url) || attributeString(frame, "file_name", url)) {
            const std::string resolved = resolveUri(baseUrl, url);
            std::vector<std::string>& loading = niUrlsBeingLoaded();
            if (std::find(loading.begin(), loading.end(), resolved) != loading.end())
                throw EX3DError(format("Backref prevents loading %s", {resolved}));
            model = loadModel(resolved, false, false);
        } else {
            model = parseX3DXmlElement(childElement(frame, "X3D", true), baseUrl);
        }
        std::unique_ptr<TX3DNode> owned(model);
        TVector3Single center, size;
        if (attributeVector3(frame, "bounding_box_center", center) && attributeVector3(frame, "bounding_box_size", size))
            a.boundingBox.include(box3DAroundPointVec(center, size));
        a.keyNodes.add(owned.release());
    }
    if (a.keyNodes.count() == 0) throw Exception("frames missing");
    return std::move(guard.animation);
}

}  // namespace

std::unique_ptr<TniAnimationList> TNodeInterpolator::loadAnimFramesToKeyNodes(const std::string& url) {
    const std::string baseUrl = absoluteUri(url);
    std::string mimeType;
    const std::string text = urlToString(baseUrl, false, mimeType);
    const TXMLDocument doc = readXMLDocument(text, baseUrl);
    const TDOMElement* element = documentElement(doc.get());
    auto result = std::make_unique<TniAnimationList>();
    std::vector<std::string>& loading = niUrlsBeingLoaded();
    loading.push_back(baseUrl);
    try {
        if (element && tagName(element) == "animation") {
            result->push_back(niReadAnimation(element, baseUrl));
        } else {
            if (!element || tagName(element) != "animations") throw Exception("<animations> missing");
            for (auto it = childrenIterator(element); it->getNext();)
                result->push_back(niReadAnimation(it->current(), baseUrl));
            if (result->empty()) throw Exception("Animations missing");
        }
    } catch (...) {
        loading.pop_back();
        result->freeKeyNodes();
        throw;
    }
    loading.pop_back();
    return result;
}

TX3DFileRootNode* loadAnimFrames(const std::string& url) {
    return TNodeInterpolator::loadToX3D(TNodeInterpolator::loadAnimFramesToKeyNodes(url));
}

}  // namespace vorx
