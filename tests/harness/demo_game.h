#pragma once
// DemoGame: the bundled demo as the engine loads it, held by a test fixture
// as a member: every program-wide object reset, the engine's component
// classes registered, the demo's resources (images read through the
// resource image loader) and database loaded, its equations compiled and
// the cross-save records and achievements started afresh, in files of this
// process's own: test processes run side by side in one working directory,
// and a record one of them unlocks must not show up in another. A fixture
// that works in a scratch folder of its own (declared before the demo) may
// keep them where the game does, under that folder's saves/. Everything is reset again when the
// member goes. `before_load` runs after the reset and before the demo is
// read, for a fixture that installs what loading needs (the Python bridge
// for the demo's script components).
//
// DemoFixture is the plain fixture over it; `g` is the game object.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/game/achievements.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv::test {

class DemoGame {
 public:
  enum class Stores { private_files, working_folder };

  explicit DemoGame(Stores stores) : DemoGame({}, stores) {}
  explicit DemoGame(const std::function<void()>& before_load = {}, Stores stores = Stores::private_files) {
    reset_singletons();
    register_native_components();
    resource_seams().image_loader = &load_slot_image;
    if (before_load) before_load();
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    db().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    equations::clear();
    persistent_records::reset();
    if (stores == Stores::working_folder) {
      achievements::reset();
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(stores_folder(), ec);
    RECORDS().load_from(stores_folder() / "records.p");
    ACHIEVEMENTS().load_from(stores_folder() / "achievements.p");
  }
  ~DemoGame() {
    reset_singletons();
    std::error_code ec;
    std::filesystem::remove_all(stores_folder(), ec);
  }
  DemoGame(const DemoGame&) = delete;
  DemoGame& operator=(const DemoGame&) = delete;

  GameState& game() const { return qv::game(); }

 private:
  static std::filesystem::path stores_folder() {
    return std::filesystem::temp_directory_path() / ("qv-test-stores-" + std::to_string(::getpid()));
  }
};

class DemoFixture : public testing::Test {
 protected:
  DemoGame demo;
  GameState& g = demo.game();
};

}  // namespace qv::test
