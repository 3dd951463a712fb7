// Quantity labels: their stream, the anchor record, copies and the font size.
#include <gtest/gtest.h>

#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

std::string labelBytes(TQLabel& l) {
    return bytesOf([&](TvxFile& f) { l.write(f); });
}

using TqLabel = TtextParts;

}  // namespace

TEST_F(TqLabel, AnchorsStoreOnlyTheFieldsOfTheirKind) {
    struct Tcase {
        TlabelAnchor anchor;
        size_t bytes;
    };
    const Tcase cases[] = {
        {{16, 7, 2.5, 1, 1, 3.0}, 1},
        {{0, 0, 0, 2, 0, 0}, 3},
        {{3, 0, 0.25, 1, 0, 0}, 11},
        {{12, 4, 0, 1, 1, 1.5}, 15},
        {{15, 4, 0.75, 0, 1, 1.5}, 23},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(int(c.anchor.kind));
        const std::string bytes = bytesOf([&](TvxFile& f) { writeAnchor(f, c.anchor); });
        EXPECT_EQ(bytes.size(), c.bytes);
        TlabelAnchor back;
        readAnchor(*fileOver(bytes), back);
        if (c.anchor.kind == 16) {
            EXPECT_EQ(back, TlabelAnchor());
        } else {
            EXPECT_EQ(bytesOf([&](TvxFile& f) { writeAnchor(f, back); }), bytes);
        }
    }
}

TEST_F(TqLabel, StreamAndCopies) {
    TQLabelAtL label(nullptr);
    label.optionA = 3;
    label.optionB = 5;
    label.quantity->setWideText(u"12.5 kg", nullptr);
    label.anchor = {15, 2, 0.5, 1, 1, 4.0};
    const std::string bytes = labelBytes(label);
    TQLabelAtL back(nullptr);
    back.read(*fileOver(bytes));
    EXPECT_EQ(back.anchor, label.anchor);
    EXPECT_EQ(back.quantity->plainText(), u"12.5 kg");
    EXPECT_EQ(labelBytes(back), bytes);

    // A clone keeps its class and anchor; a plain label takes everything but the anchor.
    std::unique_ptr<TQLabel> copy = label.cloneFor(nullptr);
    auto* atL = dynamic_cast<TQLabelAtL*>(copy.get());
    ASSERT_NE(atL, nullptr);
    EXPECT_EQ(atL->anchor, label.anchor);
    TQLabel plain(nullptr);
    label.copyTo(plain);
    TQLabel plainBack(nullptr);
    plainBack.read(*fileOver(bytes.substr(0, bytes.size() - 23)));
    EXPECT_EQ(labelBytes(plain), labelBytes(plainBack));
    EXPECT_EQ(plain.optionA, 3);
    EXPECT_EQ(plain.quantity->plainText(), u"12.5 kg");
}

TEST_F(TqLabel, FontSizeAndAxisTitles) {
    TQLabel label(nullptr);
    label.quantity->setWideText(u"x", nullptr);
    const double size = label.quantity->fontSize();
    const std::string before = labelBytes(label);
    label.setFontSize(size);
    EXPECT_EQ(labelBytes(label), before);
    label.setFontSize(size * 2);
    EXPECT_DOUBLE_EQ(label.quantity->fontSize(), size * 2);

    EXPECT_NE(dynamic_cast<TQLabel*>(TaxisTitle::make().get()), nullptr);
}

}  // namespace trevix::testing
