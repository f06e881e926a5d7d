#include "engine/screens/base/base_market_select_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_value.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{4, 3};  // visible grid rows, columns
constexpr engine::Point kMenuAt{6, 0};
constexpr engine::Point kItemBoxAt{6, 72};
constexpr engine::Point kLegendAt{130, 89};
constexpr engine::Rect kSelectButton{0, 66, 14, 13};

void sfx(std::string_view name) { get_sound_thread().play_sfx(name); }

// Living party units, those on the map first, each group in party order.
std::vector<std::shared_ptr<UnitObject>> listed_units(GameState& game) {
  std::vector<std::shared_ptr<UnitObject>> units = game.get_units_in_party();
  std::ranges::stable_partition(units, [](const auto& unit) { return unit->position.has_value(); });
  return units;
}

}  // namespace

BaseMarketSelectState::BaseMarketSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseMarketSelectState::~BaseMarketSelectState() = default;

HookResult BaseMarketSelectState::start() {
  GameState& g = context_.game_state();
  fluid_ = FluidScroll();
  units_ = listed_units(g);
  menu_ = std::make_shared<menus::Table>(g, nullptr, object_values(units_), kLayout,
                                         menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->set_mode("unit");
  quick_disp_ = create_quick_disp();
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  if (!bg_) bg_ = create_background("rune_background");
  // The market draws the same backdrop; the table keeps its cursor while
  // the market is open.
  objects_.set<PanoramaBackground>("prep_bg", bg_);
  objects_.set<menus::Table>("manage_menu", menu_);
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseMarketSelectState::begin() {
  fluid_.reset_on_change_state();
  GameState& g = context_.game_state();
  if (const auto unit = unit_from_memory(g, "current_unit")) {
    const auto at = std::ranges::find(units_, unit);
    if (at != units_.end()) menu_->move_to(static_cast<int>(at - units_.begin()));
  }
  context_.memory().set_item("current_unit", Value());
  return HookResult::None;
}

std::shared_ptr<UnitObject> BaseMarketSelectState::current_unit() const {
  const MenuValue value = menu_->get_current();
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value);
  return unit ? *unit : nullptr;
}

HookResult BaseMarketSelectState::take_input(std::string_view event) {
  const bool first_push = fluid_.update();
  menu_->handle_mouse();
  for (const std::string& direction : fluid_.get_directions()) {
    bool moved = false;
    if (direction == "DOWN") moved = menu_->move_down(first_push);
    else if (direction == "UP") moved = menu_->move_up(first_push);
    else if (direction == "LEFT") moved = menu_->move_left(first_push);
    else if (direction == "RIGHT") moved = menu_->move_right(first_push);
    if (moved) sfx("Select 5");
  }

  const auto unit = current_unit();
  Value& memory = context_.memory();
  if (event == "SELECT" && unit) {
    memory.set_item("current_unit", unit->memo_key());
    memory.set_item("next_state", Value("prep_market"));
    context_.state().change("transition_to");
    sfx("Select 1");
  } else if (event == "BACK") {
    context_.state().change("transition_pop");
    sfx("Select 4");
  } else if (event == "INFO" && unit) {
    sfx("Select 1");
    Value scroll = Value::list();
    for (const auto& living : context_.game_state().get_units_in_party()) scroll.push_back(living->memo_key());
    memory.set_item("scroll_units", std::move(scroll));
    memory.set_item("current_unit", unit->memo_key());
    memory.set_item("next_state", Value("info_menu"));
    context_.state().change("transition_to");
  }
  return HookResult::None;
}

Surface BaseMarketSelectState::create_quick_disp() {
  const std::string text = translate("Market");
  Surface disp = image_mods::make_translucent(create_base_surf(49 + text_width("text", text), 24, "menu_bg_brown"), 0.1);
  if (const Surface buttons = sprites().get("buttons", "")) {
    const Surface select = engine::subsurface(buttons, kSelectButton);
    engine::blit(disp, select, {12 - kSelectButton.w / 2, 18 - kSelectButton.h});
  }
  render_text(disp, {"text"}, {text}, {}, {30, 3});
  return disp;
}

HookResult BaseMarketSelectState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseMarketSelectState::draw(Surface surface) {
  GameState& g = context_.game_state();
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  if (const auto unit = current_unit()) menus::draw_unit_items(surface, kItemBoxAt, g, unit, {.include_face = true, .shimmer = 2});
  if (quick_disp_) engine::blit(surface, quick_disp_, kLegendAt);
  draw_funds(surface, g);
  return surface;
}

}  // namespace qv
