/*
 * Reuses UnitChooser for the market by giving it a target state, a legend, a backdrop to fall back
 * on and an item box. start() shares the backdrop and the table with other screens, and draw()
 * adds the funds to what the base class drew.
 */
#include "engine/screens/base/base_market_select_state.h"

#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/prep/prep_funcs.h"

namespace qv {

namespace {

constexpr engine::Point kItemBoxAt{6, 72};

}  // namespace

BaseMarketSelectState::BaseMarketSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : UnitChooser(std::move(name), context, objects, {.next_state = "prep_market"}) {}

BaseMarketSelectState::~BaseMarketSelectState() = default;

HookResult BaseMarketSelectState::start() {
  // The base class runs first, because bg_ and menu_ are shared as they stand after its start().
  // Its result is returned unchanged.
  const HookResult result = UnitChooser::start();
  // The market draws the same backdrop; the table keeps its cursor while
  // the market is open.
  objects_.set<PanoramaBackground>("prep_bg", bg_);
  objects_.set<menus::Table>("manage_menu", menu_);
  return result;
}

std::shared_ptr<PanoramaBackground> BaseMarketSelectState::fallback_background() {
  return create_background("rune_background");
}

std::string BaseMarketSelectState::legend_text() const { return translate("Market"); }

Surface BaseMarketSelectState::create_quick_disp() const { return legend(translate("Market")); }

void BaseMarketSelectState::draw_unit_box(Surface& surface) {
  // With no unit under the cursor the item box is left out.
  if (const auto unit = current_unit())
    menus::draw_unit_items(surface, kItemBoxAt, game_context_.game_state(), unit, {.include_face = true, .shimmer = 2});
}

Surface BaseMarketSelectState::draw(Surface surface) {
  // The funds go on last, over the chooser's own drawing.
  surface = UnitChooser::draw(std::move(surface));
  draw_funds(surface, game_context_.game_state());
  return surface;
}

}  // namespace qv
