/*
 * Holds both halves of a promotion or class change: a screen to pick the new class, and a scene
 * that plays the change. They are joined by the game's memory, where proceed leaves the unit and
 * the chosen class nid and PromotionState::start reads them. The scene shows the old class's
 * battle animation, swaps it for the new one, then hands the unit to the experience screen and
 * leaves once it runs again. ClassMove picks the option rules, the music and the trigger source in
 * both halves.
 */
#include "engine/screens/growth/promotion_state.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/team.h"
#include "data/database/terrain.h"
#include "data/database/unit_prefab.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/combat/battle_animation.h"
#include "engine/component_system/item_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/exp_grants.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/combat/battle_platform.h"
#include "engine/screens/combat/mock_combat.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int kPlatformTop = 88;
constexpr engine::Point kMenuAt{14, 13};
constexpr int kMenuRows = 5;
constexpr engine::Point kClassNameAt{114, 5};
constexpr engine::Point kWeaponsAt{130, 32};
constexpr engine::Point kDescriptionAt{6, 112};
constexpr int kMusicFadeMs = 50;

// The state name that proceed stores as "next_state" for the scene.
std::string_view scene_of(ClassMove move) { return move == ClassMove::promote ? "promotion" : "class_change"; }

}  // namespace

// --- Choice screens ---

PromotionChoiceState::PromotionChoiceState(std::string name, GameContext& context, ClassMove move)
    : MapState(std::move(name), context), context_(context), move_(move) {
  background_ = create_background("settings_background");
}

PromotionChoiceState::~PromotionChoiceState() = default;

std::vector<NID> PromotionChoiceState::find_options() {
  Value& memory = context_.memory();
  std::vector<NID> options;
  const Value* listed = memory.find_text("promo_options");
  // An empty list counts as no list, and the options then come from the unit's class or prefab.
  const bool explicit_list = listed && listed->is_sequence() && !listed->items().empty();
  if (explicit_list)
    for (const Value& klass : listed->items())
      if (klass.is_string()) options.push_back(klass.as_string());
  // Erased so that the list serves this visit only. `listed` points into the memory, so its
  // entries are copied before this and it must not be read after.
  memory.erase(Value("promo_options"));
  // A given list is final: neither the unit's own options nor the tier rule below touches it.
  if (explicit_list) return options;

  const Klass* current = unit_->klass ? context_.services().database().classes.get(*unit_->klass) : nullptr;
  // A promotion offers what the current class turns into, and nothing when the unit has no known
  // class. What follows is for class changes only.
  if (move_ == ClassMove::promote) return current ? current->turns_into : options;
  // A unit that is not generic may change to the alternate classes of its prefab; a generic one
  // may change to every class in the database. Both leave out the class it already has.
  if (!unit_->generic) {
    if (const UnitPrefab* prefab = unit_->prefab())
      for (const std::string& klass : prefab->alternate_classes)
        if (klass != unit_->klass) options.push_back(klass);
  } else {
    for (const Klass& klass : context_.services().database().classes)
      if (klass.nid != unit_->klass) options.push_back(klass.nid);
  }
  if (context_.services().database().constants.is_on("class_change_same_tier") && current)
    std::erase_if(options, [&](const NID& nid) {
      // Classes missing from the database go too, as they have no tier to compare.
      const Klass* klass = context_.services().database().classes.get(nid);
      return !klass || klass->tier != current->tier;
    });
  return options;
}

HookResult PromotionChoiceState::start() {
  GameState& game = context_.game_state();
  Value& memory = context_.memory();
  // These two items are read once and erased, so that a later visit does not inherit them.
  can_go_back_ = memory.get("can_go_back").truthy();
  combat_item_ = item_from_memory(game, "combat_item");
  memory.erase(Value("can_go_back"));
  memory.erase(Value("combat_item"));
  unit_ = unit_from_memory(game, "current_unit");
  if (unit_) options_ = find_options();
  // From here on each option is known to exist in the database, which is why the code below and in
  // changed_option and draw uses the class without a null check.
  std::erase_if(options_, [this](const NID& nid) { return !context_.services().database().classes.get(nid); });
  // Leaving here keeps menu_ null and started_ false, and the other hooks test these before they
  // touch the options.
  if (options_.empty()) {
    // Nothing to choose from: the screen cannot describe an option.
    QV_ERROR("{}: no class to offer {}", name(), unit_ ? unit_->nid : std::string("no unit"));
    context_.sound().play_sfx("Error");
    game.state().back();
    return HookResult::Repeat;
  }

  std::vector<std::string> names;
  for (const NID& nid : options_) {
    const Klass& klass = *context_.services().database().classes.get(nid);
    names.push_back(klass.name);
    std::vector<NID> usable;
    for (const auto& [weapon_type, gain] : klass.wexp_gain)
      if (gain.usable) usable.push_back(weapon_type);
    // One entry per option, in the same order as options_ and the menu rows, so a single index
    // serves all three.
    weapon_types_.push_back(std::move(usable));
  }
  menu_ = std::make_unique<menus::Choice>(game, unit_, text_values(names), menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->set_limit(kMenuRows);

  // The platform follows the terrain under the unit. A unit without a position, or terrain the
  // database does not know, gets "Floor".
  std::string platform_type = "Floor";
  if (game.tilemap() && unit_->position)
    if (const Terrain* terrain = context_.services().database().terrain.get(game.tilemap()->get_terrain(*unit_->position)))
      platform_type = terrain->platform;
  left_platform_ = load_platform(context_.services().resources(), platform_type, false);
  if (!left_platform_.empty()) right_platform_ = engine::flip_horiz(left_platform_);

  offset_ = kSlideMax;
  sliding_out_ = false;
  // Called for the first description, but it also starts a slide out. The platforms are already
  // fully out, so the flag is lowered again and they slide straight in.
  changed_option();
  sliding_out_ = false;
  started_ = true;
  game.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PromotionChoiceState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

// The preview slides out and back, and the description follows the cursor.
void PromotionChoiceState::changed_option() {
  // Only raises a flag: update then carries the platforms out to kSlideMax and back in. The
  // description is replaced at once, without waiting for the slide.
  sliding_out_ = true;
  const Klass* klass = context_.services().database().classes.get(options_[static_cast<std::size_t>(menu_->get_current_index())]);
  const Value self = Value(klass->nid);
  description_ = help_lines(with_breaks(translate_and_text_evaluate(klass->desc, nullptr, &self)));
}

HookResult PromotionChoiceState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  const int before = menu_->get_current_index();
  // The mouse reaches the class menu only while the confirm menu is closed. handle_mouse can
  // report true without a new row, so the index is compared before the preview restarts.
  if (!child_menu_ && menu_->handle_mouse() && menu_->get_current_index() != before) changed_option();

  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  // One direction is handled per frame, with DOWN first if both are held. The open confirm menu
  // takes the move, and the class preview then stays as it is.
  for (std::string_view direction : {"DOWN", "UP"}) {
    if (std::find(directions.begin(), directions.end(), direction) == directions.end()) continue;
    menus::Choice& moving = child_menu_ ? *child_menu_ : *menu_;
    const bool moved = direction == "DOWN" ? moving.move_down(first_push) : moving.move_up(first_push);
    if (moved) context_.sound().play_sfx("Select 6");
    if (!child_menu_) changed_option();
    break;
  }

  if (event == "BACK") {
    back();
  } else if (event == "SELECT") {
    // The first SELECT opens the confirm menu and the second acts on its row, so a class is never
    // taken with a single press.
    if (!child_menu_) {
      context_.sound().play_sfx("Select 1");
      child_menu_ = std::make_unique<menus::Choice>(context_.game_state(), unit_, text_values({"Change", "Cancel"}),
                                                    menus::MenuPlacement::beside(*menu_));
    } else if (std::get<std::string>(child_menu_->get_current()) == "Change") {
      context_.sound().play_sfx("Select 1");
      proceed();
    } else {
      context_.sound().play_sfx("Select 4");
      child_menu_.reset();
    }
  }
  return HookResult::None;
}

void PromotionChoiceState::back() {
  // BACK peels off one layer at a time: an open confirm menu closes first, and only then may the
  // screen itself be left, if can_go_back_ was set.
  if (child_menu_) {
    context_.sound().play_sfx("Select 4");
    child_menu_.reset();
    return;
  }
  if (!can_go_back_) {
    context_.sound().play_sfx("Error");
    return;
  }
  context_.sound().play_sfx("Select 4");
  context_.state().back();
  // An item handed over in "combat_item" has already been used when this screen opens, so backing
  // out clears the unit's attacked mark and reverses the use.
  if (combat_item_) {
    action::apply(std::make_shared<HasNotAttacked>(unit_));
    item_system::reverse_use(unit_.get(), combat_item_.get());
  }
}

void PromotionChoiceState::proceed() {
  Value& memory = context_.memory();
  memory.set_item("current_unit", unit_->memo_key());
  // Stored before the state change; the scene's start looks up "current_unit" and "next_class" by
  // these same keys.
  memory.set_item("next_class", Value(options_[static_cast<std::size_t>(menu_->get_current_index())]));
  memory.set_item("next_state", Value(std::string(scene_of(move_))));
  context_.state().change("transition_to_with_pop");
}

HookResult PromotionChoiceState::update() {
  if (!menu_) return HookResult::None;
  menu_->update();
  if (child_menu_) child_menu_->update();
  // The offset moves by kSlideStep per update. It grows to kSlideMax, where the flag drops, and
  // then shrinks to 0, where it rests. A new choice in mid-slide turns it outward from where it
  // is.
  if (sliding_out_) {
    offset_ = std::min(kSlideMax, offset_ + kSlideStep);
    if (offset_ == kSlideMax) sliding_out_ = false;
  } else {
    offset_ = std::max(0, offset_ - kSlideStep);
  }
  return HookResult::None;
}

Surface PromotionChoiceState::draw(Surface surface) {
  if (!started_) return surface;
  if (background_) background_->draw(surface);
  if (!left_platform_.empty()) {
    // Both halves share the offset and meet at x = 172 + offset_, so at rest the seam is at 172.
    engine::blit(surface, left_platform_, {120 - left_platform_.get_width() + offset_ + 52, kPlatformTop});
    engine::blit(surface, right_platform_, {120 + offset_ + 52, kPlatformTop});
  }
  const std::size_t current = static_cast<std::size_t>(menu_->get_current_index());
  if (const BmpFont* font = fonts().resolve("class"))
    font->blit(context_.services().database().classes.get(options_[current])->name, surface, kClassNameAt);
  for (std::size_t i = 0; i < weapon_types_[current].size(); ++i)
    draw_weapon(surface, weapon_types_[current][i], {kWeaponsAt.x + 16 * static_cast<int>(i), kWeaponsAt.y});
  menu_->draw(surface);
  if (child_menu_) child_menu_->draw(surface);
  if (const Surface box = context_.services().sprites().get("promotion_description", ""); !box.empty())
    engine::blit(surface, box, kDescriptionAt);
  if (const BmpFont* font = fonts().resolve("convo-white"))
    for (std::size_t i = 0; i < description_.size(); ++i)
      font->blit(description_[i], surface, {kDescriptionAt.x + 8, kDescriptionAt.y + 8 + 16 * static_cast<int>(i)});
  return surface;
}

// --- Scenes ---

PromotionState::PromotionState(std::string name, GameContext& context, ClassMove move)
    : State(std::move(name), context), context_(context), move_(move), host_(std::make_shared<MockCombat>(context.services())) {}

// Covers a scene destroyed before leave has run, so that the animations still get their
// reset_unit.
PromotionState::~PromotionState() { release_animations(); }

HookResult PromotionState::start() {
  GameState& game = context_.game_state();
  host_->create_background();
  const std::string variable = move_ == ClassMove::promote ? "_music_promotion" : "_music_class_change";
  const std::string constant = move_ == ClassMove::promote ? "music_promotion" : "music_class_change";
  // The game variable wins over the database constant, and an empty text counts as not set. With
  // neither, song_ stays empty and leave does not fade back.
  const Value chosen = game.game_vars.get(variable);
  const Value& fallback = context_.services().database().constants.value(constant);
  if (chosen.is_string() && !chosen.as_string().empty()) song_ = chosen.as_string();
  else if (fallback.is_string() && !fallback.as_string().empty()) song_ = fallback.as_string();
  if (song_) context_.services().sound().fade_in(*song_, {.fade_in = kMusicFadeMs});

  unit_ = unit_from_memory(game, "current_unit");
  left_platform_ = load_platform(context_.services().resources(), "Floor", false);
  if (!left_platform_.empty()) right_platform_ = engine::flip_horiz(left_platform_);
  if (unit_) {
    const Team* team = context_.services().database().teams.get(unit_->team);
    const std::string colour = team ? team->combat_color : "red";
    // The name is written on a copy, which leaves the sprite itself clean for other units.
    name_tag_ = engine::copy_surface(context_.services().sprites().get("combat_name_right_" + colour));
    if (const BmpFont* font = fonts().resolve("text-brown")) font->blit_center(unit_->name.value_or(unit_->nid), name_tag_, {36, 8});
  }
  host_->setup_dark();
  step_ = Step::init;
  last_update_ = context_.get_time();

  // The unit's battle animation in its class and in the next one; without
  // either the change goes to the experience screen at once.
  if (unit_) {
    BattleAnimationMaker& maker = battle_animation_maker();
    const Value* next = context_.memory().find("next_class");
    const Klass* next_class = next && next->is_string() ? context_.services().database().classes.get(next->as_string()) : nullptr;
    old_anim_ = maker.get_battle_anim(*unit_, nullptr);
    if (next_class) new_anim_ = maker.get_battle_anim(*unit_, nullptr, 1, next_class);
  }
  // One animation alone is no use, as the scene needs both classes. The one that was made is
  // released, and the scene goes on at the level_up step without a transition in.
  if (!old_anim_ || !new_anim_) {
    release_animations();
    hand_to_exp_screen();
    return HookResult::Repeat;
  }
  context_.state().change("transition_in");
  // Each animation gets the other as its partner on the same host, before either is updated or
  // drawn. The old class is shown first.
  new_anim_->pair(*host_, old_anim_.get(), false, 0);
  old_anim_->pair(*host_, new_anim_.get(), true, 0);
  shown_ = old_anim_.get();
  return HookResult::Repeat;
}

void PromotionState::release_animations() {
  // shown_ is a bare pointer into one of the two animations, so it is cleared before they go. A
  // second call, from the destructor after leave, finds only null pointers and does nothing.
  shown_ = nullptr;
  for (std::shared_ptr<BattleAnimation>* anim : {&old_anim_, &new_anim_}) {
    if (*anim) (*anim)->reset_unit();
    anim->reset();
  }
}

// False when nothing is shown or the animation has no such effect. The callers ignore the result,
// because the steps wait on effect_playing instead.
bool PromotionState::start_effect(std::string_view effect_nid) {
  if (!shown_) return false;
  std::unique_ptr<BattleAnimation> effect = shown_->get_effect(effect_nid, false, "Attack");
  if (!effect) return false;
  shown_->add_effect(std::move(effect));
  return true;
}

HookResult PromotionState::begin() {
  // Restarts the wait of the current step, so time spent while another state was running does not
  // count towards it.
  last_update_ = context_.get_time();
  return HookResult::None;
}

std::string_view PromotionState::to_text(Step step) {
  // Indexed by the step, so the order must follow the enum.
  constexpr std::array<std::string_view, 7> kTexts = {"init", "right", "left", "wait", "level_up", "leave", "done"};
  static_assert(kTexts.size() == static_cast<std::size_t>(Step::done) + 1, "one text per step");
  return kTexts[static_cast<std::size_t>(step)];
}

void PromotionState::set_state(Step step) {
  step_ = step;
  last_update_ = context_.get_time();
}

void PromotionState::hand_to_exp_screen() {
  // The step is set before the unit is checked, so without a unit the scene still goes on to leave
  // and does not hang.
  set_state(Step::level_up);
  if (!unit_) {
    QV_ERROR("{}: no unit in current_unit", name());
    return;
  }
  // The grant carries 0 experience; the last field tells the experience screen which kind of
  // change this is.
  push_exp_grant(context_.game_state(),
                 {unit_, 0, host_, move_ == ClassMove::promote ? "promote" : "class_change"});
  context_.state().change("exp");
}

HookResult PromotionState::update() {
  const std::int64_t elapsed = context_.get_time() - last_update_;
  // With nothing shown, an effect counts as over and the step moves on.
  const bool effect_over = !shown_ || !shown_->effect_playing();
  switch (step_) {
    case Step::init:
      if (elapsed > kInitMs) {
        // The flag above was read before this effect started, but the `right` step is first tested
        // in the next update, after the shown animation has been updated once.
        set_state(Step::right);
        start_effect("Promotion1");
      }
      break;
    case Step::right: if (effect_over) show_new_class(); break;
    case Step::left: if (effect_over) set_state(Step::wait); break;
    case Step::wait: if (elapsed > kWaitMs) hand_to_exp_screen(); break;
    // Moves on at the first update after the hand-over; leave then waits kLeaveMs from there.
    case Step::level_up: set_state(Step::leave); break;
    // Returns at once, since leave releases the animations and nothing is left to update below.
    case Step::leave: if (elapsed > kLeaveMs) return leave(); break;
    case Step::done: return HookResult::Repeat;
  }
  if (shown_) shown_->update();
  return HookResult::None;
}

void PromotionState::show_new_class() {
  // The swap comes before the effect, because start_effect plays on whatever shown_ points to.
  shown_ = new_anim_.get();
  set_state(Step::left);
  start_effect("Promotion2");
}

HookResult PromotionState::leave() {
  context_.state().change("transition_pop");
  // In `done` further updates only return Repeat, so the pop is asked for once.
  set_state(Step::done);
  release_animations();
  if (song_) context_.services().sound().fade_back();
  return HookResult::Repeat;
}

Surface PromotionState::draw(Surface surface) {
  if (!host_->bg) return surface;
  host_->bg->draw(surface);
  // A fresh copy each frame: the platforms, the name tag and the tint go onto it and do not pile
  // up on the host's own surface.
  interface_ = engine::copy_surface(host_->combat_surf);
  if (!left_platform_.empty()) {
    engine::blit(interface_, left_platform_, {120 - left_platform_.get_width(), kPlatformTop});
    engine::blit(interface_, right_platform_, {120, kPlatformTop});
  }
  if (!name_tag_.empty()) engine::blit(interface_, name_tag_, {243 - name_tag_.get_width(), 0});
  // The host's colouring is applied to the interface before it is put on the screen, so the
  // background and the unit's animation keep their own colours.
  host_->color_ui(interface_);
  engine::blit(surface, interface_);
  if (shown_) {
    shown_->draw_under(surface);
    shown_->draw(surface);
    shown_->draw_over(surface);
  }
  // Drawn last, over the unit and the platforms alike.
  host_->foreground.draw(surface);
  return surface;
}

}  // namespace qv
