/*
 * Resolves an alias, a sheet nid or a record to a cell of a sheet, cuts that cell out and blits
 * it. Two paths lead from cell to picture: cut_cell makes a new picture on each call, while
 * kept_icon_cell goes through the cut cache held by sprites() and hands out a shared one. The icon
 * drawers use the kept path and copy before greying; portraits and chibis are cut anew each time.
 * Missing records or sheets travel as empty surfaces, which the drawers test before blitting.
 */
#include "engine/graphics/sprites/icons.h"

#include <algorithm>
#include <cmath>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

namespace {

constexpr engine::Color kColorKey{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};
constexpr int kCooldownSteps = 8;

Surface sheet_image(const IconSheet& sheet) {
  return record_image(sheet.image, sheet.full_path, "Icon sheet", sheet.nid);
}

Surface portrait_image(const PortraitPrefab& portrait) {
  return record_image(portrait.image, portrait.full_path, "Portrait", portrait.nid);
}

// The cell of a sheet of the catalog; nothing when the sheet is missing.
template <typename Catalog>
Surface cut_cell(const Catalog& catalog, std::string_view sheet_nid, Point cell) {
  const IconSheet* sheet = sheet_nid.empty() ? nullptr : catalog.get(sheet_nid);
  if (!sheet) return Surface();
  const Surface image = sheet_image(*sheet);
  if (!image) return Surface();
  // The catalog's type fixes the cell size, so the cell is given in columns and rows: cell (2, 1)
  // of a 16x16 catalog starts at pixel (32, 16).
  constexpr IconSize size = Catalog::icon_size;
  return cut_picture(image, {cell.x * size.width, cell.y * size.height, size.width, size.height});
}

// The kept cut of a cell of a sheet of the catalog; nothing when the sheet
// is missing.
template <typename Catalog>
Surface kept_icon_cell(const Catalog& catalog, std::string_view sheet_nid, Point cell) {
  const IconSheet* sheet = sheet_nid.empty() ? nullptr : catalog.get(sheet_nid);
  if (!sheet) return Surface();
  constexpr IconSize size = Catalog::icon_size;
  // An unreadable sheet needs no check here, as the cache answers an empty sheet with an empty
  // picture. All catalogs share this one cache; the cell size in the key keeps a 16-pixel and a
  // 32-pixel sheet with the same nid apart.
  return sprites().icon_cuts().get(sheet->nid, sheet_image(*sheet),
                                   {cell.x * size.width, cell.y * size.height, size.width, size.height});
}

// The sheet and cell of an alias: of several sheets of "icons16" that know
// it, the last in catalog order.
struct IconAliasCell {
  // Points into the catalog, so it must not be kept past a change to the catalog.
  const IconSheet* sheet;
  Point cell;
};

std::optional<IconAliasCell> find_icon_alias(std::string_view alias) {
  std::optional<IconAliasCell> found;
  // No early exit: a later sheet that knows the alias overwrites an earlier match.
  for (const IconSheet& sheet : resources().icons16)
    if (const std::optional<Point> index = sheet.get_index(alias)) found = IconAliasCell{&sheet, *index};
  return found;
}

void draw_at(Surface& surf, const Surface& picture, engine::Point topleft) { engine::blit(surf, picture, topleft); }

// At least one point must be set, which callers check first, and topleft wins when both are. A
// bottomright of (100, 90) with size 96x80 gives (4, 10).
engine::Point placed(std::optional<engine::Point> topleft, std::optional<engine::Point> bottomright,
                     engine::Size size) {
  if (topleft) return *topleft;
  return {bottomright->x - size.w, bottomright->y - size.h};
}

}  // namespace

Surface cut_picture(const Surface& sheet, engine::Rect rect) {
  // The conversion gives the cut its own picture, so setting the colour key below leaves the sheet
  // alone.
  Surface picture = engine::subsurface(sheet, rect).convert();
  engine::set_colorkey(picture, kColorKey);
  return picture;
}

Surface get_icon_by_name(std::string_view alias) {
  const std::optional<IconAliasCell> found = find_icon_alias(alias);
  if (!found) return Surface();
  return cut_cell(resources().icons16, found->sheet->nid, found->cell);
}

Surface get_icon_by_nid(std::string_view sheet_nid, int column, int row) {
  return cut_cell(resources().icons16, sheet_nid, {column, row});
}

// A fresh cut on each call, so the caller may change the result, unlike that of get_cached_icon.
Surface get_icon(std::optional<IconRef> object) {
  if (!object) return Surface();
  return cut_cell(resources().icons16, object->icon_nid, object->icon_index);
}

Surface get_cached_icon(std::optional<IconRef> object) {
  if (!object) return Surface();
  return kept_icon_cell(resources().icons16, object->icon_nid, object->icon_index);
}

bool draw_item(Surface& surf, std::optional<IconRef> item, engine::Point topleft) {
  const Surface icon = get_cached_icon(item);
  if (!icon) return false;
  draw_at(surf, icon, topleft);
  return true;
}

std::optional<int> cooldown_step(std::optional<double> fraction) {
  // Written as a negated comparison so that NaN also counts as no cooldown.
  if (!fraction || !(*fraction < 1)) return std::nullopt;
  // A fraction of 0.5 gives step 4 and 0.99 gives 7; the clamp turns negative fractions into step
  // 0.
  return std::clamp(static_cast<int>(std::trunc(kCooldownSteps * *fraction)), 0, kCooldownSteps - 1);
}

// Layers go down in order: icon, cooldown overlay, text. The result tells only whether the icon
// was found, so a skill without overlay or text still gives true.
bool draw_skill(Surface& surf, const SkillIconSource& skill, engine::Point topleft, SkillIconStyle style) {
  Surface icon = get_cached_icon(skill.icon);
  if (!icon) return false;
  if (style.grey) {
    // Greyed on a copy: the kept cut is shared.
    icon = engine::copy_surface(icon);
    image_mods::make_gray_colorkey(icon);
  }
  draw_at(surf, icon, topleft);
  // Leaves before either getter is called.
  if (style.simple) return true;
  if (skill.get_cooldown) {
    if (const std::optional<int> step = cooldown_step(skill.get_cooldown())) {
      const Surface overlay =
          sprites().icon_cuts().get("sprites/icon_cooldown", sprites().get("icon_cooldown"), {16 * *step, 0, 16, 16});
      // Multiplying darkens the icon already on surf, so the overlay has to come after it.
      engine::blit(surf, overlay, topleft, std::nullopt, engine::BLEND_RGB_MULT);
    }
  }
  if (!style.compact && skill.get_text) {
    const std::optional<std::string> text = skill.get_text();
    const BmpFont* font = fonts().resolve("text-blue");
    if (text && !text->empty() && font) font->blit(*text, surf, {topleft.x + 16, topleft.y});
  }
  return true;
}

bool draw_icon_by_alias(Surface& surf, std::string_view alias, engine::Point topleft) {
  const std::optional<IconAliasCell> found = find_icon_alias(alias);
  const Surface icon = found ? kept_icon_cell(resources().icons16, found->sheet->nid, found->cell) : Surface();
  if (!icon) return false;
  draw_at(surf, icon, topleft);
  return true;
}

void draw_weapon(Surface& surf, std::string_view weapon_type, engine::Point topleft, bool gray) {
  const WeaponType* weapon = db().weapons.get(weapon_type);
  if (!weapon) return;
  Surface icon = get_cached_icon(icon_ref(*weapon));
  if (!icon) return;
  if (gray) {
    // convert_alpha makes a new picture: the kept cut stays as it was.
    icon = icon.convert_alpha();
    // Plain make_gray is enough here: the conversion has made the key-coloured pixels fully
    // transparent, and those are skipped. draw_skill keeps the colour key instead and so needs the
    // variant that spares it.
    image_mods::make_gray(icon);
  }
  draw_at(surf, icon, topleft);
}

void draw_faction(Surface& surf, const Faction& faction, engine::Point topleft) {
  const IconRef ref = icon_ref(faction);
  const Surface icon = kept_icon_cell(resources().icons32, ref.icon_nid, ref.icon_index);
  if (icon) draw_at(surf, icon, topleft);
}

// The offset is passed on only together with a picture; a missing portrait or sheet gives an empty
// image and offset 0.
PortraitPicture get_portrait_from_nid(std::string_view portrait_nid) {
  const PortraitPrefab* portrait = portrait_nid.empty() ? nullptr : resources().portraits.get(portrait_nid);
  if (!portrait) return {};
  const Surface sheet = portrait_image(*portrait);
  if (!sheet) return {};
  return {cut_picture(sheet, {0, 0, INFO_PORTRAIT_SIZE.w, INFO_PORTRAIT_SIZE.h}), portrait->info_offset};
}

PortraitPicture get_portrait(const PortraitSource& unit) {
  // The picture decides, not the nid: a known portrait whose sheet can't be read also falls
  // through to the class icon.
  if (PortraitPicture portrait = get_portrait_from_nid(unit.portrait_nid); portrait.image) return portrait;
  const Klass* klass = unit.klass.empty() ? nullptr : db().classes.get(unit.klass);
  if (!klass) return {};
  const IconRef ref = icon_ref(*klass);
  return {cut_cell(resources().icons80, ref.icon_nid, ref.icon_index), 0};
}

bool draw_portrait(Surface& surf, const PortraitSource& unit, std::optional<engine::Point> topleft,
                   std::optional<engine::Point> bottomright) {
  if (!topleft && !bottomright) return false;
  const PortraitPicture portrait = get_portrait(unit);
  if (!portrait.image) return false;
  // The info portrait size is used for a class icon too, so an 80x72 icon placed by its
  // bottom-right point ends 16 pixels left of it and 8 above.
  draw_at(surf, portrait.image, placed(topleft, bottomright, INFO_PORTRAIT_SIZE));
  return true;
}

Surface get_chibi(const PortraitPrefab& portrait) {
  const Surface sheet = portrait_image(portrait);
  if (!sheet) return Surface();
  // Measured from the right edge: a sheet 128 wide is cut at x = 96.
  return cut_picture(sheet, {sheet.get_width() - CHIBI_SIZE.w, 16, CHIBI_SIZE.w, CHIBI_SIZE.h});
}

void draw_chibi(Surface& surf, std::string_view portrait_nid, std::optional<engine::Point> topleft,
                std::optional<engine::Point> bottomright) {
  const PortraitPrefab* portrait = portrait_nid.empty() ? nullptr : resources().portraits.get(portrait_nid);
  // Checked before the cut, as placed() reads bottomright without a test when topleft is missing.
  if (!portrait || (!topleft && !bottomright)) return;
  const Surface chibi = get_chibi(*portrait);
  if (chibi) draw_at(surf, chibi, placed(topleft, bottomright, CHIBI_SIZE));
}

}  // namespace qv
