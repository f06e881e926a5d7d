#include "engine/screens/base/base_bexp_select_state.h"

#include <algorithm>

#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/exp_calculator.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{4, 3};  // visible rows, columns
constexpr engine::Point kMenuAt{6, 0};
constexpr engine::Point kBoxAt{6, 72};
constexpr engine::Point kLegendAt{130, 89};

// Living party units, those on the map first, each group in party order.
std::vector<std::shared_ptr<UnitObject>> listed_units(GameState& game) {
  std::vector<std::shared_ptr<UnitObject>> units;
  for (const auto& unit : game.get_units_in_party())
    if (!unit->dead) units.push_back(unit);
  std::ranges::stable_partition(units, [](const auto& unit) { return unit->position.has_value(); });
  return units;
}

}  // namespace

BaseBexpSelectState::BaseBexpSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseBexpSelectState::~BaseBexpSelectState() = default;

HookResult BaseBexpSelectState::start() {
  GameState& g = context_.game_state();
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  if (!bg_) bg_ = base_background(g, objects_);
  units_ = listed_units(g);
  menu_ = std::make_shared<menus::Table>(g, nullptr, object_values(units_), kLayout,
                                         menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->set_mode("unit");
  quick_disp_ = create_quick_disp();
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseBexpSelectState::begin() {
  GameState& g = context_.game_state();
  std::vector<bool> greyed;
  greyed.reserve(units_.size());
  for (const auto& unit : units_) greyed.push_back(!can_give_exp(*unit, 1));
  menu_->set_ignore(greyed);
  const Value music = g.game_vars.get("_bexp_menu_music");
  if (music.is_string() && !music.as_string().empty()) get_sound_thread().fade_in(music.as_string());

  fluid_.reset_on_change_state();
  if (const auto unit = unit_from_memory(g, "current_unit")) {
    const auto at = std::ranges::find(units_, unit);
    if (at != units_.end() && !greyed[static_cast<std::size_t>(at - units_.begin())])
      menu_->move_to(static_cast<int>(at - units_.begin()));
  }
  context_.memory().set_item("current_unit", Value());
  return HookResult::None;
}

std::shared_ptr<UnitObject> BaseBexpSelectState::current_unit() const {
  const MenuValue value = menu_->get_current();
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value);
  return unit ? *unit : nullptr;
}

HookResult BaseBexpSelectState::take_input(std::string_view event) {
  menu_->handle_mouse();
  fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    const bool first = get_input_manager().just_pressed(direction);
    bool moved = false;
    if (direction == "DOWN") moved = menu_->move_down(first);
    else if (direction == "UP") moved = menu_->move_up(first);
    else if (direction == "LEFT") moved = menu_->move_left(first);
    else if (direction == "RIGHT") moved = menu_->move_right(first);
    if (moved) get_sound_thread().play_sfx("Select 5");
  }
  const auto unit = current_unit();
  Value& memory = context_.memory();
  if (event == "SELECT" && unit) {
    get_sound_thread().play_sfx("Select 1");
    memory.set_item("current_unit", unit->memo_key());
    memory.set_item("next_state", Value("base_bexp_allocate"));
    context_.state().change("transition_to");
  } else if (event == "BACK") {
    get_sound_thread().play_sfx("Select 4");
    context_.state().change("transition_pop");
  } else if (event == "INFO" && unit) {
    get_sound_thread().play_sfx("Select 1");
    Value scroll = Value::list();
    for (const auto& each : units_) scroll.push_back(each->memo_key());
    memory.set_item("scroll_units", std::move(scroll));
    memory.set_item("current_unit", unit->memo_key());
    memory.set_item("next_state", Value("info_menu"));
    context_.state().change("transition_to");
  }
  return HookResult::None;
}

Surface BaseBexpSelectState::create_quick_disp() const {
  const Surface button = engine::subsurface(sprites().get("buttons", ""), {0, 66, 14, 13});
  const std::string text = "Manage";
  Surface window = create_base_surf(49 + text_width("text", text), 24, "menu_bg_brown");
  window = image_mods::make_translucent(window, 0.1);
  if (button) engine::blit(window, button, {12 - button.get_width() / 2, 18 - button.get_height()});
  render_text(window, {"text"}, {text}, {}, {30, 3});
  return window;
}

HookResult BaseBexpSelectState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseBexpSelectState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  menus::draw_unit_items(surface, kBoxAt, context_.game_state(), current_unit(),
                         {.include_top = true, .include_bottom = true, .include_face = true, .shimmer = 2});
  if (quick_disp_) engine::blit(surface, quick_disp_, kLegendAt);
  return surface;
}

}  // namespace qv
