// Objects copied as text and as RTF through the converters' writers, in reading order.
#include "shapesTestSupport.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "trevix/foundation/tempFolder.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxCSystem.h"

namespace trevix::testing {
namespace {

Tbitem* clipItem(TCSystem& cs, const std::u16string& text, double left, double top) {
    auto* item = new Tbitem();
    cs.addObject(item);
    textOf(*item).text = text;
    setTextSize(*item, 150 * double(text.size()), 300);
    item->moveTo(left, top);
    item->boxChanged = 1;
    item->recalc();
    return item;
}

std::string streamBytes(const TMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.byteCount()));
}

// What unrtf reads as text from the RTF.
std::string unrtfText(const std::string& rtf) {
    TempFolder dir;
    std::ofstream(dir / "copy.rtf", std::ios::binary) << rtf;
    FILE* p = popen(("unrtf --text --quiet " + (dir / "copy.rtf") + " 2>/dev/null").c_str(), "r");
    std::string out;
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

using TclipWriters = TshapesParts;

TEST_F(TclipWriters, ObjectsComeInReadingOrderAsTextAndRtf) {
    registerTextConverters();
    TCSystem cs;
    // y grows upward: the higher object comes first, at equal height the left one.
    Tbitem* right = clipItem(cs, u"Gamma", 3300, 2700);
    Tbitem* top = clipItem(cs, u"Beta", 5000, 6000);
    Tbitem* left = clipItem(cs, u"Alpha", 0, 2700);
    Tobjs list;
    for (T2obj* o : {static_cast<T2obj*>(right), static_cast<T2obj*>(top), static_cast<T2obj*>(left)}) list.add(o);

    TvxUcTextWriter text;
    Tobjs sorted;
    text.objects = &sorted;
    text.addObjectsSorted(list);
    ASSERT_EQ(sorted.count(), 3);
    EXPECT_EQ(sorted.getItem(0), top);
    EXPECT_EQ(sorted.getItem(1), left);
    EXPECT_EQ(sorted.getItem(2), right);
    text.objects = nullptr;

    // As text: UTF-16 with a closing NUL unit.
    const std::string utf16 = streamBytes(*text.streamOf(sorted));
    ASSERT_EQ(utf16.size() % 2, 0u);
    const std::u16string units(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2);
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.back(), u'\0');
    EXPECT_EQ(units.substr(0, units.size() - 1), u"Beta\r\nAlpha\r\nGamma\r\n");
    EXPECT_EQ(text.objects, nullptr);  // the list is the caller's again

    // Before the flags are reset the writer is in no mode: only the NUL.
    TvxUcTextWriter idle;
    idle.objects = &sorted;
    EXPECT_EQ(streamBytes(*idle.writeStream()), std::string(2, '\0'));

    // As RTF that another reader reads back, closed by an empty paragraph.
    TvxRtfWriter rtf;
    const std::string doc = streamBytes(*rtf.streamOf(sorted));
    EXPECT_EQ(doc.rfind("{\\rtf1", 0), 0u) << doc;
    EXPECT_NE(rtf.flags & 0x8000, 0u);
    const std::string read = unrtfText(doc);
    const size_t b = read.find("Beta"), a = read.find("Alpha"), g = read.find("Gamma");
    ASSERT_NE(b, std::string::npos) << read;
    ASSERT_NE(a, std::string::npos) << read;
    ASSERT_NE(g, std::string::npos) << read;
    EXPECT_LT(b, a);
    EXPECT_LT(a, g);
}

}  // namespace
}  // namespace trevix::testing
