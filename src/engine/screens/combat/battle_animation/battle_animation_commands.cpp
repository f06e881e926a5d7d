// The run-time meaning of every battle-animation command: one handler per
// row of the resource layer's command table, looked up by the row.

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "data/resources/anim_commands.h"
#include "data/resources/combat_animation_command.h"
#include "data/resources/frame.h"
#include "engine/component_system/item_system.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/item_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/battle_animation/battle_animation_player.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Args::at hands out references, so a missing argument needs an object that outlives the call.
const Value kNone;

// The command's arguments, read by position; a missing or mistyped one
// reads as its kind's empty value.
class Args {
 public:
  // Only a reference is kept, so the command's value must outlive the reader. run_command builds
  // one as a temporary for the length of a single handler call.
  explicit Args(const Value& value) : value_(value) {}
  const Value& at(std::size_t i) const {
    if (!value_.is_sequence() || i >= value_.items().size()) return kNone;
    return value_.items()[i];
  }
  // The cast drops a fraction, and a missing count reads as 0, which frames_of later lifts to one
  // frame.
  long long integer(std::size_t i) const {
    const Value& v = at(i);
    return v.is_number() ? static_cast<long long>(v.as_number()) : 0;
  }
  bool flag(std::size_t i) const { return at(i).truthy(); }
  // The view points into the command's own value, so a caller that keeps the text has to copy it,
  // as spell does.
  std::string_view text(std::size_t i) const {
    const Value& v = at(i);
    return v.is_string() ? std::string_view(v.as_string()) : std::string_view();
  }
  // Channels start at zero and are filled by position. A list holding only 255 reads as (255, 0,
  // 0), and an entry that is not a number leaves its channel at 0.
  BattleAnimation::Tint colour(std::size_t i) const {
    BattleAnimation::Tint tint{};
    const Value& v = at(i);
    if (!v.is_sequence()) return tint;
    for (std::size_t c = 0; c < 3 && c < v.items().size(); ++c)
      if (v.items()[c].is_number()) tint[c] = static_cast<int>(v.items()[c].as_number());
    return tint;
  }
  Point point(std::size_t x, std::size_t y) const {
    return {static_cast<int>(integer(x)), static_cast<int>(integer(y))};
  }

 private:
  const Value& value_;
};

// Tint channels are plain ints and may lie outside a byte. Without the clamp the cast would wrap
// 300 to 44; here it becomes 255, and -5 becomes 0.
Color3 to_color3(const BattleAnimation::Tint& tint) {
  const auto channel = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return {channel(tint[0]), channel(tint[1]), channel(tint[2])};
}

}  // namespace

// The handlers reach the player's private helpers through this friend.
struct AnimCommands {
  using Player = BattleAnimationPlayer;
  using Handler = void (*)(Player&, const Args&);

  // Null stands for an empty layer: place() draws nothing for it. An empty name or a record
  // without frames therefore blanks the layer.
  static const Frame* frame(const Player& p, const Args& a, std::size_t i) {
    const std::string_view nid = a.text(i);
    return nid.empty() || !p.anim_prefab.frames ? nullptr : p.anim_prefab.frames->get(nid);
  }

  // Frame commands show their layers for the converted count and end the
  // reading.
  static void show(Player& p, const Args& a, const Frame* main, const Frame* under, const Frame* over) {
    // run_pose adds one to frame_count in the same update that reads the command, and reads again
    // once frame_count reaches num_frames. With num_frames 3 the counts run 1, 2, 3, and the
    // fourth update reads the next command.
    p.frame_count = 0;
    p.num_frames = p.frames_of(a.integer(0));
    p.current_frame = main;
    p.under_frame = under;
    p.over_frame = over;
    // This ends the loop in read_script, which still steps script_idx past the frame command, so
    // the next read starts with the command after it.
    p.processing = false;
  }

  // An enemy effect goes into the partner's lists, an under effect into the parent's and a plain
  // one into this player's own. With no partner an enemy effect is dropped before it is built.
  static void attach(Player& p, std::string_view nid, bool enemy, bool under, std::optional<Point> offset) {
    BattleAnimation* holder = enemy ? p.partner_anim : (under ? p.parent() : &p);
    if (!holder) return;
    auto child = p.make_effect(nid, enemy, std::nullopt);
    if (!child) return;
    // The offset has to be set before the child is moved into the holder's list, because the
    // pointer is empty afterwards.
    if (offset) child->effect_offset = *offset;
    if (under)
      holder->add_under_effect(std::move(child));
    else
      holder->add_effect(std::move(child));
  }

  // The script stops here in the wait state until resume() restarts it at the following command.
  // Meanwhile update() leaves this player's own frames alone, though its child effects go on.
  static void strike_spell(Player& p, bool heavy) {
    p.state = BattleAnimState::wait;
    p.processing = false;
    if (p.owner) {
      if (heavy)
        p.owner->_shake(4);
      else
        p.owner->shake();
      p.owner->spell_hit();
      p.owner->hit_modifiers();
    }
    if (p.partner_anim) p.partner_anim->damaged();
  }

  // The effect's name is looked for in three places: the command's argument, then the item
  // system's answer for this unit and item, then the item's own nid. Without a unit the item
  // system is not asked, and with neither argument nor item nothing is made.
  static void spell(Player& p, const Args& a) {
    std::string nid(a.text(0));
    if (nid.empty() && p.item) {
      const std::optional<NID> answer = p.unit ? item_system::effect_animation(p.unit, p.item) : std::nullopt;
      nid = answer ? *answer : p.item->nid;
    }
    if (nid.empty()) return;
    // The child joins this player's own list, so resume(), end_child_loop and clear_all_effects
    // reach it from here.
    if (auto child = p.make_effect(nid, false, std::nullopt)) p.child_effects.push_back(std::move(child));
  }

  // The fill covers the whole copy, so the sprite serves for its size, and copying keeps the
  // colour off the shared sprite. If the sprite is missing the empty surface is returned, and
  // draw() skips an empty background or foreground.
  static Surface filled_black(const Player& p, const BattleAnimation::Tint& colour) {
    Surface image = engine::copy_surface(p.registry().services().sprites().get("bg_black", ""));
    const Color3 c = to_color3(colour);
    if (image) engine::fill(image, {c.r, c.g, c.b, 255});
    return image;
  }

  // Gives nine colours, at weights 0, 0.125, 0.25 and so on up to 1. draw() indexes them with a
  // counter that falls, so the list is walked from its high end to its low end and wraps round.
  static std::vector<BattleAnimation::Tint> tint_blend(const BattleAnimation::Tint& from,
                                                       const BattleAnimation::Tint& to) {
    std::vector<BattleAnimation::Tint> colours;
    for (int step = 0; step <= 8; ++step) colours.push_back(image_mods::blend_colors(from, to, step / 8.0));
    return colours;
  }

  static void start_loop(Player& p, const Args&) {
    // The method end_loop() adds to this count when it is called while no loop is open. The start
    // is then passed over, the body plays once, and the closing command finds no loop and does
    // nothing.
    if (p.skip_next_loop > 0) {
      --p.skip_next_loop;
      return;
    }
    // The start is the index of this command itself. The end stays -1 until the closing command is
    // first reached, which tells end_loop() that the first pass is still running.
    p.loop = Player::Loop{p.script_idx, -1};
  }

  static void end_loop(Player& p, const Args&) {
    if (!p.loop) return;
    p.loop->end = p.script_idx;
    // read_script adds one after the handler returns, so the next command is the one after
    // start_loop. With the start at 2 and the end at 5, reading goes on at 3; running start_loop
    // again would set the known end back to -1.
    p.script_idx = p.loop->start;
  }

  // One row per command of the table.
  static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
      // frame
      {"frame", [](Player& p, const Args& a) { show(p, a, frame(p, a, 1), nullptr, nullptr); }},
      {"wait", [](Player& p, const Args& a) { show(p, a, nullptr, nullptr, nullptr); }},
      {"over_frame", [](Player& p, const Args& a) { show(p, a, nullptr, nullptr, frame(p, a, 1)); }},
      {"under_frame", [](Player& p, const Args& a) { show(p, a, nullptr, frame(p, a, 1), nullptr); }},
      {"dual_frame", [](Player& p, const Args& a) { show(p, a, frame(p, a, 1), frame(p, a, 2), nullptr); }},
      {"frame_with_offset",
       [](Player& p, const Args& a) {
         show(p, a, frame(p, a, 1), nullptr, nullptr);
         // show() does not touch the offset, so it can be set after the frame. place() adds it to
         // the frame's own offset.
         p.personal_offset = a.point(2, 3);
       }},
      // sound
      {"sound", [](Player& p, const Args& a) { p.registry().services().sound().play_sfx(a.text(0)); }},
      {"stop_sound", [](Player& p, const Args& a) { p.registry().services().sound().stop_sfx(a.text(0)); }},
      // process
      {"start_hit",
       [](Player& p, const Args&) {
         // Unlike spell_hit, this leaves the state and processing alone, so the attacker's script
         // reads on in the same update.
         if (p.owner) {
           p.owner->shake();
           p.owner->start_hit();
         }
         if (p.partner_anim) {
           p.partner_anim->damaged();
           p.partner_anim->set_recoil({-1, -2, -3, -2, -1});
         }
       }},
      {"wait_for_hit",
       [](Player& p, const Args& a) {
         // start_anim arms the flag and resume() clears it. If the resume has already come, the
         // command is passed over and the script plays on instead of waiting for a signal that is
         // past.
         if (!p.wait_for_hit) return;
         p.current_frame = frame(p, a, 0);
         p.under_frame = frame(p, a, 1);
         p.over_frame = nullptr;
         p.processing = false;
         p.state = BattleAnimState::wait;
         // run_command clears this flag before it calls the handler, so it stays true only until
         // the next command runs. wait_for_dying relies on it.
         p.in_basic_state = true;
       }},
      {"miss",
       [](Player& p, const Args&) {
         if (p.owner) p.owner->start_hit(true, true);
         if (p.partner_anim) p.partner_anim->dodge();
       }},
      {"spell", spell},
      {"spell_hit", [](Player& p, const Args&) { strike_spell(p, false); }},
      {"spell_hit_2", [](Player& p, const Args&) { strike_spell(p, true); }},
      // effect
      {"effect", [](Player& p, const Args& a) { attach(p, a.text(0), false, false, std::nullopt); }},
      {"effect_with_offset", [](Player& p, const Args& a) { attach(p, a.text(0), false, false, a.point(1, 2)); }},
      {"under_effect", [](Player& p, const Args& a) { attach(p, a.text(0), false, true, std::nullopt); }},
      {"under_effect_with_offset",
       [](Player& p, const Args& a) { attach(p, a.text(0), false, true, a.point(1, 2)); }},
      {"enemy_effect", [](Player& p, const Args& a) { attach(p, a.text(0), true, false, std::nullopt); }},
      {"enemy_effect_with_offset",
       [](Player& p, const Args& a) { attach(p, a.text(0), true, false, a.point(1, 2)); }},
      {"enemy_under_effect", [](Player& p, const Args& a) { attach(p, a.text(0), true, true, std::nullopt); }},
      {"clear_all_effects", [](Player& p, const Args&) { p.clear_all_effects(); }},
      // aesthetic1
      {"self_tint", [](Player& p, const Args& a) { p.flash(p.frames_of(a.integer(0)), {a.colour(1)}); }},
      {"parent_tint", [](Player& p, const Args& a) { p.parent()->flash(p.frames_of(a.integer(0)), {a.colour(1)}); }},
      {"enemy_tint",
       [](Player& p, const Args& a) {
         // The count is converted here because flash() takes finished frame counts and does not
         // scale them by speed.
         if (p.partner_anim) p.partner_anim->flash(p.frames_of(a.integer(0)), {a.colour(1)});
       }},
      {"parent_tint_blend",
       [](Player& p, const Args& a) {
         p.parent()->flash(p.frames_of(a.integer(0)), tint_blend(a.colour(1), a.colour(2)));
       }},
      {"self_screen_dodge",
       [](Player& p, const Args& a) { p.screen_dodge(p.frames_of(a.integer(0)), to_color3(a.colour(1))); }},
      {"enemy_screen_dodge",
       [](Player& p, const Args& a) {
         if (p.partner_anim) p.partner_anim->screen_dodge(p.frames_of(a.integer(0)), to_color3(a.colour(1)));
       }},
      {"background_blend",
       [](Player& p, const Args& a) {
         // The counter falls by one a draw, not an update, and the picture is let go when it
         // reaches zero.
         p.background = filled_black(p, a.colour(1));
         p.background_counter = p.frames_of(a.integer(0));
       }},
      {"foreground_blend",
       [](Player& p, const Args& a) {
         p.foreground = filled_black(p, a.colour(1));
         p.foreground_counter = p.frames_of(a.integer(0));
       }},
      {"screen_blend",
       [](Player& p, const Args& a) {
         if (p.owner) p.owner->screen_flash(p.frames_of(a.integer(0)), a.colour(1));
       }},
      {"screen_blend_with_fade_out",
       [](Player& p, const Args& a) {
         // Here the fade length is argument 1 and the colour argument 2, while screen_blend has
         // its colour at 1.
         if (p.owner) p.owner->screen_flash(p.frames_of(a.integer(0)), a.colour(2), p.frames_of(a.integer(1)));
       }},
      {"opacity", [](Player& p, const Args& a) { p.opacity = static_cast<int>(a.integer(0)); }},
      {"parent_opacity", [](Player& p, const Args& a) { p.parent()->set_opacity(static_cast<int>(a.integer(0))); }},
      // aesthetic2
      {"platform_shake", [](Player& p, const Args&) { if (p.owner) p.owner->platform_shake(); }},
      {"screen_shake", [](Player& p, const Args&) { if (p.owner) p.owner->_shake(1); }},
      {"screen_shake_2", [](Player& p, const Args&) { if (p.owner) p.owner->_shake(4); }},
      {"hit_spark", [](Player& p, const Args&) { if (p.owner) p.owner->hit_spark(); }},
      {"crit_spark", [](Player& p, const Args&) { if (p.owner) p.owner->crit_spark(); }},
      {"darken", [](Player& p, const Args&) { if (p.owner) p.owner->darken(); }},
      {"lighten", [](Player& p, const Args&) { if (p.owner) p.owner->lighten(); }},
      {"set_brightness",
       [](Player& p, const Args& a) { if (p.owner) p.owner->set_brightness(static_cast<double>(a.integer(0)) / 255.0); }},
      // aesthetic3
      {"pan",
       [](Player& p, const Args&) {
         // The flag flips even without an owner. end_current_pose reads it to pan back when a pose
         // ends while still panned away.
         p.pan_away = !p.pan_away;
         if (!p.owner) return;
         if (p.pan_away)
           p.owner->pan_away();
         else
           p.owner->pan_back();
       }},
      {"blend", [](Player& p, const Args& a) { p.blend = a.flag(0) ? engine::BLEND_RGB_ADD : engine::BLEND_NONE; }},
      {"blend2", [](Player& p, const Args& a) { p.blend = a.flag(0) ? engine::BLEND_RGB_SUB : engine::BLEND_NONE; }},
      {"static", [](Player& p, const Args& a) { p.static_ = a.flag(0); }},
      {"ignore_pan", [](Player& p, const Args& a) { p.ignore_pan = a.flag(0); }},
      {"partial_blend", [](Player& p, const Args& a) { p.partial_blend = static_cast<int>(a.integer(0)); }},
      // loop
      {"start_loop", start_loop},
      {"end_loop", end_loop},
      {"end_parent_loop", [](Player& p, const Args&) { p.parent()->end_loop(); }},
      {"end_child_loop",
       [](Player& p, const Args&) {
         // A child that has not reached its loop yet counts the call and passes over its next
         // start_loop.
         for (auto& child : p.child_effects) child->end_loop();
         for (auto& child : p.under_child_effects) child->end_loop();
       }},
  };

  // The handlers by row of the command table; a row without a handler is
  // reported once, when the table is first used.
  static const std::vector<Handler>& by_row() {
    // Built on first use and kept, so running a command costs an index rather than a search by
    // name.
    static const std::vector<Handler> rows = [] {
      const auto table = anim_commands();
      std::vector<Handler> handlers(table.size(), nullptr);
      for (const auto& [nid, handler] : kHandlers) {
        // Rows are placed by name, so the order of kHandlers does not matter. A handler whose name
        // the command table lacks is left out.
        if (const AnimCommandInfo* row = find_anim_command(nid))
          handlers[static_cast<std::size_t>(row - table.data())] = handler;
      }
      for (std::size_t i = 0; i < table.size(); ++i)
        if (!handlers[i]) QV_ERROR("Battle animation command {} has no handler", table[i].nid);
      return handlers;
    }();
    return rows;
  }
};

namespace {
// The row of the command table, or -1 for a command outside it.
std::ptrdiff_t row_of(const AnimCommandInfo* info) {
  // The info must be an element of the command table itself, since the row is found by pointer
  // distance. The range test keeps a pointer from elsewhere from becoming an index into by_row.
  const auto table = anim_commands();
  if (!info || info < table.data() || info >= table.data() + table.size()) return -1;
  return info - table.data();
}
}  // namespace

// An unknown name finds no row and gives false, the same answer as a known command without a
// handler.
bool anim_command_has_handler(std::string_view nid) {
  const std::ptrdiff_t row = row_of(find_anim_command(nid));
  return row >= 0 && AnimCommands::by_row()[static_cast<std::size_t>(row)] != nullptr;
}

void BattleAnimationPlayer::run_command(const CombatAnimationCommand& command) {
  in_basic_state = false;
  const std::ptrdiff_t row = row_of(&command.info());
  // A command whose name differs from its info's name does nothing, rather than run the handler of
  // another command's row. read_script still steps past it.
  if (row < 0 || command.nid != command.info().nid) return;
  if (const auto handler = AnimCommands::by_row()[static_cast<std::size_t>(row)]) handler(*this, Args(command.value));
}

}  // namespace qv
