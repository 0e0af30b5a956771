// Readable names for parameterised tests: gtest and ctest show `Suite/Case` instead of a dump of the bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hm_test {

// `text` as a test name: runs of anything but [A-Za-z0-9] become one '_', none at either end; "Case" if empty.
std::string CaseName(std::string_view text);

// A number as part of a test name: 15.01 -> "15_01", -0.25 -> "Minus0_25", 3.0 -> "3".
std::string NumberName(double value);

// Name generator for INSTANTIATE_TEST_SUITE_P over a case type with a `name` field.
struct ByCaseName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.param.name);
    }
};

} // namespace hm_test
