#pragma once
// The numbers of the unit screens: a stat with its coloured bonus, a
// growth rate with its bonus, and text whose colours pulse toward white.

#include <optional>
#include <string_view>

#include "engine/graphics/sprites/stat_view.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {

// How white a glow is at an engine time: (sin(time mod 1600 / 800 x pi) + 1) / 2.
double glow_factor(std::int64_t time_ms);

// Draws the text in the font at `point` (aligned left, centred or right)
// on a transparent layer the size of surf, moves the colours of the font's
// default palette (all but the second) to the colours of `color` (the
// font's default colour when empty) whitened by glow_factor(now), and lays
// the layer over surf. Returns surf.
Surface& draw_glow(Surface& surf, std::string_view font, std::string_view text, engine::Point point,
                   HAlignment align = HAlignment::LEFT, std::string_view color = {});

// The stat right-aligned at `topright`. Compact: value plus bonus, glowing
// green at the cap, else green, red or blue by the bonus's sign. Full: the
// value with the subtle bonus, glowing green at the cap, else blue, then
// the rest of the bonus in small green ("+2") or red ("-1"), glowing, from
// the same point. A stat nid not in the stat catalog writes "--" in yellow.
Surface& draw_stat(Surface& surf, std::string_view stat_nid, const StatView& unit, engine::Point topright,
                   bool compact = false);

// The base growth rate right-aligned at `topright` in blue, then the
// bonus of the other growths in small green ("+10") or red, without glow;
// "--" in yellow for a stat nid not in the stat catalog.
Surface& draw_growth(Surface& surf, std::string_view stat_nid, const StatView& unit, engine::Point topright);

}  // namespace qv
