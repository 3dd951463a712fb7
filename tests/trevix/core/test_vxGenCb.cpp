// The clipboard access object: counted opening, reads that close again, the picture format test,
// and the object clipboard's put opening through it.
#include <gtest/gtest.h>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxGenCb.h"
#include "trevix/foundation/vxExceptions.h"

using namespace trevix;

namespace {

// A clipboard that counts how often it was opened and closed, and can refuse to open.
class TcountingClipboard : public TprocessClipboard {
public:
    bool open() override {
        ++opens;
        if (refuse) return false;
        isOpen = true;
        return true;
    }
    void close() override {
        ++closes;
        isOpen = false;
    }
    int opens = 0;
    int closes = 0;
    bool refuse = false;
    bool isOpen = false;
};

}  // namespace

TEST(GenCb, OpeningIsCounted) {
    TcountingClipboard desktop;
    TgenCb cb(&desktop);
    cb.close();  // without an open: nothing
    EXPECT_EQ(desktop.closes, 0);
    EXPECT_EQ(cb.openCount(), 0);

    cb.open();
    cb.open();
    cb.open();
    EXPECT_EQ(desktop.opens, 1);
    cb.close();
    cb.close();
    EXPECT_TRUE(desktop.isOpen);
    cb.close();
    EXPECT_FALSE(desktop.isOpen);
    EXPECT_EQ(desktop.closes, 1);
    cb.close();
    EXPECT_EQ(desktop.closes, 1);

    desktop.refuse = true;
    try {
        cb.open();
        ADD_FAILURE();
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "CannotOpenClipboard");
    }
    EXPECT_EQ(cb.openCount(), 0);
}

TEST(GenCb, ReadsCloseAgain) {
    TcountingClipboard desktop;
    TgenCb cb(&desktop);
    EXPECT_EQ(cb.getAsHandle(cfUnicodeText), nullptr);
    EXPECT_FALSE(desktop.isOpen);
    EXPECT_EQ(cb.openCount(), 0);

    TprocessClipboard::Tdata data;
    data[{desktop.registerFormat("PNG"), -1}] = "\x89PNG";
    desktop.takeForeign(data);
    EXPECT_TRUE(cb.hasFormat(cfPicture));  // only "PNG" is there
    EXPECT_FALSE(cb.hasFormat(cfEnhMetafile));
    const auto png = cb.getAsHandle(desktop.registerFormat("PNG"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->size(), 4u);
    EXPECT_FALSE(desktop.isOpen);

    // No metafile there: the error passes and the clipboard is closed all the same.
    TMetafile mf;
    EXPECT_THROW(cb.assignTo(mf), EInvalidGraphic);
    EXPECT_FALSE(desktop.isOpen);
    EXPECT_EQ(desktop.opens, desktop.closes);

    desktop.takeForeign({});
    EXPECT_FALSE(cb.hasFormat(cfPicture));
}

TEST(GenCb, TheInstanceIsMadeOnceAndForgotten) {
    TgenCb& first = genCb();
    EXPECT_EQ(&genCb(), &first);
    freeGenCb();
    TgenCb& second = genCb();
    second.open();
    EXPECT_EQ(second.openCount(), 1);
    freeGenCb();
}
