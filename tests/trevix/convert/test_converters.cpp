#include "trevix/convert/converters.h"

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/coreTestSupport.h"

namespace trevix::testing {

// The system object takes its writers from what the converters registered at start-up.
class TconverterWriters : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        registerConverters();
    }
};

TEST_F(TconverterWriters, WritersFollowTheLifeCycle) {
    vx = new Tvx(frame);
    EXPECT_NE(vxSys().svgWriter(), nullptr);  // made with the system object
    EXPECT_EQ(vxSys().htmlWriter(), nullptr);
    ASSERT_TRUE(vx->start());
    ThtmlWriterServices* own = vxSys().htmlWriter();
    ASSERT_NE(own, nullptr);

    // An HTML export puts its own writer in place while it runs.
    TvxHtmlWriter exportWriter;
    ThtmlWriterServices* previous = vx->setHtmlWriter(&exportWriter);
    EXPECT_EQ(vxSys().htmlWriter(), &exportWriter);
    vx->setHtmlWriter(previous);
    EXPECT_EQ(vxSys().htmlWriter(), own);
}

}  // namespace trevix::testing
