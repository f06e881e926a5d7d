#pragma once
// The one-line text form of a battle-animation command that editors import
// and export: fields separated by ";", the first being the nid and the
// others its arguments in order ("frame;3;Hit1", "screen_blend;4;248,248,248").
//
// Older script versions used other nids ("f", "of", "uf",
// "screen_flash_white", "parent_tint_loop", "effect;X;x,y", ...); reading
// translates them to today's commands.
//
// Flags: a text that reads as false ("False", "false", "0", "no", "off", in
// any case) is false, any other text true; an absent flag argument is true.
// Colours are three whole numbers joined by commas. `generate_text` writes
// flags as "True"/"False" and colours as "r,g,b", so a written line reads
// back to the same command.

#include <optional>
#include <string>
#include <string_view>

#include "data/resources/combat_animation_command.h"
#include "utilities/value.h"

namespace qv {

// The command of one script line, or nothing when its nid (after
// translation) is not in the table. A field that a whole-number or colour
// argument cannot read, or an older offset form with a malformed offset,
// throws ValueError.
std::optional<CombatAnimationCommand> parse_text(std::string_view text);

// The nid followed by the text of each argument whose value is not null,
// joined by ";".
std::string generate_text(const CombatAnimationCommand& command);

// One field converted by kind (nothing when there is no kind). Throws
// ValueError for a whole number or colour it cannot read.
Value parse_attr(std::optional<AnimArgKind> attr, std::string_view text);

}  // namespace qv
