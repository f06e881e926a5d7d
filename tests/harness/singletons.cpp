#include "harness/singletons.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/database/event_script_seams.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "engine/core/core_seams.h"
#include "engine/core/epoch.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/cue_player.h"
#include "engine/map/map_seams.h"
#include "engine/menus/menu_seams.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/platform_seams.h"
#include "utilities/utility_seams.h"

namespace qv::test {

void reset_seams() {
  // A cue an earlier test queued and never played does not play in this one.
  game().cues.drain([](const Cue&) {});
  utility_seams() = UtilitySeams();
  resource_seams() = ResourceSeams();
  event_script_seams() = EventScriptSeams();
  engine::platform_seams() = engine::PlatformSeams();
  // The frame times (current, last, delta) start at 0 again, as they do
  // whenever a clock is installed, so no test reads an earlier test's frame.
  engine::set_time_source(nullptr);
  core_seams() = CoreSeams();
  graphics_seams() = GraphicsSeams();
  model_seams() = ModelSeams();
  install_sprite_service(&sprites);
  model_seams().cue_player = [](GameState& game, CueQueue& cues) { play_cues(game, cues); };
  map_seams() = MapSeams();
  menu_seams() = MenuSeams();
}

namespace {

std::vector<std::shared_ptr<void>>& kept() {
  static std::vector<std::shared_ptr<void>> objects;
  return objects;
}

// Every test starts with the stand-ins in every seam, whatever the tests
// before it installed.
class SeamReset final : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { reset_seams(); }
};

const bool seam_reset_listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
  return true;
}();

}  // namespace

void keep_alive(std::shared_ptr<void> object) { kept().push_back(std::move(object)); }

void reset_singletons() {
  // Nothing an earlier test queued is still being written.
  wait_for_saves();
  reset_settings();
  reset_seams();
  reset_db();
  reset_resources();
  get_item_components().clear();
  get_skill_components().clear();
  game().state_registry() = StateRegistry();
  game().save_types() = SaveTypes();
  game().registries() = GameRegistries();
  game().action_registry() = ActionRegistry();
  game().set_action_log(nullptr);
  ItemObject::set_next_uid(100);
  SkillObject::set_next_uid(100);
  game().parties.clear();
  game().teams.clear();
  game().current_mode.reset();
  game().set_current_party(std::nullopt);
  game().clear();
  // The slots point at the game's own pieces again: what tests kept can go.
  kept().clear();
  sprites().reset();
  epoch::reset();
  epoch::init();
  get_input_manager().reset_keys_pressed();
}

}  // namespace qv::test
