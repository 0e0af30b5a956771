// Readable names for parameterised tests: gtest and ctest show `Suite/Case` instead of a dump of the bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hm_test {

// `text` as a test name: runs of anything but [A-Za-z0-9] become one '_', none at either end; "Case" if empty.
std::string CaseName(std::string_view text);

// Name generator for INSTANTIATE_TEST_SUITE_P over a case type with a `name` field.
struct ByCaseName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.param.name);
    }
};

} // namespace hm_test
