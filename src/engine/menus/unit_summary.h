#pragma once
// The unit summary panels beside the preparation and base menus: a header
// (small portrait, name, level and experience) drawn above a point, an
// item box of the unit's items and accessories over a translucent window,
// optionally with the unit's face faded behind it, and a variant of the
// box comparing experience and bonus experience. They keep no state.

#include <memory>
#include <optional>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {
class Database;
class GameState;
struct Services;
class UnitObject;
}  // namespace qv

namespace qv::menus {

// What a summary shows below its header.
struct SummaryParts {
  bool include_top = false;
  bool include_bottom = true;
  bool include_face = false;
  bool right = true;  // the face mirrored
  int shimmer = 0;
};

// The item box: 104 wide, 16 a slot of the constants' item and accessory
// slots plus 8 high.
engine::Size item_box_size(const Database& database);

void draw_unit_top(Surface& surf, const Services& services, engine::Point topleft, const UnitObject* unit);
Surface make_bg_surf(const Services& services, int shimmer);
// Answers where the face went; nothing without a portrait or class image.
// Only the part of the face lower than `clear_above` pixels below the
// box's top is drawn: the rows of text there stay on a plain window.
std::optional<engine::Point> draw_unit_face(Surface& surf, const Database& database, engine::Point topleft,
                                            const UnitObject& unit, bool right, int clear_above = 0);
void draw_unit_items(Surface& surf, engine::Point topleft, GameState& game, const std::shared_ptr<UnitObject>& unit,
                     SummaryParts parts = {});
void draw_unit_bexp(Surface& surf, const Services& services, engine::Point topleft,
                    const std::shared_ptr<UnitObject>& unit, int new_exp, int new_bexp, int current_bexp,
                    SummaryParts parts = {});

}  // namespace qv::menus
