#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/scene/qorTransform.h"
#include "logCapture.h"
#include "openTestWorld.h"

using namespace vorx;

namespace {

using TestWorld = TopenTestWorld;

// A leaf: a unit box at its origin that a ray along -z hits at distance origin.z - 0.5.
class Leaf : public TqorTransform {
public:
    std::string name;
    uint8_t removeOnUpdate = 0;
    std::vector<std::string>* updates = nullptr;
    const TMatrix4Single* seenTransform = nullptr;

    TBox3D boundingBox() override { return box3D(vector3(-0.5f, -0.5f, -0.5f), vector3(0.5f, 0.5f, 0.5f)); }
    std::unique_ptr<TRayCollision> rayCollision(const TVector3Single& origin, const TVector3Single& direction,
                                                const TTriangleIgnoreFunc&) override {
        if (std::fabs(origin[0]) > 0.5f || std::fabs(origin[1]) > 0.5f || direction[2] >= 0) return nullptr;
        auto r = std::make_unique<TRayCollision>();
        r->distance = origin[2] - 0.5f;
        TRayHitEntry* e = r->add();
        e->item = this;
        e->point = vector3(origin[0], origin[1], 0.5f);
        e->rayOrigin = origin;
        e->rayDirection = direction;
        return r;
    }
    void update(float, uint8_t& removeMe) override {
        if (updates) updates->push_back(name);
        removeMe = removeOnUpdate;
    }
    void render(TRenderParams& params) override { seenTransform = params.transform; }
};

class Params : public TRenderParams {
public:
    void* baseLights(TqorTransform*) override { return nullptr; }
};

template <class E>
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return "no exception";
}

}  // namespace

TEST(Transform, WorldReferencesAndTreeErrors) {
    TestWorld world;
    EXPECT_EQ(world.world(), &world);
    EXPECT_EQ(world.worldReferences(), 1);
    EXPECT_EQ(messageOf<ETransformParentUndefined>([&] { world.uniqueParent(); }), "Parent1 missing");

    TqorTransform a, b, shared, lonely;
    EXPECT_EQ(messageOf<ETransformRefCountZero>([&] { lonely.uniqueParent(); }), "RefCnt0");
    world.addChild(&a);
    world.addChild(&b);
    a.addChild(&shared);
    b.addChild(&shared);
    EXPECT_EQ(shared.worldReferences(), 2);
    EXPECT_EQ(messageOf<ETransformMultiRef>([&] { shared.uniqueParent(); }), "MultiRef");
    EXPECT_EQ(messageOf<ETransformMultiRef>([&] { shared.getWorldInverseTransform(); }), "MultiRef");
    EXPECT_FALSE(shared.hasWorldTransform());
    b.removeChild(&shared);
    EXPECT_EQ(shared.worldReferences(), 1);
    EXPECT_EQ(shared.parent(), nullptr);  // the last container to add it let go
    EXPECT_EQ(messageOf<ETransformParentUndefined>([&] { shared.uniqueParent(); }), "Parent2 missing");

    // An object of another world, even deep below the one added, is refused and nothing changes.
    TestWorld other;
    TqorTransform holder, foreign;
    other.addChild(&foreign);
    holder.addChild(&foreign);
    EXPECT_EQ(messageOf<ETransformCannotAdd>([&] { a.addChild(&holder); }), "Add");
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(holder.world(), nullptr);
    EXPECT_EQ(holder.worldReferences(), 0);
    EXPECT_EQ(foreign.worldReferences(), 1);

    // Leaving the world and being destroyed both take the object out cleanly.
    {
        TqorTransform temporary;
        a.addChild(&temporary);
        EXPECT_EQ(temporary.world(), &world);
        EXPECT_EQ(a.childCount(), 2);
    }
    EXPECT_EQ(a.childCount(), 1);
    world.removeChild(&a);
    EXPECT_EQ(a.world(), nullptr);
    EXPECT_EQ(shared.world(), nullptr);
}

TEST(Transform, UpdateRemovesWithoutSkipping) {
    TestWorld world;
    std::vector<std::string> updates;
    auto* first = new Leaf;
    auto* second = new Leaf;
    Leaf third;
    first->name = "1";
    second->name = "2";
    third.name = "3";
    for (Leaf* l : {first, second, &third}) {
        l->updates = &updates;
        world.addChild(l);
    }
    first->removeOnUpdate = 2;  // removed and freed
    second->removeOnUpdate = 1;  // removed only
    uint8_t removeMe = 0;
    world.update(0.1f, removeMe);
    EXPECT_EQ(updates, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(world.childCount(), 1);
    EXPECT_EQ(world.child(0), &third);
    EXPECT_EQ(second->world(), nullptr);
    delete second;
}

TEST(Transform, RayCollisionKeepsTheEarlierChildOnEqualDistances) {
    TestWorld world;
    TqorTransform group;
    Leaf near1, near2, far;
    near1.setTranslation(vector3(0, 0, 0));
    near2.setTranslation(vector3(0, 0, 0));
    far.setTranslation(vector3(0, 0, -3));
    group.setTranslation(vector3(0, 0, -1));
    world.addChild(&group);
    group.addChild(&far);
    group.addChild(&near1);
    group.addChild(&near2);
    const TTriangleIgnoreFunc none;
    auto hit = world.rayCollision(vector3(0, 0, 10), vector3(0, 0, -1), none);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first().item, &near1);
    EXPECT_EQ(hit->count(), 3);
    EXPECT_EQ(hit->last().item, &world);
    EXPECT_EQ(hit->indexOfItem(&group), 1);
    EXPECT_FLOAT_EQ(hit->distance, 10.5f);
    // Points come back in each container's space.
    EXPECT_EQ(hit->last().point, vector3(0, 0, -0.5f));
    EXPECT_EQ(hit->item(1).point, vector3(0, 0, -0.5f));
    EXPECT_EQ(hit->first().point, vector3(0, 0, 0.5f));

    near1.pickable = false;
    near2.pickable = false;
    hit = world.rayCollision(vector3(0, 0, 10), vector3(0, 0, -1), none);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first().item, &far);
    group.pickable = false;
    EXPECT_FALSE(world.rayCollision(vector3(0, 0, 10), vector3(0, 0, -1), none));
}

TEST(Transform, MatricesFromParts) {
    TqorTransform t;
    t.setTranslation(vector3(1, 2, 3));
    EXPECT_TRUE(t.onlyTranslation());
    t.setRotation(vector4(0, 0, 1, static_cast<float>(M_PI / 2)));
    t.setCenter(vector3(1, 0, 0));
    t.setScale(vector3(2, 2, 2));
    EXPECT_FALSE(t.onlyTranslation());
    const TMatrix4Single m = t.getTransform();
    // T(translation + center) R S T(-center): the local origin goes to (1, 2, 3) + (1, 0, 0) + R S (-1, 0, 0).
    const TVector3Single p = matrixMultPoint(m, vector3(0, 0, 0));
    EXPECT_NEAR(p[0], 2, 1e-5);
    EXPECT_NEAR(p[1], 0, 1e-5);
    EXPECT_NEAR(p[2], 3, 1e-5);
    EXPECT_TRUE(matrix4EqualsEps(m * t.getInverseTransform(), identityMatrix4Single, 1e-5f));

    // Scale exactly 1 skips the scale orientation even with an angle.
    TqorTransform u;
    u.setScaleOrientation(vector4(1, 0, 0, 1));
    u.setRotation(vector4(0, 1, 0, 0.5f));
    TqorTransform v;
    v.setRotation(vector4(0, 1, 0, 0.5f));
    EXPECT_EQ(u.getTransform(), v.getTransform());
}

TEST(Transform, WorldStampsChangeAlongTheMovedPathOnly) {
    TestWorld world;
    TqorTransform left, right;
    Leaf l1, l2, r1;
    world.addChild(&left);
    world.addChild(&right);
    left.addChild(&l1);
    left.addChild(&l2);
    right.addChild(&r1);
    right.setRotation(vector4(0, 1, 0, 1));
    l2.setTranslation(vector3(5, 0, 0));
    for (TqorTransform* o : {(TqorTransform*)&l1, (TqorTransform*)&l2, (TqorTransform*)&r1}) o->getWorldInverseTransform();
    const uint32_t l1Stamp = l1.worldTransformId(), r1Stamp = r1.worldTransformId(),
                   leftStamp = left.worldTransformId();
    const TBox3D rightBox = right.parentBoundingBox();
    const uint32_t counter = worldTransformStamp();

    l2.setTranslation(vector3(7, 0, 0));
    EXPECT_NEAR(l2.getWorldInverseTransform()[3][0], -7, 1e-6);
    l1.getWorldInverseTransform();
    r1.getWorldInverseTransform();
    EXPECT_EQ(l1.worldTransformId(), l1Stamp);
    EXPECT_EQ(r1.worldTransformId(), r1Stamp);
    EXPECT_EQ(left.worldTransformId(), leftStamp);
    EXPECT_EQ(worldTransformStamp(), counter + 1);  // only the moved leaf took a new stamp
    EXPECT_EQ(left.boundingBox()[1][0], 7.5f);
    EXPECT_EQ(world.boundingBox()[1][0], 7.5f);
    EXPECT_EQ(right.parentBoundingBox(), rightBox);

    // Moving a container renews the stamps below it.
    left.setTranslation(vector3(0, 1, 0));
    EXPECT_NEAR(l1.getWorldInverseTransform()[3][1], -1, 1e-6);
    EXPECT_NE(l1.worldTransformId(), l1Stamp);
}

TEST(Transform, StampCounterWrapsWithOneLogLine) {
    LogCapture log;
    TestWorld world;
    TqorTransform child;
    world.addChild(&child);
    setWorldTransformStamp(0xFFFFFFFEu);
    child.getWorldInverseTransform();  // the world takes the last value, the child wraps
    EXPECT_EQ(world.worldTransformId(), 0xFFFFFFFFu);
    EXPECT_EQ(child.worldTransformId(), 1u);
    const std::string text = log.text();
    EXPECT_NE(text.find("Wti Overflow"), std::string::npos);
    EXPECT_EQ(text.find("Wti Overflow"), text.rfind("Wti Overflow"));
}

TEST(Transform, RenderChangesParamsInPlaceAndRestoresThem) {
    TestWorld world;
    Leaf still, moved, turned;
    moved.setTranslation(vector3(1, 0, 0));
    turned.setScale(vector3(0, 1, 1));  // no inverse: the inverse step is left out, no NaN
    world.addChild(&still);
    world.addChild(&moved);
    world.addChild(&turned);
    Params params;
    TFrustum frustum{};
    frustum.init(identityMatrix4Single);
    params.frustum = &frustum;
    const TMatrix4Single* identity = params.transform;
    world.render(params);
    EXPECT_EQ(still.seenTransform, identity);  // passed on without copying
    EXPECT_NE(moved.seenTransform, identity);
    EXPECT_EQ(params.transform, identity);
    EXPECT_EQ(params.frustum, &frustum);
    EXPECT_TRUE(params.transformIdentity);

    // NaN in a rendered child's inverse only warns.
    std::vector<std::string> warnings;
    struct Catcher {
        std::vector<std::string>* lines;
        void onWarning(TObject*, const std::string& category, const std::string& message) {
            lines->push_back(category + ": " + message);
        }
    } catcher{&warnings};
    applicationProperties()->onWarning.add(warningEvent<&Catcher::onWarning>(&catcher));
    turned.setRotation(vector4(0, 0, 1, std::nanf("")));
    world.render(params);
    auto& list = applicationProperties()->onWarning;
    for (int32_t i = list.count() - 1; i >= 0; --i)
        if (list.ptr(i)->self == &catcher) list.deleteItem(i);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Transform: Itm NaN: ", 0), 0u);
    EXPECT_EQ(params.transform, identity);
}

TEST(Transform, ContainerRulesWithoutChildrenOrCollision) {
    TqorTransform empty;
    TVector3Single newPos;
    const TTriangleIgnoreFunc none;
    EXPECT_TRUE(empty.moveCollision(vector3(0, 0, 0), vector3(1, 2, 3), newPos, false, 0, emptyBox3D, emptyBox3D, none));
    EXPECT_EQ(newPos, vector3(1, 2, 3));
    empty.collides = false;
    float height = 0;
    const T3DTriangle* ground = reinterpret_cast<const T3DTriangle*>(&empty);
    EXPECT_FALSE(empty.heightCollision(vector3(0, 0, 0), vector3(0, 1, 0), none, height, ground));
    EXPECT_EQ(height, 3.4028235e38f);
    EXPECT_EQ(ground, nullptr);
}

namespace {

// Ground at y = 0 everywhere.
class FloorWorld : public TestWorld {
public:
    bool worldHeight(const TVector3Single& position, float& aboveHeight, const T3DTriangle*& ground) override {
        aboveHeight = position[1];
        ground = nullptr;
        return true;
    }
};

class Faller : public TqorTransform {
public:
    std::vector<float> falls;
    void fallen(float height) override { falls.push_back(height); }
};

}  // namespace

TEST(Transform, GravityFallsToTheGroundAndReportsTheFall) {
    FloorWorld world;
    Faller body;
    world.addChild(&body);
    body.gravity = true;
    body.fixedMiddleBox = true;
    body.fixedMiddleBoxValue = box3D(vector3(-1, 0, -1), vector3(1, 2, 1));
    body.fallSpeed = 10;
    body.setTranslation(vector3(0, 5, 0));
    EXPECT_FLOAT_EQ(body.preferredHeight(), 1);
    EXPECT_EQ(body.middle(), vector3(0, 6, 0));
    uint8_t removeMe = 0;
    for (int i = 0; i < 10; ++i) body.update(0.1f, removeMe);
    // It stops 0.01 above its preferred height and reports one fall of about 5.
    EXPECT_NEAR(body.middle()[1], 1.01f, 1e-4);
    EXPECT_FALSE(body.falling);
    ASSERT_EQ(body.falls.size(), 1u);
    EXPECT_NEAR(body.falls[0], 4.99f, 1e-4);
    EXPECT_EQ(body.disableCount, 0);

    // Below its height it grows back up, without a fall.
    body.growSpeed = 1;
    body.setTranslation(vector3(0, -0.5f, 0));
    body.update(0.1f, removeMe);
    EXPECT_NEAR(body.middle()[1], 0.6f, 1e-5);
    EXPECT_EQ(body.falls.size(), 1u);
}
