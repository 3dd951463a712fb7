#include "trevix/convert/converters.h"

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/convert/vxCDocReaders.h"
#include "trevix/convert/vxEmfTools.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxConverterSet.h"

#include <array>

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

TEST_F(TconverterWriters, StartMakesTheConverterSetInOrderAndDoneFreesIt) {
    // Each maker notes its name before it makes what the converters registered.
    const TconverterMakers registered = converterMakers();
    std::vector<std::string> made;
    TconverterMakers& set = converterMakers();
    const auto noting = [&made](const char* name, const TconverterMakers::Tmaker& maker) -> TconverterMakers::Tmaker {
        return [&made, name, maker](Tvx& sys) -> std::unique_ptr<TObject> {
            made.push_back(name);
            return maker ? maker(sys) : std::make_unique<TObject>();
        };
    };
    set.textReader = noting("text reader", registered.textReader);
    set.textWriter = noting("text writer", registered.textWriter);
    set.rtfReader = noting("RTF reader", registered.rtfReader);
    set.rtfWriter = noting("RTF writer", registered.rtfWriter);
    set.htmlReader = noting("HTML reader", registered.htmlReader);
    int32_t editorWidth = 0;
    set.hiddenEditor = [&](Tvx&, int32_t width) {
        made.push_back("hidden editor");
        editorWidth = width;
        return std::make_unique<TObject>();
    };
    set.emfReader = noting("EMF reader", registered.emfReader);
    set.emfWriter = noting("EMF writer", registered.emfWriter);
    set.svgReader = noting("SVG reader", registered.svgReader);
    set.pixReader = noting("raster reader", registered.pixReader);
    set.pixWriter = [&](Tvx& sys) {
        made.push_back("raster writer");
        return registered.pixWriter(sys);
    };
    set.domTree = noting("DOM tree", registered.domTree);

    Tvx& tvx = startTvx();
    converterMakers() = registered;
    EXPECT_EQ(made, (std::vector<std::string>{"text reader", "text writer", "RTF reader", "RTF writer", "HTML reader",
                                              "hidden editor", "EMF reader", "EMF writer", "SVG reader",
                                              "raster reader", "raster writer", "DOM tree"}));
    EXPECT_EQ(editorWidth, hiddenEditorWidth(frame.screenPixelsPerInch()));
    EXPECT_NE(dynamic_cast<TvxUcTextReader*>(tvx.textReader.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxUcTextWriter*>(tvx.textWriter.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxRtfReader*>(tvx.rtfReader.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxRtfWriter*>(tvx.rtfWriter.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxHtmlReader*>(tvx.htmlReader.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxEmfReader*>(tvx.emfReader.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxEmfWriter*>(tvx.emfWriter.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxPixReader*>(tvx.pixReader.get()), nullptr);
    EXPECT_NE(dynamic_cast<TvxPixWriter*>(tvx.pixWriter.get()), nullptr);
    EXPECT_NE(tvx.cDoc, nullptr);
    // The model copies objects as text and RTF through the writers of the set.
    EXPECT_TRUE(tvx.modelServices.writeUnicodeText);
    EXPECT_TRUE(tvx.modelServices.writeRtf);

    tvx.stop();
    tvx.freeConverters();
    EXPECT_EQ(tvx.textWriter, nullptr);
    EXPECT_EQ(tvx.cDoc, nullptr);
    EXPECT_EQ(tvx.hiddenEditor, nullptr);
    EXPECT_EQ(tvx.pixWriter, nullptr);
    EXPECT_FALSE(tvx.modelServices.writeRtf);
    delete vx;
    vx = nullptr;
}

TEST(ConverterSet, TheHiddenEditorIs18CentimetresWideButAtLeast600Pixels) {
    const struct {
        double ppi;
        int32_t width;
    } screens[] = {{96, 680}, {72, 600}, {120, 850}, {144, 1020}};
    for (const auto& s : screens) EXPECT_EQ(hiddenEditorWidth(s.ppi), s.width) << s.ppi;
}

namespace {

// The HTML writer's settings as the store holds them.
struct ThtmlStore {
    std::string pageSettings;
    std::array<int32_t, 6> colors{};  // keys 0x7FFFFFDB down to 0x7FFFFFD6
    uint8_t option = 0;
    int32_t found = 0;
};

ThtmlStore readHtmlStore(const std::string& path) {
    TcfgFile store(path);
    ThtmlStore s;
    s.found += store.getString(0x7FFFFFED, s.pageSettings);
    for (int32_t i = 0; i < 6; ++i) s.found += store.getInt32(0x7FFFFFDB - i, s.colors[static_cast<size_t>(i)]);
    s.found += store.getByte(0x7FFFFFD0, s.option);
    return s;
}

int32_t argb(uint32_t color) { return static_cast<int32_t>(color); }

}  // namespace

TEST_F(TconverterWriters, HtmlWriterSettingsPersistBetweenRuns) {
    // A first run without stored settings writes all eight keys with the writer's defaults.
    startTvx();
    stopAndDestroy();
    ThtmlStore first = readHtmlStore(userDir() + "cfg/cfg.vx");
    EXPECT_EQ(first.found, 8);
    EXPECT_EQ(first.pageSettings, "");
    EXPECT_EQ(first.colors,
              (std::array<int32_t, 6>{argb(0xFF000000), argb(0xFF0000FF), argb(0xFFFFFFFF), argb(0xFF0000FF),
                                      argb(0xFF000000), argb(0xFFFFFF00)}));
    EXPECT_EQ(first.option, 8);

    // Stored values replace the defaults at the next start, a missing key keeps its default, and
    // what the run changes is written at stop, also while an export's writer is in place.
    const std::string endKey = int32Bytes(0x7FFFFFF8);
    writeBytes(userDir() + "cfg/cfg.vx",
               int32Bytes(2) + stringRecord(0x7FFFFFED, "margin: 0") +
                   cfgRecord(0x7FFFFFDA, int32Bytes(argb(0xFF112233))) + cfgRecord(0x7FFFFFD0, std::string(1, '\x03')) +
                   endKey);
    Tvx& tvx = startTvx();
    auto& writer = dynamic_cast<TvxHtmlWriter&>(*tvx.htmlWriter());
    EXPECT_EQ(writer.pageSettings, "margin: 0");
    EXPECT_EQ(writer.linkColors[1].color, 0xFF112233u);
    EXPECT_EQ(writer.linkColors[1].hoverColor, 0xFF000000u);
    EXPECT_EQ(writer.option, 3);
    EXPECT_FALSE(tvx.pasteFontAsIs);
    EXPECT_EQ(tvx.exportFlags, 0x4003u);
    writer.linkColors[2].hoverColor = 0xFF00FF00;
    TvxHtmlWriter exportWriter;
    exportWriter.pageSettings = "the export's own";
    tvx.setHtmlWriter(&exportWriter);
    stopAndDestroy();
    ThtmlStore second = readHtmlStore(userDir() + "cfg/cfg.vx");
    EXPECT_EQ(second.found, 8);
    EXPECT_EQ(second.pageSettings, "margin: 0");
    EXPECT_EQ(second.colors[1], argb(0xFF112233));
    EXPECT_EQ(second.colors[5], argb(0xFF00FF00));
    EXPECT_EQ(second.option, 3);
}

}  // namespace trevix::testing
