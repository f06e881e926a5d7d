/*
 * Runs the screen on which a unit picks a feat, from building the menu to granting the skill.
 * start reads the unit from the game's memory, collects the feats and builds the menu and the
 * title picture. If there is no unit or no feat it pops the state and leaves menu_ null, which
 * take_input, update and draw each check first. Input moves the cursor, and SELECT goes through
 * choose, which pops the state and grants the feat.
 */
#include "engine/screens/growth/feat_choice_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/growth/feat_choice.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/growth/skill_grant.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{5, 2};
constexpr int kFaceWidth = 80;
constexpr int kFaceHeight = 72;

}  // namespace

FeatChoiceState::FeatChoiceState(std::string name, GameContext& context)
    : MapState(std::move(name), context), context_(context) {}

// Defined here because the header only forward-declares FeatChoice, and unique_ptr needs the full
// type to delete it.
FeatChoiceState::~FeatChoiceState() = default;

HookResult FeatChoiceState::start() {
  GameState& game = context_.game_state();
  unit_ = unit_from_memory(game, "current_unit");
  std::vector<const SkillPrefab*> feats;
  for (const SkillPrefab& skill : context_.services().database().skills)
    if (skill.has_component("feat")) feats.push_back(&skill);
  if (!unit_ || feats.empty()) {
    QV_WARNING("feat_choice: {} (nothing given)", unit_ ? "the database holds no feat" : "no unit in current_unit");
    game.state().back();
    return HookResult::Repeat;
  }
  menu_ = std::make_unique<FeatChoice>(game, unit_, feats, kLayout, menus::MenuPlacement::center());
  menu_->shimmer = 2;
  const engine::Point centred = menu_->get_topleft();
  // The menu is first placed in the centre to learn its x, then pinned by height so that 4 pixels
  // stay free below it. A menu 88 pixels high gets y = 160 - 88 - 4 = 68.
  menu_->topleft = menus::MenuPlacement::at(centred.x, 160 - menu_->get_menu_height() - 4);
  std::vector<bool> owned;
  // One flag per feat, in the order of the rows, as set_ignore takes them by position.
  for (const SkillPrefab* feat : feats) owned.push_back(unit_->get_skill(std::string_view(feat->nid)) != nullptr);
  menu_->set_ignore(owned);

  const std::string title = translate("Feat Choice");
  label_ = create_base_surf(text_width("text", title) + 16, 24);
  render_text(label_, {"text"}, {title}, {""}, {label_.get_width() / 2, 4}, HAlignment::CENTER);
  return HookResult::None;
}

HookResult FeatChoiceState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

HookResult FeatChoiceState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  menu_->handle_mouse();
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto held = [&](std::string_view d) { return std::find(directions.begin(), directions.end(), d) != directions.end(); };
  bool moved = false;
  if (held("DOWN")) moved = menu_->move_down(first_push) || moved;
  else if (held("UP")) moved = menu_->move_up(first_push) || moved;
  // The two axes are handled apart, so a diagonal moves both ways in one frame. The call stands
  // left of `|| moved`, since the other order would skip the sideways move after a vertical one.
  if (held("RIGHT")) moved = menu_->move_right(first_push) || moved;
  else if (held("LEFT")) moved = menu_->move_left(first_push) || moved;
  if (moved) context_.sound().play_sfx("Select 6");

  if (event == "BACK") {
    context_.sound().play_sfx(menu_->info_flag ? "Info Out" : "Info In");
    menu_->toggle_info();
  } else if (event == "INFO") {
    context_.sound().play_sfx("Select 2");
    // The unit's memo key goes back under the same key that start reads, before the state change
    // is asked for.
    context_.memory().set_item("current_unit", unit_->memo_key());
    context_.memory().set_item("next_state", Value("info_menu"));
    context_.state().change("transition_to");
  } else if (event == "SELECT") {
    choose();
  }
  return HookResult::None;
}

void FeatChoiceState::choose() {
  const MenuValue current = menu_->get_current();
  const std::string* nid = std::get_if<std::string>(&current);
  // A current value that holds no nid ends the choice here, with the screen still open.
  if (!nid) return;
  context_.sound().play_sfx("Select 1");
  GameState& game = context_.game_state();
  // The pop is asked for before the grant, so a state that the grant may open comes after it and
  // is not the one popped.
  game.state().back();
  give_skill_with_banner(game, unit_, *nid, Value(unit_->nid), SourceType::PERSONAL);
}

HookResult FeatChoiceState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface FeatChoiceState::draw(Surface surface) {
  if (!menu_) return surface;
  const int menu_top = menu_->get_topleft().y;
  const PortraitPicture face = get_portrait({unit_->portrait_nid ? std::string_view(*unit_->portrait_nid) : "",
                                             unit_->klass ? std::string_view(*unit_->klass) : ""});
  // Cuts an 80 by 72 window from the middle of the portrait, with its bottom edge on the menu's
  // top. An image 96 wide is read from x = (96 - 80) / 2 = 8.
  if (!face.image.empty())
    engine::blit(surface, face.image, {80, menu_top - kFaceHeight},
                 engine::Rect{(face.image.get_width() - kFaceWidth) / 2, face.offset, kFaceWidth, kFaceHeight});
  engine::blit(surface, label_, {0, 0});
  menu_->draw(surface);
  if (menu_->info_flag) menu_->draw_info(surface);
  return surface;
}

}  // namespace qv
