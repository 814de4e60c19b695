#pragma once

#include <gtest/gtest.h>
#include <string>

namespace zlv::test {

// Names each row of a case table after its `name` member (letters, digits and '_'), so every
// row runs, passes or fails on a line of its own: INSTANTIATE_TEST_SUITE_P(Cases, SomeTest,
// ::testing::ValuesIn(cases), caseName<Case>).
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

} // namespace zlv::test
