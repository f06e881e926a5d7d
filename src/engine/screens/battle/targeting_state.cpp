/*
 * Lets the player pick a target tile for the ability named in memory and then applies that
 * ability. start asks the ability for its tiles and gives them to a SelectionHelper, which decides
 * where each direction or the mouse moves the cursor. The cursor's position is the selection
 * itself: the previews, the trade partner and the pennant are all worked out from it anew.
 * traveler_mode_ adds a second choice on one tile, between a unit and the one it carries.
 */
#include "engine/screens/battle/targeting_state.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/hud/pennant.h"
#include "engine/hud/map_hud.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/abilities.h"
#include "engine/rules/equations.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

constexpr int kScreenWidth = 240;

int figure(std::string_view equation, const UnitObject& unit) {
  return whole_number(equations::parser().call(equation, unit));
}

// The rescue window (carrier, carried) or the give window (carried,
// receiver): both names, and each unit's figure in its own row.
Surface preview_window(SpriteDict& sprites, std::string_view image, const UnitObject& first, int first_figure, const UnitObject& second,
                       int second_figure) {
  // The text is drawn into the window, so it works on a copy and leaves the stored sprite as it
  // was.
  Surface window = engine::copy_surface(sprites.get(std::string(image)));
  const int right = window.get_width() - 5;
  // The two rows lie 48 pixels apart, names at 8 and 56 and figures at 24 and 72;
  // draw_preview_window spaces the standing sprites by the same 48.
  render_text(window, {"text"}, {first.name.value_or(first.nid)}, {}, {32, 8});
  render_text(window, {"text"}, {second.name.value_or(second.nid)}, {}, {32, 56});
  render_text(window, {"text-blue"}, {std::to_string(first_figure)}, {}, {right, 24}, HAlignment::RIGHT);
  render_text(window, {"text-blue"}, {std::to_string(second_figure)}, {}, {right, 72}, HAlignment::RIGHT);
  return window;
}

void draw_standing(Surface& surface, const UnitObject& unit, Point at) {
  if (MapSprite* sprite = load_map_sprite(unit, unit.team)) engine::blit(surface, sprite->create_image("passive"), at);
}

}  // namespace

void draw_preview_window(Surface& surface, const Surface& window, Point at, const UnitObject& first,
                         const UnitObject& second) {
  engine::blit(surface, window, at);
  draw_standing(surface, first, {at.x - 12, at.y - 16});
  draw_standing(surface, second, {at.x - 12, at.y + 32});
}

Point rescue_preview_position(int cursor_x, double camera_x, int width) {
  // The division is in whole numbers, so 15 / 2 is 7. With the camera at 0, a cursor at column 7
  // puts the window at the left edge, and column 6 puts it at the right: a window 80 wide starts
  // at 240 - 4 - 80 = 156.
  if (cursor_x > 15 / 2 + camera_x - 1) return {0, 0};
  return {kScreenWidth - 4 - width, 0};
}

TargetingState::TargetingState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

TargetingState::~TargetingState() = default;

HookResult TargetingState::start() {
  LevelCursor* cursor = level_cursor(game_context_);
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  const Value* chosen = context().memory().find("ability");
  // A missing or non-string entry falls back to "Trade".
  ability_ = &ability_named(chosen && chosen->is_string() ? chosen->as_string() : std::string("Trade"));
  std::vector<Point> targets;
  if (unit_) {
    const auto tiles = ability_->targets(*unit_);
    targets.assign(tiles.begin(), tiles.end());
  }
  // The helper is made even without a unit, with no targets, because take_input uses it unchecked.
  selection_ = std::make_unique<SelectionHelper>(targets);
  // The cursor starts on the target nearest to the unit; with no target it stays put.
  if (cursor && unit_ && unit_->position)
    if (const auto closest = selection_->get_closest(*unit_->position)) cursor->set_pos(*closest);
  // The pennant's text key is built from the ability's name, as in "Trade_desc".
  pennant_ = std::make_unique<Pennant>(game_context_.services().sprites(), std::string(ability_->name) + "_desc");
  traveler_mode_ = false;
  return HookResult::None;
}

HookResult TargetingState::begin() {
  fluid.reset_on_change_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->combat_show();
  if (unit_) unit_->sprite().change_state("chosen");
  return HookResult::None;
}

std::shared_ptr<UnitObject> TargetingState::unit_under_cursor() const {
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  const std::optional<Point> pos = cursor ? cursor->get_position() : std::nullopt;
  // A unit on a tile out of vision is treated as no unit, so the previews don't reveal it.
  if (!pos || !g.board || !g.board->in_vision(*pos)) return nullptr;
  UnitObject* found = g.board->get_unit(*pos);
  return found ? g.shared_unit(*found) : nullptr;
}

std::shared_ptr<UnitObject> TargetingState::traveler_of(const UnitObject& unit) const {
  return unit.traveler ? game_context_.game_state().get_unit(*unit.traveler) : nullptr;
}

// Moves to another target, or switches to a passenger first. If a Trade target carries a unit of
// the acting unit's team, the first step turns traveler_mode_ on and leaves the cursor there; the
// second turns it off and moves on. A target without such a passenger is left at the first step.
void TargetingState::step(Search search) {
  LevelCursor* cursor = level_cursor(game_context_);
  if (!cursor || !unit_) return;
  game_context_.sound().play_sfx("Select 6");
  if (ability_->name == "Trade") {
    const auto other = unit_under_cursor();
    const auto carried = other && other != unit_ ? traveler_of(*other) : nullptr;
    if (carried && carried->team == unit_->team) traveler_mode_ = !traveler_mode_;
  }
  if (traveler_mode_) return;
  const std::optional<Point> pos = cursor->get_position();
  if (!pos) return;
  // search points to one of the helper's methods, so the directions and AUX share this code.
  if (const auto next = ((*selection_).*search)(*pos)) cursor->set_pos(*next);
}

// Chooses whom a trade would be with. With the cursor on the acting unit itself, that is its own
// passenger if it has one; on another unit, the passenger only counts in traveler mode. An empty
// tile is treated like the acting unit's own.
std::shared_ptr<UnitObject> TargetingState::trade_shown() const {
  const auto under = unit_under_cursor();
  const auto u = under ? under : unit_;
  if (!u) return nullptr;
  const auto carried = traveler_of(*u);
  // The mouse can move the cursor while the mode is on, so the unit here may carry nobody and then
  // stands for itself.
  if (traveler_mode_) return carried ? carried : u;
  if (u == unit_ && carried) return carried;
  return u;
}

HookResult TargetingState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  // The vertical and horizontal pairs are tested apart, so a diagonal press takes two steps in one
  // frame; within a pair, DOWN and RIGHT come after and before their opposites only by this order
  // of tests.
  if (due("DOWN")) step(&SelectionHelper::get_down);
  else if (due("UP")) step(&SelectionHelper::get_up);
  if (due("LEFT")) step(&SelectionHelper::get_left);
  else if (due("RIGHT")) step(&SelectionHelper::get_right);
  // A target under the mouse takes the cursor; the traveller mode stays.
  LevelView* level = game_context_.level_view();
  LevelCursor* cursor = level_cursor(game_context_);
  // The mouse is read after the directions and before the event, so it overrides a step and a
  // SELECT in the same frame acts on the tile it picked.
  if (level && level->camera() && cursor)
    if (const auto picked = selection_->handle_mouse(game_context_.services().input().get_mouse_position(), *level->camera()))
      cursor->set_pos(*picked);

  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    g.state().back();
  } else if (event == "SELECT" && unit_) {
    game_context_.sound().play_sfx("Select 1");
    // The partner is stored before apply runs, so the ability can find it in memory. This happens
    // for whichever ability is active, not just Trade.
    if (const auto partner = trade_shown()) context().memory().set_item(Value("trade_partner"), partner->memo_key());
    ability_->apply(*unit_);
  } else if (event == "AUX") {
    step(&SelectionHelper::get_next);
  }
  return HookResult::None;
}

void TargetingState::draw_previews(Surface& surface) {
  if (!ability_) return;
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (!cursor || !unit_) return;
  const auto under = unit_under_cursor();
  const std::string_view name = ability_->name;
  // The window of `image` for the two units, each with its figure.
  const auto place = [&](std::string_view image, const UnitObject& first, std::string_view first_figure,
                         const UnitObject& second, std::string_view second_figure) {
    const Surface window =
        preview_window(game_context_.services().sprites(), image, first, figure(first_figure, first), second, figure(second_figure, second));
    // Without a camera the column is compared as if the map were not scrolled.
    const double camera_x = g.camera ? g.camera->get_x() : 0.0;
    const Point at = rescue_preview_position(cursor->get_position().value_or(Point{}).x, camera_x, window.get_width());
    draw_preview_window(surface, window, at, first, second);
  };
  if (name == "Rescue" && under) {
    place("rescue_window", *unit_, "rescue_aid", *under, "rescue_weight");
  } else if (name == "Take" && under) {
    // The figures follow the passenger, not the unit under the cursor, since the passenger is the
    // one who changes hands.
    if (const auto carried = traveler_of(*under)) place("rescue_window", *unit_, "rescue_aid", *carried, "rescue_weight");
  } else if (name == "Give" && under) {
    // Here the roles are turned round: the passenger comes first with its weight, and the receiver
    // second with its aid.
    if (const auto carried = traveler_of(*unit_)) place("give_window", *carried, "rescue_weight", *under, "rescue_aid");
  } else if (name == "Trade") {
    const auto shown = trade_shown();
    LevelView* level = game_context_.level_view();
    // trade_shown can return the acting unit itself, and a trade with oneself gets no preview.
    if (shown && shown != unit_ && level && level->ui_view()) level->ui_view()->draw_trade_preview(*shown, surface);
  }
}

Surface TargetingState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  draw_previews(surface);
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  const std::optional<Point> at = cursor ? cursor->get_position() : std::nullopt;
  // Only the map's last row sets this: with a height of 10, that is y 9 or more. The pennant is
  // drawn last and so lies over the previews.
  const bool on_top = at && g.tilemap() && at->y >= g.tilemap()->height - 1;
  if (pennant_) pennant_->draw(surface, on_top);
  return surface;
}

}  // namespace qv
