// The data tests restore item and skill records as the engine does after
// start-up: with the engine's own component classes registered.

#include <gtest/gtest.h>

#include "engine/component_system/native_components.h"

namespace qv {
namespace {

class NativeComponentsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { register_native_components(); }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new NativeComponentsEnvironment);

}  // namespace
}  // namespace qv
