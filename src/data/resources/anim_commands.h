#pragma once
// The fixed table of the 52 battle-animation script commands: each row is
// a command's nid, its editor label, its group, its help text and its
// arguments (kind and default). Poses store commands from this table; the
// battle-animation player of the combat code runs them.
//
// The first whole number of the commands of group "frame", of every
// command of group "aesthetic1" but `opacity` and `parent_opacity`, and the
// second whole number of `screen_blend_with_fade_out` count frames of the
// battle animation; `opacity`, `parent_opacity` and `set_brightness` run
// from 0 to 255.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "utilities/types.h"

namespace qv {

enum class AnimArgKind : std::uint8_t {
  Int,     // a whole number
  Bool,    // true/false
  Frame,   // the nid of a frame of the same animation
  Color,   // three whole numbers red, green, blue
  Sound,   // a sound-effect nid
  Effect,  // an effect animation nid
};

// The default of one argument: null, a whole number, a flag or a colour.
struct AnimArgDefault {
  enum class Kind : std::uint8_t { Null, Int, Bool, Color } kind = Kind::Null;
  int number = 0;
  bool flag = false;
  Color3 color{};
};

struct AnimArg {
  AnimArgKind kind = AnimArgKind::Int;
  AnimArgDefault fallback{};
};

struct AnimCommandInfo {
  static constexpr std::size_t MAX_ARGS = 4;

  std::string_view nid;
  std::string_view name;  // the label editors show
  std::string_view tag;   // the group: frame, sound, process, aesthetic1..3, effect, loop
  std::string_view desc;  // help text; empty for most commands
  std::array<AnimArg, MAX_ARGS> arg_slots{};
  std::uint8_t num_args = 0;  // 0: a command without arguments

  std::span<const AnimArg> args() const { return {arg_slots.data(), num_args}; }
  bool has_args() const { return num_args > 0; }
};

// The 52 rows in table order.
std::span<const AnimCommandInfo> anim_commands();
// The row of a nid, or null for a nid the table lacks.
const AnimCommandInfo* find_anim_command(std::string_view nid);

std::string_view anim_arg_kind_name(AnimArgKind kind);

}  // namespace qv
