#include "utilities/build_info.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The tests always run from a development build.
TEST(BuildInfoTest, DevelopmentBuildIsNotPackaged) {
  EXPECT_FALSE(is_editor_engine_built_version());
}

}  // namespace
}  // namespace qv
