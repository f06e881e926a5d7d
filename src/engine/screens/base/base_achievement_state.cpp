/*
 * Hands the registered achievements to a scrolling menu and draws a completion count above them.
 * start builds the menu and has to run first, since take_input, update and draw dereference menu_
 * without a test. The menu gets its list of achievements once, in start, while the count is worked
 * out again at each draw.
 */
#include "engine/screens/base/base_achievement_state.h"

#include <vector>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/achievements.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/achievement_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{3, 1};
constexpr engine::Point kMenuAt{10, 34};
constexpr engine::Point kTitleAt{24, 2};
constexpr engine::Point kCountCentre{122, 10};

}  // namespace

BaseAchievementState::BaseAchievementState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseAchievementState::~BaseAchievementState() = default;

HookResult BaseAchievementState::start() {
  GameState& g = context_.game_state();
  // A backdrop already stored under "base_bg" is reused; otherwise base_background builds and
  // stores one. It can still be null after that, which is why draw tests bg_.
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  if (!bg_) bg_ = base_background(g, objects_);
  std::vector<const Achievement*> achievements;
  // Collects addresses of the registry's own elements, not copies, so those elements must stay in
  // place while the menu uses them.
  for (const Achievement& achievement : ACHIEVEMENTS().achievements()) achievements.push_back(&achievement);
  menu_ = std::make_shared<menus::AchievementMenu>(g, achievements, kLayout,
                                                   menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->gem = menus::Gem::SMALL;
  menu_->shimmer = 2;
  menu_->set_mode("achievements");
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseAchievementState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult BaseAchievementState::take_input(std::string_view event) {
  move_title_menu(context_.sound(), *menu_, fluid_);
  if (event == "BACK") {
    context_.services().sound().play_sfx("Select 4");
    context_.state().change("transition_pop");
  }
  return HookResult::None;
}

std::string BaseAchievementState::title() const {
  int completed = 0;
  const auto& all = ACHIEVEMENTS().achievements();
  // Adds 1 for a completed achievement and 0 otherwise: 3 completed out of 12 reads "Unlocked: 3 /
  // 12". The numbers are joined on after the translation, so the lookup key is the prefix alone.
  for (const Achievement& achievement : all) completed += achievement.get_complete() ? 1 : 0;
  return translate("Unlocked: ") + std::to_string(completed) + " / " + std::to_string(all.size());
}

HookResult BaseAchievementState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseAchievementState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  // The banner goes on before the count so the text lies on top of it; without the sprite the
  // count is still drawn.
  if (const Surface banner = context_.services().sprites().get("chapter_select_red_both", "")) engine::blit(surface, banner, kTitleAt);
  // The y is raised by half the font height to centre the line on kCountCentre: a height of 16
  // gives 10 - 8 = 2.
  render_text(surface, {"text"}, {title()}, {"yellow"}, {kCountCentre.x, kCountCentre.y - font_height("text") / 2},
              HAlignment::CENTER);
  return surface;
}

}  // namespace qv
