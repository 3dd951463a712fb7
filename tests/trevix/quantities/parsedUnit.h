// The quantity tests' way to a unit: a number format parsed from a unit text that must parse.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "trevix/quantities/vxQUnit.h"

namespace trevix::testing {

inline std::unique_ptr<Tfnu> unit(std::u16string_view text) {
    auto f = Tfnu::createNumber();
    EXPECT_TRUE(unitParseOk(f->parseUnitText(qt::Number, text, 0)));
    return f;
}

}  // namespace trevix::testing
