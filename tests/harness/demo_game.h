#pragma once
// DemoGame: a test over the bundled demo as the engine loads it: every
// program-wide object reset, the engine's component classes registered,
// the demo's resources (images read through the resource image loader)
// and database loaded, its equations compiled and the cross-save records
// started afresh. `g` is the game object; everything is reset again after
// the test.

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv::test {

class DemoGame : public testing::Test {
 protected:
  void SetUp() override {
    reset_singletons();
    register_native_components();
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    db().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    equations::clear();
    persistent_records::reset();
  }
  void TearDown() override { reset_singletons(); }

  GameState& g = game();
};

}  // namespace qv::test
