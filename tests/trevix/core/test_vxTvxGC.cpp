#include "trevix/core/vxTvxGC.h"

#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxFile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace trevix {

namespace {

// Records its own freeing by name.
class Tfreed : public TObject {
public:
    Tfreed(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Tfreed() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class Tpopup : public Tfreed, public TvxPopBase {
public:
    Tpopup(std::vector<std::string>& log, std::string name, bool showing, bool broken = false)
        : Tfreed(log, std::move(name)), showing(showing), broken(broken) {}
    bool isActive() const override {
        if (broken) throw std::runtime_error("popup state unknown");
        return showing;
    }
    bool showing;
    bool broken;
};

}  // namespace

TEST(TvxGC, ACollectionKeepsPopupsInUseOnlyUnlessAllGo) {
    std::vector<std::string> freed;
    TvxGC gc;
    gc.add(new Tpopup(freed, "showing", true));
    gc.add(new Tpopup(freed, "closed", false));
    gc.add(new Tfreed(freed, "object"));
    gc.add(new Tpopup(freed, "last", false));
    gc.collect(false);
    EXPECT_EQ(freed, (std::vector<std::string>{"closed", "object"}));
    EXPECT_EQ(gc.count(), 2);

    // The protected object is no shield for an object that is no popup.
    gc.add(new Tfreed(freed, "protected"));
    gc.collect(false);
    EXPECT_EQ(freed.back(), "protected");
    EXPECT_EQ(gc.protectedObject, nullptr);

    gc.collect(true);
    EXPECT_EQ(gc.count(), 0);
    EXPECT_EQ(freed.size(), 5u);
}

TEST(TvxGC, AFailureEndsTheCollectionAndKeepsTheRest) {
    std::vector<std::string> freed;
    {
        TvxGC gc;
        gc.add(new Tfreed(freed, "first"));
        gc.add(new Tpopup(freed, "broken", false, true));
        gc.add(new Tfreed(freed, "after"));
        gc.collect(false);
        EXPECT_EQ(freed, std::vector<std::string>{"first"});
        EXPECT_EQ(gc.count(), 2);
    }
    // The list frees what it still holds when it goes.
    EXPECT_EQ(freed.size(), 3u);
}

TEST(TgVisibleWids, RegistrationsStayAndRepeat) {
    TgVisibleWids wids;
    wids.registerId("obj-1", "doc-A");
    wids.registerId("obj-1", "doc-B");
    wids.unregisterId("obj-1");
    ASSERT_EQ(wids.count(), 2);
    EXPECT_EQ(wids.get(1), "obj-1");
    EXPECT_EQ(wids.pathAt(0)->docId, "doc-A");
    EXPECT_EQ(wids.pathAt(1)->docId, "doc-B");
}

namespace {
class TwrittenItem : public TObject, public TvxModelItem {
public:
    int32_t value = 1;
    void u_write(TvxFile& file) override { file.writeInt32(value); }
};
}  // namespace

TEST(TvxChangeFinder, ComparesTheWrittenFormsOfModelItemsOnly) {
    TvxChangeFinder finder;
    TwrittenItem item;
    finder.takeBefore(&item);
    finder.takeAfter(&item);
    EXPECT_FALSE(finder.changed());
    item.value = 2;
    finder.takeAfter(&item);
    EXPECT_TRUE(finder.changed());

    TObject plain;
    finder.takeBefore(&plain);
    finder.takeAfter(&plain);
    EXPECT_FALSE(finder.changed());
    EXPECT_EQ(finder.before->byteCount(), 0);
}

}  // namespace trevix
