#pragma once
// Icons and portraits: every small picture the screens cut out of the
// project's sheets. 16x16 icons (by alias, by sheet and cell, or of any
// record with icon_nid and icon_index), 32x32 faction icons, 80x72 class
// icons, and from a portrait sheet the 96x80 info portrait and the 32x32
// "chibi" head.
//
// Every cut is a new picture without per-pixel alpha whose colour key
// (128, 160, 128) is transparent; the drawers and get_cached_icon share
// pictures cut once. A sheet is read on its first cut and
// kept on its record; a cell past the sheet's edge is clipped (wholly
// outside: an empty picture).
//
// Getters give a picture or an empty handle for nothing; drawers blit onto
// `surf` and, where a drawer can find nothing to draw, say whether they
// drew.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

struct Faction;
struct PortraitPrefab;

// Which cell of which sheet an object shows; an empty sheet nid for none.
struct IconRef {
  std::string_view icon_nid;
  Point icon_index;
};

// The icon reference of any record with `icon_nid` (text, or optional
// text) and `icon_index`. The reference reads the record's text: it must
// not outlive it.
template <typename T>
IconRef icon_ref(const T& record) {
  if constexpr (requires { record.icon_nid.has_value(); })
    return {record.icon_nid ? std::string_view(*record.icon_nid) : std::string_view(), record.icon_index};
  else
    return {std::string_view(record.icon_nid), record.icon_index};
}

// What the skill drawer needs of a skill: its icon, for the cooldown
// overlay a getter of its cooldown fraction (none when it has none), and
// a getter of its short text (a charge count, say; none when it has none).
struct SkillIconSource {
  IconRef icon;
  std::function<std::optional<double>()> get_cooldown;
  std::function<std::optional<std::string>()> get_text = {};
};

struct SkillIconStyle {
  bool compact = true;  // without the short text
  bool simple = false;  // the icon alone, without the overlay or the text
  bool grey = false;    // greyed, the colour key kept
};

// What the portrait drawers need of a unit: its portrait and class nids.
struct PortraitSource {
  std::string_view portrait_nid;
  std::string_view klass;
};

struct PortraitPicture {
  Surface image;  // empty for none
  int offset = 0;
};

inline constexpr engine::Size INFO_PORTRAIT_SIZE{96, 80};
inline constexpr engine::Size CHIBI_SIZE{32, 32};

// The rectangle of the sheet as a new keyed picture.
Surface cut_picture(const Surface& sheet, engine::Rect rect);

// The 16-pixel icon the alias names; of several sheets of "icons16" that
// know it, the last in catalog order wins.
Surface get_icon_by_name(std::string_view alias);
Surface get_icon_by_nid(std::string_view sheet_nid, int column, int row);
// Nothing for no object or a missing sheet.
Surface get_icon(std::optional<IconRef> object);
// The same icon, cut once and kept (see IconCutCache): every caller shares
// the picture, so draw it and never draw on it; copy it for a change.
Surface get_cached_icon(std::optional<IconRef> object);

bool draw_item(Surface& surf, std::optional<IconRef> item, engine::Point topleft);
// The icon, greyed when asked; unless simple, a cooldown fraction below 1
// lays its overlay step over it with multiplicative blending and, unless
// compact, the short text is written in "text-blue" 16 pixels right of
// the icon's left edge.
bool draw_skill(Surface& surf, const SkillIconSource& skill, engine::Point topleft, SkillIconStyle style = {});
bool draw_icon_by_alias(Surface& surf, std::string_view alias, engine::Point topleft);
// The weapon type's icon, greyed (its colour key transparent) when asked;
// nothing for an unknown type or sheet.
void draw_weapon(Surface& surf, std::string_view weapon_type, engine::Point topleft, bool gray = false);
// The 32x32 faction icon; nothing when its sheet is missing.
void draw_faction(Surface& surf, const Faction& faction, engine::Point topleft);

// The overlay step of the "icon_cooldown" strip for a cooldown fraction:
// 8 x fraction cut, held to 0..7; none for a fraction of 1 or more, or no
// cooldown.
std::optional<int> cooldown_step(std::optional<double> fraction);

// The info portrait of the unit's portrait with the sheet's info_offset;
// else its class's 80x72 icon with offset 0; else nothing.
PortraitPicture get_portrait(const PortraitSource& unit);
PortraitPicture get_portrait_from_nid(std::string_view portrait_nid);
// At the top-left point, else with the bottom-right corner of a 96x80
// portrait at the given point (a class icon placed the same way).
bool draw_portrait(Surface& surf, const PortraitSource& unit, std::optional<engine::Point> topleft,
                   std::optional<engine::Point> bottomright = std::nullopt);

// The chibi of a sheet w wide: (w - 32, 16, 32, 32).
Surface get_chibi(const PortraitPrefab& portrait);
// At the top-left point, else at the bottom-right point - (32, 32);
// nothing for an unknown portrait.
void draw_chibi(Surface& surf, std::string_view portrait_nid, std::optional<engine::Point> topleft,
                std::optional<engine::Point> bottomright = std::nullopt);

}  // namespace qv
