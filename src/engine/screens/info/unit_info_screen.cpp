/*
 * Runs the frame-by-frame behaviour behind the unit info screens. start() reads the request out of
 * the game's memory, resets the screen and hands over to the opening fade. From then on
 * take_input() feeds either help mode or browsing, and update() advances whichever slide is
 * running. A set transition_ shuts out input until the slide ends, and next_unit_ tells a unit
 * slide from a page slide. A unit slide replaces unit_ halfway through, dropping the cached
 * pictures at that moment, and leave() writes the result back to memory.
 */
#include "engine/screens/info/unit_info_screen.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_menu_portrait.h"
#include "engine/screens/info/unit_slide.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::string_view PERSONAL_DATA = "personal_data";
constexpr std::string_view NOTES = "notes";
// Width in pixels of the clickable strip along each side of the 240 x 160 screen.
constexpr int EDGE = 16;

bool released(const std::vector<std::string>& directions, std::string_view direction) {
  return std::ranges::find(directions, direction) != directions.end();
}

// The first of `order` among the directions released this frame.
std::string_view first_released(const std::vector<std::string>& directions,
                                const std::array<std::string_view, 4>& order) {
  // The order decides between directions released in the same frame: with RIGHT and UP both
  // released, an order that lists RIGHT first yields RIGHT and UP is dropped.
  for (std::string_view direction : order)
    if (released(directions, direction)) return direction;
  // An empty view equals none of the direction names, so callers simply compare it and do nothing.
  return {};
}

}  // namespace

UnitInfoScreen::UnitInfoScreen(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context) {}

// Defined here because the header only forward-declares the background and portrait classes, and
// their unique_ptr members need the complete types to be destroyed.
UnitInfoScreen::~UnitInfoScreen() = default;

bool UnitInfoScreen::shows_notes(const UnitObject& unit) const {
  return context_.services().database().constants.is_on("unit_notes") && !unit.notes.empty();
}

// Needs current_unit in memory to name a unit. Without one it asks the state machine to go back
// and returns early, leaving unit_ null, which take_input() tests before it uses the unit.
HookResult UnitInfoScreen::start() {
  GameState& game = context_.game_state();
  const Value suffix = game.game_vars.get("_ui_suffix", Value(""));
  bg_ = create_background("info_menu_background" + (suffix.is_string() ? suffix.as_string() : std::string()));

  Value& memory = context_.memory();
  unit_ = unit_from_memory(game, memory.get(Value("current_unit")));
  if (!unit_) {
    QV_ERROR("The unit info screen opened without a unit in current_unit; it closes");
    context_.state().back();
    return HookResult::None;
  }
  scroll_units_ = info_scroll_units(game, *unit_, memory.get(Value("scroll_units")));
  // Cleared once read, so that a later opening that sets no list of its own does not pick up this
  // one.
  memory.set_item("scroll_units", Value());

  const Value page = memory.get(Value("info_menu_state"));
  state_ = page.is_string() ? page.as_string() : std::string(PERSONAL_DATA);
  // The remembered page may come from a unit with notes; one without them, or with the constant
  // off, opens on the personal data instead.
  if (state_ == NOTES && !shows_notes(*unit_)) state_ = PERSONAL_DATA;

  growth_flag_ = false;
  info_flag_ = false;
  fluid_ = FluidScroll(200, 1);
  drop_panels(false);
  info_graph_.set_current_state(state_);
  rescuer_.reset();
  next_unit_.reset();
  transition_.reset();
  swapped_ = false;
  scroll_offset_y_ = 0;
  transition_counter_ = 0;
  transparency_ = 0;
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult UnitInfoScreen::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

// The scroll timer is updated before the guard, so it keeps following the keys during a slide,
// while directions reported in those frames are discarded.
HookResult UnitInfoScreen::take_input(std::string_view event) {
  fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  if (!unit_ || transition_) return HookResult::None;
  if (info_flag_)
    help_input(event, directions);
  else
    browse_input(event, directions);
  return HookResult::None;
}

void UnitInfoScreen::help_input(std::string_view event, const std::vector<std::string>& directions) {
  if (const auto mouse = context_.services().input().get_mouse_position()) info_graph_.handle_mouse(*mouse);
  if (event == "INFO" || event == "BACK") {
    context_.sound().play_sfx("Info Out");
    info_graph_.set_transition_out();
    info_flag_ = false;
    return;
  }
  // AUX does not return, so a direction released in the same frame still moves the help cursor
  // afterwards.
  if (event == "AUX") help_aux();
  const std::string_view direction = first_released(directions, {"RIGHT", "LEFT", "UP", "DOWN"});
  const bool moved = direction == "RIGHT"  ? info_graph_.move_right()
                     : direction == "LEFT" ? info_graph_.move_left()
                     : direction == "UP"   ? info_graph_.move_up()
                     : direction == "DOWN" ? info_graph_.move_down()
                                           : false;
  if (moved) context_.sound().play_sfx("Select 6");
}

void UnitInfoScreen::browse_input(std::string_view event, const std::vector<std::string>& directions) {
  if (event == "INFO") {
    context_.sound().play_sfx("Info In");
    info_graph_.set_transition_in();
    info_flag_ = true;
    return;
  }
  if (event == "AUX" && state_ == PERSONAL_DATA && unit_->team == "player" && context_.services().database().constants.is_on("growth_info")) {
    context_.sound().play_sfx("Select 3");
    growth_flag_ = !growth_flag_;
    // Only the help graph switches to the growths; state_ stays on the personal data page, so that
    // is the page name leave() stores.
    info_graph_.set_current_state(growth_flag_ ? InfoGraph::GROWTHS : PERSONAL_DATA);
  }
  if (event == "BACK") {
    if (!rescuer_) {
      leave();
      return;
    }
    // While a carried unit is shown, BACK returns to its carrier instead of closing the screen:
    // change_unit() takes the unit in rescuer_ whatever the direction.
    change_unit(Move::PREVIOUS);
  }
  if (event == "SELECT") {
    // A click near an edge acts as that direction.
    if (const auto mouse = context_.services().input().get_mouse_position()) {
      // The sides are tested before the top and bottom, so a click in a corner turns the page:
      // (10, 5) is a left click. On the right the strip starts at x = 224, at the bottom at y =
      // 144.
      if (mouse->x <= EDGE)
        turn(-1);
      else if (mouse->x >= 240 - EDGE)
        turn(1);
      else if (mouse->y <= EDGE)
        change_unit(Move::PREVIOUS);
      else if (mouse->y >= 160 - EDGE)
        change_unit(Move::NEXT);
    }
    // Reached by the key as well as by a click; a click that has just started a slide does not
    // also open the carried unit.
    if (!transition_ && unit_->traveler) change_unit(Move::CARRIED);
  }
  // One slide at a time: a direction released in the frame that started
  // one does not start another.
  if (transition_) return;
  const std::string_view direction = first_released(directions, {"RIGHT", "LEFT", "DOWN", "UP"});
  if (direction == "RIGHT") turn(1);
  if (direction == "LEFT") turn(-1);
  if (direction == "DOWN") change_unit(Move::NEXT);
  if (direction == "UP") change_unit(Move::PREVIOUS);
}

// Picks the unit to show and starts the slide; unit_ itself changes later, in update_unit_slide().
// CARRIED requires unit_->traveler to be set, which browse_input() checks.
void UnitInfoScreen::change_unit(Move move) {
  context_.sound().play_sfx("Status_Character");
  std::shared_ptr<UnitObject> target;
  if (move == Move::CARRIED) {
    target = context_.game_state().get_unit(*unit_->traveler);
    if (!target) return;
    rescuer_ = unit_;
  } else if (rescuer_) {
    // Takes the carrier and empties rescuer_ in one step, so the following move scrolls through
    // the list again.
    target = std::exchange(rescuer_, nullptr);
  } else if (scroll_units_.size() > 1) {
    const auto n = static_cast<std::ptrdiff_t>(scroll_units_.size());
    // Wraps at both ends. With three units, NEXT from index 2 gives (2 + 1) % 3 = 0 and PREVIOUS
    // from index 0 gives (0 + 3 - 1) % 3 = 2; adding n keeps the value from going negative.
    const auto at = std::ranges::find(scroll_units_, unit_) - scroll_units_.begin();
    // A unit missing from the list steps onto its first or last unit.
    const std::ptrdiff_t index = at == n                ? (move == Move::NEXT ? 0 : n - 1)
                                 : move == Move::NEXT ? (at + 1) % n
                                                      : (at + n - 1) % n;
    target = scroll_units_[static_cast<std::size_t>(index)];
  } else {
    return;
  }
  if (state_ == NOTES && !shows_notes(*target)) {
    state_ = PERSONAL_DATA;
    info_graph_.set_current_state(state_);
  }
  next_unit_ = std::move(target);
  // Names the way the picture travels: NEXT slides up, PREVIOUS and CARRIED slide down.
  // update_unit_slide() turns this into the sign of the offset.
  transition_ = move == Move::NEXT ? "UP" : "DOWN";
  swapped_ = false;
  transition_counter_ = 0;
}

HookResult UnitInfoScreen::update() {
  if (next_unit_)
    update_unit_slide();
  else if (transition_)
    update_page_slide();
  return HookResult::None;
}

// Plays two tables in turn, the old unit out and the new one in. The counter is raised first, so
// frame 1 reads entry 0. When it reaches SLIDE_OUT_FRAMES the unit is swapped and the last
// outgoing offset stays for that frame; the next call starts SLIDE_IN.
void UnitInfoScreen::update_unit_slide() {
  ++transition_counter_;
  const int sign = transition_ == "DOWN" ? 1 : -1;
  if (!swapped_) {
    if (transition_counter_ < SLIDE_OUT_FRAMES) {
      const SlideFrame& frame = SLIDE_OUT[static_cast<std::size_t>(transition_counter_ - 1)];
      transparency_ = frame.transparency;
      scroll_offset_y_ = frame.offset * sign;
    } else {
      unit_ = next_unit_;
      // Must follow the assignment to unit_, so that panels built from now on belong to the new
      // unit.
      drop_panels(true);
      swapped_ = true;
      transition_counter_ = 0;
    }
    return;
  }
  const SlideFrame& frame = SLIDE_IN[static_cast<std::size_t>(transition_counter_ - 1)];
  transparency_ = frame.transparency;
  scroll_offset_y_ = frame.offset * sign;
  // Clearing next_unit_ and transition_ together lets input through again. The last SLIDE_IN entry
  // stays in force as the resting offset and transparency.
  if (transition_counter_ == static_cast<int>(SLIDE_IN.size())) {
    transition_.reset();
    next_unit_.reset();
    swapped_ = false;
    transition_counter_ = 0;
  }
}

void UnitInfoScreen::leave() {
  context_.sound().play_sfx("Select 4");
  GameState& game = context_.game_state();
  Value& memory = context_.memory();
  memory.set_item("info_menu_state", Value(state_));
  memory.set_item("current_unit", unit_->memo_key());
  // The map cursor follows the last unit shown, but only for a unit that stands on the map,
  // outside roaming, and when a level view with a cursor exists.
  if (unit_->position && !game.is_roam())
    if (LevelView* level = context_.level_view())
      if (LevelCursor* cursor = level->cursor()) cursor->set_pos(*unit_->position);
  context_.state().change("transition_pop");
}

void UnitInfoScreen::drop_panels(bool keep_last_aabb) {
  drop_unit_pictures();
  portrait_.reset();
  portrait_image_ = Surface();
  // Forgetting the last eye state makes paste_portrait() create a new picture for the next
  // animator.
  portrait_state_ = -1;
  info_graph_.clear(keep_last_aabb);
}

void UnitInfoScreen::draw_background(Surface& surface) {
  if (bg_) {
    bg_->draw(surface);
  } else if (const Surface black = context_.services().sprites().get("bg_black", "")) {
    engine::blit(surface, black, {0, 0});
  }
}

// Fills either portrait_ or portrait_image_. With an animator the picture stays empty until the
// first paste_portrait() creates it; a class icon is ready at once and never changes.
void UnitInfoScreen::make_portrait() {
  // The face: the portrait's animator, else the class icon, else nothing.
  const PortraitPrefab* portrait =
      unit_->portrait_nid ? context_.services().resources().portraits.get(*unit_->portrait_nid) : nullptr;
  if (portrait) {
    portrait_ = std::make_unique<InfoMenuPortrait>(*portrait, context_.services().database().constants.is_on("info_menu_blink"));
    portrait_offset_ = portrait->info_offset;
  } else {
    PortraitPicture picture = get_portrait({"", unit_->klass ? std::string_view(*unit_->klass) : ""});
    portrait_image_ = picture.image;
    portrait_offset_ = picture.offset;
  }
}

// Each call also advances the blink animation, so it is meant to run once per drawn frame.
void UnitInfoScreen::paste_portrait(Surface& column, engine::Point at) {
  if (portrait_) {
    portrait_->update();
    // A new picture only when the eyes change.
    if (portrait_->blink_state() != portrait_state_) {
      portrait_image_ = portrait_->create_image();
      portrait_state_ = portrait_->blink_state();
    }
  }
  if (!portrait_image_) return;
  // Cuts an 80-pixel strip from the middle: a picture 96 wide is read from x = (96 - 80) / 2 = 8.
  const engine::Rect face{(portrait_image_.get_width() - 80) / 2, portrait_offset_, 80, 72};
  engine::blit(column, portrait_image_, at, face);
}

}  // namespace qv
