/*
 * Fits the shared unit chooser to bonus experience: the constructor's options name the screen that
 * follows, begin decides which units are greyed and which song plays, and draw_unit_box shows the
 * current unit's summary. The chooser's own begin runs last, once the greying is set.
 */
#include "engine/screens/base/base_bexp_select_state.h"

#include <utility>

#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/exp_calculator.h"
#include "engine/screens/base/base_background.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr engine::Point kSelectBoxAt{6, 72};

}  // namespace

BaseBEXPSelectState::BaseBEXPSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : UnitChooser(std::move(name), context, objects,
                  {.next_state = "base_bexp_allocate", .own_first_push = true, .info_scrolls_table = true}) {}

BaseBEXPSelectState::~BaseBEXPSelectState() = default;

std::shared_ptr<PanoramaBackground> BaseBEXPSelectState::fallback_background() {
  return base_background(game_context_.game_state(), objects_);
}

HookResult BaseBEXPSelectState::begin() {
  std::vector<bool> greyed;
  greyed.reserve(units_.size());
  // Asks whether the unit could take a single point, and keeps one flag per unit in the order of
  // units_. Doing this in begin also greys a unit that reached its limit in the allocation screen.
  for (const auto& unit : units_) greyed.push_back(!can_give_exp(*unit, 1));
  grey(greyed);
  const Value music = game_context_.game_state().game_vars.get("_bexp_menu_music");
  if (music.is_string() && !music.as_string().empty()) game_context_.services().sound().fade_in(music.as_string());
  return UnitChooser::begin();
}

void BaseBEXPSelectState::draw_unit_box(Surface& surface) {
  menus::draw_unit_items(surface, kSelectBoxAt, game_context_.game_state(), current_unit(),
                         {.include_top = true, .include_bottom = true, .include_face = true, .shimmer = 2});
}

}  // namespace qv
