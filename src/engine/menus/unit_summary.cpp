/*
 * Draws a unit's summary box in two forms, one listing its items and one comparing experience
 * before and after a change. Both start with draw_box, which lays down the header, the window and
 * the faded face in that order; the rows or figures then go on top. The caller's SummaryParts
 * decide which layers appear. The height of the text is worked out beforehand and passed down, so
 * that the face is cut to the space below it.
 */
#include "engine/menus/unit_summary.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/options/item_rows.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"

namespace qv::menus {

namespace {

constexpr int BOX_W = 104;
// The arrow's place within the "buttons" image, not on the target surface.
constexpr engine::Rect ARROW{1, 19, 13, 12};
constexpr int FACE_H = 76;
// A face of which less than this much would show below the rows of text
// is left out: a sliver of hair under the figures reads as a fault.
constexpr int FACE_MIN_SHOWN = FACE_H / 2;
// The experience box's four lines of text, from its top, down to the last
// line's arrow.
constexpr int BEXP_TEXT_HEIGHT = 68;

void draw_arrow(Surface& surf, SpriteDict& sprites, engine::Point at) {
  const Surface buttons = sprites.get("buttons", "");
  if (buttons) engine::blit(surf, engine::subsurface(buttons, ARROW), at);
}

void text_at(Surface& surf, const std::string& text, const std::string& colour, engine::Point at,
             HAlignment align = HAlignment::LEFT) {
  render_text(surf, {"text"}, {text}, {colour}, at, align);
}

// The parts shared by both boxes: header, window and face (below the
// box's first `text_rows` pixels).
void draw_box(Surface& surf, const Services& services, engine::Point topleft, const std::shared_ptr<UnitObject>& unit,
              const SummaryParts& parts, int text_rows) {
  // The header does not depend on the window: it is drawn even when include_bottom is off. The
  // face does, since it lies on the window.
  if (parts.include_top) draw_unit_top(surf, services, topleft, unit.get());
  if (!parts.include_bottom) return;
  engine::blit(surf, make_bg_surf(services, parts.shimmer), topleft);
  if (parts.include_face && unit) draw_unit_face(surf, services.database(), topleft, *unit, parts.right, text_rows);
}

// How far down the item box its rows of items reach.
int item_rows_height(UnitObject& unit) {
  // Must match the row positions in draw_unit_items. Accessories start below get_num_items rows,
  // even if fewer items fill them: with 5 such rows and 2 accessories the height is 80 + 32 + 4 =
  // 116. Without accessories only the items held count, so 3 items give 52.
  const int accessories = static_cast<int>(unit.accessories().size());
  if (accessories > 0) return 16 * get_num_items(unit) + 16 * accessories + 4;
  return 16 * static_cast<int>(unit.nonaccessories().size()) + 4;
}

}  // namespace

// Sized for the full number of items the database allows, not for what a unit holds, so boxes
// match between units. A total of 7 gives a height of 120.
engine::Size item_box_size(const Database& database) {
  return {BOX_W, 16 * static_cast<int>(database.constants.total_items()) + 8};
}

void draw_unit_top(Surface& surf, const Services& services, engine::Point topleft, const UnitObject* unit) {
  const int x = topleft.x;
  const int y = topleft.y;
  const Surface top = services.sprites().get("prep_top", "");
  // Placed by its own height so that its bottom edge meets the top of the box; the header
  // therefore lies above topleft.
  if (top) engine::blit(surf, top, {x - 6, y - top.get_height()});
  if (!unit) return;
  // The portrait comes first and the faction is only a substitute. If the faction is not in the
  // database, the name and figures appear without a picture.
  if (unit->portrait_nid) {
    draw_chibi(surf, *unit->portrait_nid, engine::Point{x + 3, y - 35});
  } else if (unit->faction) {
    if (const Faction* faction = services.database().factions.get(*unit->faction)) draw_faction(surf, *faction, {x + 3, y - 35});
  }
  text_at(surf, unit->name.value_or(unit->nid), "", {x + 68, y - 35}, HAlignment::CENTER);
  text_at(surf, std::to_string(unit->level), "blue", {x + 72, y - 19}, HAlignment::RIGHT);
  text_at(surf, std::to_string(unit->exp), "blue", {x + 97, y - 19}, HAlignment::RIGHT);
}

Surface make_bg_surf(const Services& services, int shimmer) {
  const engine::Size size = item_box_size(services.database());
  Surface window = create_base_surf(size.w, size.h, "menu_bg_base");
  // Zero means no glint; any other number is added to the sprite's name, so 2 asks for
  // "menu_shimmer2". The glint is put on before the window is made translucent, so both fade
  // together.
  if (shimmer != 0) {
    const Surface glint = services.sprites().get("menu_shimmer" + std::to_string(shimmer), "");
    if (glint)
      engine::blit(window, glint, {size.w - 1 - glint.get_width(), size.h - 5 - glint.get_height()});
  }
  return image_mods::make_translucent(window, 0.1);
}

std::optional<engine::Point> draw_unit_face(Surface& surf, const Database& database, engine::Point topleft,
                                            const UnitObject& unit, bool right, int clear_above) {
  const engine::Point at{topleft.x + 5, topleft.y + item_box_size(database).h - 80};
  // The number of face rows hidden by text. In a box 120 high the face starts 40 below the top:
  // text reaching 68 cuts 28 and leaves 48 of 76, while text reaching 84 leaves 32, under the
  // minimum of 38, so no face is drawn.
  const int cut = std::clamp(topleft.y + clear_above - at.y, 0, FACE_H);
  if (FACE_H - cut < FACE_MIN_SHOWN) return std::nullopt;
  const std::string portrait_nid = unit.portrait_nid.value_or("");
  const std::string klass = unit.klass.value_or("");
  const PortraitPicture portrait = get_portrait({portrait_nid, klass});
  if (!portrait.image) return std::nullopt;
  Surface image = right ? engine::flip_horiz(portrait.image) : portrait.image;
  // Starts 4 rows above the portrait's offset but never above the image: an offset of 10 gives 6,
  // an offset of 2 gives 0.
  const int top = std::max(0, portrait.offset - 4);
  image = image_mods::make_translucent(
      engine::copy_surface(image.view({0, top, image.get_width(), FACE_H})), 0.5);
  // Only the part below the rows of text is drawn.
  if (cut > 0) image = engine::subsurface(image, {0, cut, image.get_width(), FACE_H - cut});
  note_backdrop("unit's face", surf, image, {at.x, at.y + cut});
  engine::blit(surf, image, {at.x, at.y + cut});
  // The corner of the uncut face is returned, even when the visible part begins `cut` pixels
  // lower.
  return at;
}

void draw_unit_items(Surface& surf, engine::Point topleft, GameState& game, const std::shared_ptr<UnitObject>& unit,
                     SummaryParts parts) {
  // The box goes first because its window would cover the rows. Without a unit the text height is
  // 0 and only the empty window remains.
  draw_box(surf, game.services(), topleft, unit, parts, unit ? item_rows_height(*unit) : 0);
  if (!parts.include_bottom || !unit) return;
  const int x = topleft.x;
  const int y = topleft.y;
  const auto draw_rows = [&](const std::vector<std::shared_ptr<ItemObject>>& items, int top) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int index = static_cast<int>(i);
      // Each row is a temporary option used for this one draw. The third row lands 36 pixels below
      // `top`.
      menu_options::ItemOption(game, index, items[i]).draw(surf, x, top + 16 * index + 4);
    }
  };
  draw_rows(unit->nonaccessories(), y);
  // Accessories keep a fixed starting row, whatever number of items stands above them.
  draw_rows(unit->accessories(), y + 16 * get_num_items(*unit));
}

void draw_unit_bexp(Surface& surf, const Services& services, engine::Point topleft,
                    const std::shared_ptr<UnitObject>& unit, int new_exp, int new_bexp, int current_bexp,
                    SummaryParts parts) {
  draw_box(surf, services, topleft, unit, parts, BEXP_TEXT_HEIGHT);
  if (!parts.include_bottom) return;
  const int x = topleft.x;
  const int y = topleft.y;
  text_at(surf, "Current/New EXP", "blue", {x + 2, y + 4});
  // Without a unit the current experience reads 0 and the rest of the box is still filled in.
  text_at(surf, std::to_string(unit ? unit->exp : 0), "", {x + 2, y + 20});
  draw_arrow(surf, services.sprites(), {x + 20, y + 23});
  text_at(surf, std::to_string(new_exp), "", {x + 35, y + 20});
  text_at(surf, "Current/New BEXP", "blue", {x + 2, y + 36});
  text_at(surf, std::to_string(current_bexp), "", {x + 2, y + 52});
  // This arrow stands further right than the one above, at 42 instead of 20, which leaves more
  // room for the current figure. Being 13 wide it ends at 55, two pixels before the new figure.
  draw_arrow(surf, services.sprites(), {x + 42, y + 55});
  text_at(surf, std::to_string(new_bexp), "", {x + 57, y + 52});
}

}  // namespace qv::menus
