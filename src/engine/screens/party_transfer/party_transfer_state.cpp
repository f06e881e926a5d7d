/*
 * Lets the player move units between two parties and applies the result only after a yes. The
 * arranging screen fills two working lists from the parties and shows each in its own table, with
 * menu_ pointing at the active one. Moves change these lists and rebuild the tables, while the
 * units' own party stays as it was. START copies the lists into the memory objects for the
 * confirming screen, which writes the party of each listed unit on yes or returns to the
 * arrangement on no.
 */
#include "engine/screens/party_transfer/party_transfer_state.h"

#include <algorithm>
#include <utility>

#include "engine/component_system/skill_system.h"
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
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/input/yes_no_question.h"
#include "engine/screens/party_transfer/party_transfer.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kCountX = 100;
constexpr engine::Point kLegendAt{155, 105};
constexpr engine::Point kUnitTopAt{135, 65};

// Compares addresses, so it looks for this very object and not for one with an equal nid.
bool holds(const UnitList& units, const UnitObject* unit) {
  return std::ranges::any_of(units, [unit](const auto& each) { return each.get() == unit; });
}

// Gives null for a cell that holds no unit; callers must test for it.
std::shared_ptr<UnitObject> unit_of(const MenuValue& value) {
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value);
  return unit ? *unit : nullptr;
}

// The party's living units that the skills let the player pick.
UnitList selectable_units(GameState& game, const std::string& party) {
  UnitList units;
  for (auto& unit : game.get_units_in_party(party))
    if (skill_system::can_select(*unit)) units.push_back(std::move(unit));
  return units;
}

// The legend: each button image centred on x 20 beside its text, in a
// brown window a little translucent.
Surface make_legend(SpriteDict& sprites) {
  const std::string swap = translate("Swap");
  const std::string done = translate("Done");
  // The text starts at x 38, so 49 leaves 11 pixels to the right of the longer word. A word 30
  // wide gives a window of 79 and ends at 68.
  const int width = 49 + std::max(text_width("text", swap), text_width("text", done));
  Surface legend = image_mods::make_translucent(create_base_surf(width, 40, "menu_bg_brown"), 0.1);
  if (const Surface buttons = sprites.get("buttons", "")) {
    const Surface select = engine::subsurface(buttons, {0, 66, 14, 13});
    const Surface start = engine::subsurface(buttons, {0, 165, 33, 9});
    // Both images are placed by their bottom edge, at y 18 and 32: a height of 13 starts at 5, a
    // height of 9 at 23.
    engine::blit(legend, select, {20 - select.get_width() / 2, 18 - select.get_height()});
    engine::blit(legend, start, {20 - start.get_width() / 2, 32 - start.get_height()});
  }
  render_text(legend, {"text"}, {swap}, {}, {38, 3});
  render_text(legend, {"text"}, {done}, {}, {38, 19});
  return legend;
}

}  // namespace

// --- arranging --------------------------------------------------------------

PartyTransferState::PartyTransferState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {}

PartyTransferState::~PartyTransferState() = default;

HookResult PartyTransferState::start() {
  fluid = FluidScroll();
  bg_ = create_background("rune_background");
  transfer_ = context().memory_objects().get<PartyTransfer>(PartyTransfer::memory_key);
  // Nothing was handed over, so the screen asks to close before any table exists. take_input,
  // update and draw therefore check their table pointers.
  if (!transfer_) {
    QV_ERROR("party_transfer: no parties handed over; the screen closes");
    context().state().back();
    return HookResult::Repeat;
  }
  GameState& game = game_context_.game_state();
  top_units_ = selectable_units(game, transfer_->top_party);
  bottom_units_ = selectable_units(game, transfer_->bottom_party);
  // Only logged: the screen still opens, with an empty top table.
  if (top_units_.empty()) QV_ERROR("party_transfer: no selectable units in party {}", transfer_->top_party);

  menu1_ = std::make_unique<PartyTransferTable>(game, object_values(top_units_), kTopTable);
  menu2_ = std::make_unique<PartyTransferTable>(game, object_values(bottom_units_), kBottomTable,
                                                std::string("menu_bg_green"));
  // Needs both tables, since it writes its flags onto their rows.
  set_fixed();
  activate(*menu1_);
  legend_ = make_legend(game_context_.services().sprites());
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PartyTransferState::begin() {
  GameState& game = game_context_.game_state();
  // show_info leaves a unit under this key, and the cursor is put on whichever unit it names on
  // return. A missing or unknown unit, or one in neither list, moves nothing.
  const Value current = game.memory().get(Value("current_unit"));
  if (current.is_object() && current.as_object().key->is_string()) {
    const auto unit = game.get_unit(current.as_object().key->as_string());
    // The position in the list serves as the table index because each table is built from its list
    // in the same order: the third unit is at 2.
    const auto at = [&](const UnitList& units) {
      return static_cast<int>(std::ranges::find(units, unit) - units.begin());
    };
    if (unit && holds(top_units_, unit.get())) menu1_->move_to(at(top_units_));
    else if (unit && holds(bottom_units_, unit.get())) menu2_->move_to(at(bottom_units_));
    // Cleared so that a later begin does not pull the cursor back to this unit.
    game.memory().set_item("current_unit", Value());
  }
  fluid.reset_on_change_state();
  return HookResult::None;
}

bool PartyTransferState::is_fixed(const UnitObject& unit) const {
  return std::ranges::find(transfer_->fixed_units, unit.nid) != transfer_->fixed_units.end();
}

// Marks the rows of units that must keep their party and unmarks the others. Cells without a unit
// are left alone.
void PartyTransferState::set_fixed() {
  for (PartyTransferTable* table : {menu1_.get(), menu2_.get()})
    for (int i = 0; i < table->num_options(); ++i)
      if (const auto unit = unit_of(table->option(i).get())) table->option(i).ignore = is_fixed(*unit);
}

// Call this after any change to the working lists. The flags come last because they belong to the
// rows just rebuilt.
void PartyTransferState::update_options() {
  menu1_->update_options(object_values(top_units_));
  menu2_->update_options(object_values(bottom_units_));
  set_fixed();
}

// Keeps one table active and menu_ pointing at it. The argument must be one of the screen's own
// two tables, since any table other than menu1_ is taken to be menu2_.
void PartyTransferState::activate(PartyTransferTable& table) {
  PartyTransferTable& other = &table == menu1_.get() ? *menu2_ : *menu1_;
  other.deactivate();
  table.activate();
  menu_ = &table;
}

bool PartyTransferState::handle_mouse() {
  for (auto [table, units] : {std::pair{menu1_.get(), &top_units_}, std::pair{menu2_.get(), &bottom_units_}}) {
    if (!table->handle_mouse()) continue;
    // Pointing at the other table makes it active, unless it has no units for the cursor to rest
    // on.
    if (table != menu_ && !units->empty()) activate(*table);
    return true;
  }
  return false;
}

void PartyTransferState::move_cursor() {
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  for (const std::string& direction : directions) {
    game_context_.sound().play_sfx("Select 5");
    // Read anew for each direction, because the one before may have moved the cursor or switched
    // tables.
    const auto [row, column] = menu_->_true_coords(menu_->get_current_index());
    if (direction == "DOWN") {
      // DOWN crosses to the bottom table when no cell lies beneath in the same column. With a
      // second row filled only in columns 0 and 1, DOWN from row 0, column 2 already crosses. An
      // empty bottom table is not entered; the move then stays within the top one.
      if (menu_ == menu1_.get() && !menu1_->_exists(row + 1, column) && !bottom_units_.empty()) activate(*menu2_);
      else menu_->move_down(first_push);
    } else if (direction == "UP") {
      // The counterpart upwards: from the first row of the bottom table, UP enters the top table
      // if it has units.
      if (menu_ == menu2_.get() && row == 0 && !top_units_.empty()) activate(*menu1_);
      else menu_->move_up(first_push);
    } else if (direction == "LEFT") {
      menu_->move_left(first_push);
    } else if (direction == "RIGHT") {
      menu_->move_right(first_push);
    }
  }
}

void PartyTransferState::select() {
  const auto unit = unit_of(menu_->get_current());
  // Fixed units are refused here as well, so the rule does not rest on the row's ignore flag
  // alone.
  if (!unit || is_fixed(*unit)) {
    game_context_.sound().play_sfx("Select 4");
    return;
  }
  // The unit must be in the first list, which the holds tests below ensure; erasing at the end
  // iterator would be undefined. The local shared pointer keeps the unit alive between the erase
  // and the append.
  const auto move = [&](UnitList& from, UnitList& to) {
    from.erase(std::ranges::find(from, unit));
    to.push_back(unit);
    game_context_.sound().play_sfx("Select 1");
    update_options();
    // Moving away the last of five units can leave the index at 4 with only four rows, so the
    // cursor steps back to 3.
    if (menu_->get_current_index() >= menu_->num_options()) menu_->move_to(menu_->get_current_index() - 1);
  };
  if (holds(top_units_, unit.get())) move(top_units_, bottom_units_);
  else if (holds(bottom_units_, unit.get())) move(bottom_units_, top_units_);
  else game_context_.sound().play_sfx("Error");
}

void PartyTransferState::show_info() {
  const auto unit = unit_of(menu_->get_current());
  if (!unit) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  game_context_.sound().play_sfx("Select 1");
  GameState& game = game_context_.game_state();
  const std::string& party = menu_ == menu1_.get() ? transfer_->top_party : transfer_->bottom_party;
  std::vector<Value> scroll;
  for (const auto& each : game.get_units_in_party(party)) scroll.push_back(each->memo_key());
  game.memory().set_item("scroll_units", Value::list(std::move(scroll)));
  // The unit is stored as a key, not as a pointer; begin looks it up again by its nid.
  game.memory().set_item("current_unit", unit->memo_key());
  game.memory().set_item("next_state", Value("info_menu"));
  context().state().change("transition_to");
}

// Refuses while either side is over its limit. A limit of 0 lets any number through; with a limit
// of 5, five units pass and six do not.
void PartyTransferState::ask_to_confirm() {
  const auto over = [](const UnitList& units, int limit) {
    return limit > 0 && static_cast<int>(units.size()) > limit;
  };
  if (over(bottom_units_, transfer_->bottom_limit) || over(top_units_, transfer_->top_limit)) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  // The lists are copied, so the confirming screen has its own pair, though the units in them are
  // shared with this screen.
  auto sets = std::make_shared<PartyTransferSets>();
  sets->top_units = top_units_;
  sets->bottom_units = bottom_units_;
  sets->top_party = transfer_->top_party;
  sets->bottom_party = transfer_->bottom_party;
  // Stored before the change is asked for, because the confirming screen reads it in its start. A
  // later START replaces the earlier sets.
  context().memory_objects().set(std::string(PartyTransferSets::memory_key), std::move(sets));
  context().state().change("party_transfer_confirm");
  game_context_.sound().play_sfx("Select 2");
}

HookResult PartyTransferState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  // Mouse and directions come before the button, so SELECT and INFO act on the row reached in this
  // same frame.
  handle_mouse();
  move_cursor();
  if (event == "SELECT") select();
  else if (event == "BACK") game_context_.sound().play_sfx("Select 4");
  else if (event == "INFO") show_info();
  else if (event == "START") ask_to_confirm();
  return HookResult::None;
}

HookResult PartyTransferState::update() {
  if (menu1_) menu1_->update();
  if (menu2_) menu2_->update();
  return HookResult::None;
}

void PartyTransferState::draw_count(Surface& surface, std::size_t count, int limit, int y) const {
  if (limit <= 0) return;
  const std::string figure = std::to_string(count);
  const std::string rest = "/" + std::to_string(limit);
  // The count alone turns red when it passes the limit: 6 of 5 shows a red "6" before a blue "/5".
  // Moves may go past the limit, and ask_to_confirm is what stops them.
  render_text(surface, {static_cast<int>(count) > limit ? "text-red" : "text-blue", "text-blue"}, {figure, rest}, {},
              {kCountX, y});
}

Surface PartyTransferState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  // The tables exist only after a successful handover, so this test also covers transfer_, menu_
  // and the legend used below.
  if (!menu1_) return surface;
  menu1_->draw(surface);
  menu2_->draw(surface);
  render_text(surface, {"text-blue"}, {transfer_->top_name}, {}, {6, -2});
  render_text(surface, {"text-blue"}, {transfer_->bottom_name}, {}, {6, 77});
  draw_count(surface, top_units_.size(), transfer_->top_limit, -2);
  draw_count(surface, bottom_units_.size(), transfer_->bottom_limit, 77);
  engine::blit(surface, legend_, kLegendAt);
  if (const auto unit = unit_of(menu_->get_current()))
    menus::draw_unit_top(surface, game_context_.services(), kUnitTopAt, unit.get());
  return surface;
}

// --- confirming -------------------------------------------------------------

PartyTransferConfirmState::PartyTransferConfirmState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {}

PartyTransferConfirmState::~PartyTransferConfirmState() = default;

HookResult PartyTransferConfirmState::start() {
  // May find nothing; a yes is then handled like a no and changes no unit.
  sets_ = context().memory_objects().get<PartyTransferSets>(PartyTransferSets::memory_key);
  question_ = std::make_unique<YesNoQuestion>(game_context_.game_state(), std::string(header));
  return HookResult::None;
}

HookResult PartyTransferConfirmState::take_input(std::string_view event) {
  if (!question_) return HookResult::None;
  question_->take_directions(fluid);
  if (event == "BACK") {
    context().state().back();
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    if (question_->yes() && sets_) {
      // Here the units really change party. The sets hold only units the arranging screen listed,
      // so those it left out as not selectable keep theirs.
      for (const auto& unit : sets_->top_units) unit->party = sets_->top_party;
      for (const auto& unit : sets_->bottom_units) unit->party = sets_->bottom_party;
      // Both entries are dropped once applied. After a no they stay, and the arranging screen
      // still has its working lists.
      context().memory_objects().erase(PartyTransferSets::memory_key);
      context().memory_objects().erase(PartyTransfer::memory_key);
      context().state().change("transition_double_pop");
    } else {
      context().state().back();
    }
  }
  return HookResult::None;
}

HookResult PartyTransferConfirmState::update() {
  if (question_) question_->update();
  return HookResult::None;
}

Surface PartyTransferConfirmState::draw(Surface surface) {
  if (question_) question_->draw(surface);
  return surface;
}

}  // namespace qv
