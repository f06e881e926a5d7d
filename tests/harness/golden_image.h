#pragma once
// Golden pictures: a surface is compared pixel for pixel with
// tests/golden/<name>.png (two fully transparent pixels count as equal
// whatever their colour). On a mismatch the test fails naming the first
// differing pixel, and <name>_actual.png and <name>_diff.png (differing
// pixels red over a dimmed golden picture) are written to the build
// tree's "golden" folder. With UPDATE_GOLDEN=1 in the environment the
// golden file is rewritten from the surface instead.
//
// Tests that use it have "Golden" in their name, which gives them the
// CTest label "golden".

#include <gtest/gtest.h>

#include <string_view>

#include "engine/platform/surface.h"

namespace qv::test {

::testing::AssertionResult matches_golden(const Surface& picture, std::string_view name);

}  // namespace qv::test

#define EXPECT_GOLDEN(picture, name) EXPECT_TRUE(::qv::test::matches_golden((picture), (name)))
