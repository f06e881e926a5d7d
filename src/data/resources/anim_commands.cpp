/*
 * Holds the table of battle-animation commands and the lookups over it. Small constexpr helpers
 * describe one argument each, row packs them with the texts into an entry, and the whole table is
 * built at compile time. It is constant with static storage, so the span, pointers and names
 * handed out stay valid for the life of the program.
 */
#include "data/resources/anim_commands.h"

#include <initializer_list>

namespace qv {

namespace {

using Kind = AnimArgKind;
using Default = AnimArgDefault;

// Yields the same descriptor as integer(); the two names only show, in the table, whether a number
// is a frame count or some other quantity.
constexpr AnimArg count() { return {Kind::Int, {Default::Kind::Int, 0, false, {}}}; }
constexpr AnimArg integer() { return {Kind::Int, {Default::Kind::Int, 0, false, {}}}; }
// Defaults to true, matching parse_text, which reads an absent flag as true.
constexpr AnimArg flag() { return {Kind::Bool, {Default::Kind::Bool, 0, true, {}}}; }
// The empty braces leave the default value-initialized: unlike numbers, flags and colours, the
// three name kinds are given no explicit one.
constexpr AnimArg frame() { return {Kind::Frame, {}}; }
constexpr AnimArg sound() { return {Kind::Sound, {}}; }
constexpr AnimArg effect() { return {Kind::Effect, {}}; }
// The channels go into the default's last member; the number and flag before them are fillers for
// this kind.
constexpr AnimArg color(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {Kind::Color, {Default::Kind::Color, 0, false, {r, g, b}}};
}
// The same 248,248,248 that parse_text fills in for an older parent_tint_loop, whereas its older
// flash commands get 255,255,255.
constexpr AnimArg white() { return color(248, 248, 248); }

// Copies the arguments into the entry's own slots, because the array behind an initializer_list
// does not outlive the call. num_args is both the next free slot and the final count. As COMMANDS
// is a constant expression, a row with more arguments than there are slots fails to compile
// instead of writing past the end.
constexpr AnimCommandInfo row(std::string_view nid, std::string_view name, std::string_view tag,
                              std::initializer_list<AnimArg> args = {}, std::string_view desc = {}) {
  AnimCommandInfo info{nid, name, tag, desc, {}, 0};
  for (const AnimArg& arg : args) info.arg_slots[info.num_args++] = arg;
  return info;
}

// The order of a row's arguments is the order of fields in a script line, so
// "frame_with_offset;3;Hit1;5;6" reads as count, frame, x, y; reordering them changes how existing
// lines are read. Nids must stay unique, since the lookup stops at the first match.
// translate_older_nids spells out several of these nids and the argument order behind them, so a
// change to such a row has to be made there too.
constexpr AnimCommandInfo COMMANDS[] = {
    row("frame", "Display Frame", "frame", {count(), frame()},
        "Displays the animation image for # of frames"),
    row("wait", "Wait", "frame", {count()}, "Don't display any image for # of frames"),
    row("over_frame", "Display Over Frame", "frame", {count(), frame()},
        "Displays the animation image above all other images for # of frames"),
    row("under_frame", "Display Under Frame", "frame", {count(), frame()},
        "Displays the animation image below all other images for # of frames"),
    row("dual_frame", "Display Dual Frame", "frame", {count(), frame(), frame()},
        "Display two animation images at the same time for # of frames. The second is always the "
        "bottommost image drawn"),
    row("frame_with_offset", "Display Frame With Offset", "frame", {count(), frame(), integer(), integer()},
        "Displays the animation image with a custom (x, y) offset for # of frames"),
    row("sound", "Play Sound", "sound", {sound()}),
    row("stop_sound", "Stop Sound", "sound", {sound()}),
    row("start_hit", "Start Normal Hit Routine", "process"),
    row("wait_for_hit", "Wait for End of Normal Hit Routine", "process", {frame(), frame()}),
    row("miss", "Miss", "process"),
    row("spell", "Cast Spell", "process", {effect()}),
    row("spell_hit", "Spell Hit", "process"),
    row("spell_hit_2", "Spell Hit (Crit)", "process"),
    row("self_tint", "Tint Self", "aesthetic1", {count(), white()}),
    row("parent_tint", "Tint Parent", "aesthetic1", {count(), white()}),
    row("enemy_tint", "Tint Enemy", "aesthetic1", {count(), white()}),
    row("parent_tint_blend", "Tint Parent Between 2 Colors", "aesthetic1", {count(), color(0, 0, 0), white()}),
    row("self_screen_dodge", "Screen Dodge Self", "aesthetic1", {count(), white()}),
    row("enemy_screen_dodge", "Screen Dodge Enemy", "aesthetic1", {count(), white()}),
    row("background_blend", "Tint Background", "aesthetic1", {count(), white()}),
    row("foreground_blend", "Tint Foreground", "aesthetic1", {count(), white()}),
    row("screen_blend", "Tint Entire Screen", "aesthetic1", {count(), white()}),
    row("screen_blend_with_fade_out", "Tint Entire Screen (Fade Out Tint)", "aesthetic1",
        {count(), count(), white()}),
    row("opacity", "Set Opacity (0 - 255)", "aesthetic1", {integer()}),
    row("parent_opacity", "Set Parent Opacity (0 - 255)", "aesthetic1", {integer()}),
    row("platform_shake", "Shake Platform", "aesthetic2"),
    row("screen_shake", "Shake Screen (Light)", "aesthetic2"),
    row("screen_shake_2", "Shake Screen (Heavy)", "aesthetic2"),
    row("hit_spark", "Show Hit Spark", "aesthetic2"),
    row("crit_spark", "Show Crit Spark", "aesthetic2"),
    row("darken", "Darken Background", "aesthetic2"),
    row("lighten", "Lighten Background", "aesthetic2"),
    row("set_brightness", "Set Brightness (0 - 255)", "aesthetic2", {integer()}),
    row("effect", "Show Effect On Self", "effect", {effect()}),
    row("under_effect", "Show Effect Under Self", "effect", {effect()}),
    row("enemy_effect", "Show Effect On Enemy", "effect", {effect()}),
    row("enemy_under_effect", "Show Effect Under Enemy", "effect", {effect()}),
    row("effect_with_offset", "Show Effect On Self With Offset", "effect", {effect(), integer(), integer()}),
    row("under_effect_with_offset", "Show Effect Under Self With Offset", "effect",
        {effect(), integer(), integer()}),
    row("enemy_effect_with_offset", "Show Effect On Enemy With Offset", "effect",
        {effect(), integer(), integer()}),
    row("clear_all_effects", "Clear All Effects", "effect"),
    row("pan", "Pan Screen", "aesthetic3"),
    row("blend", "Set Additive Frame Blending", "aesthetic3", {flag()}),
    row("blend2", "Set Subtractive Frame Blending", "aesthetic3", {flag()}),
    row("static", "Set Has Static Position", "aesthetic3", {flag()}),
    row("ignore_pan", "Set Ignore Pan", "aesthetic3", {flag()}),
    row("partial_blend", "Set Partial Blend", "aesthetic3", {integer()}),
    row("start_loop", "Start Loop", "loop"),
    row("end_loop", "End Loop", "loop"),
    row("end_parent_loop", "Break Parent Loop", "loop"),
    row("end_child_loop", "Break All Effect Loops", "loop"),
};

// Catches a row lost or added by accident; an intended change to the table must update this number
// as well.
static_assert(std::size(COMMANDS) == 52);

}  // namespace

// Entries come in table order, which keeps the rows of one tag together.
std::span<const AnimCommandInfo> anim_commands() { return COMMANDS; }

// Scans linearly for an exact, case-sensitive match and gives null for an unknown nid. Older nids
// such as "of" are not found here; parse_text translates them beforehand.
const AnimCommandInfo* find_anim_command(std::string_view nid) {
  for (const AnimCommandInfo& info : COMMANDS)
    if (info.nid == nid) return &info;
  return nullptr;
}

// The switch has no default case, so compilers that check enum switches can warn when a new kind
// lacks a name. The final return covers values outside the listed kinds.
std::string_view anim_arg_kind_name(AnimArgKind kind) {
  switch (kind) {
    case AnimArgKind::Int: return "int";
    case AnimArgKind::Bool: return "bool";
    case AnimArgKind::Frame: return "frame";
    case AnimArgKind::Color: return "color";
    case AnimArgKind::Sound: return "sound";
    case AnimArgKind::Effect: return "effect";
  }
  return "unknown";
}

}  // namespace qv
