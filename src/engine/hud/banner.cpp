/*
 * Builds, times and draws the banners that announce events. The factories in the banner namespace
 * fill a BannerFields and go through make, which takes the text format and sound rule from the
 * kind's row in BANNER_KINDS; the Banner constructor then measures the finished text to fix the
 * size. The first update starts the clock and plays the sound, and later ones raise remove_flag
 * once the time is up. The first draw composes the picture, which later draws only blit.
 * dismissed_by_button reads the clock that update starts, so it stays false until update has run.
 */
#include "engine/hud/banner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "data/database/component_prefab.h"
#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

// Indexes the table by the enum's value without a check, so the rows must stand in the order of
// the enumerators.
const BannerKindInfo& banner_kind_info(BannerKind kind) { return BANNER_KINDS[static_cast<std::size_t>(kind)]; }

// Matches the whole name, case included.
std::optional<BannerKind> banner_kind_named(std::string_view name) {
  for (const BannerKindInfo& info : BANNER_KINDS)
    if (info.name == name) return info.kind;
  return std::nullopt;
}

// An apostrophe means a name that takes no article: "Hero's Axe" gets none, "Iron Sword" gets "an"
// and "Steel Axe" gets "a".
std::optional<std::string_view> item_article(std::string_view item_name) {
  // An empty name has no letter to choose by: it reads best without one.
  if (item_name.empty() || item_name.find('\'') != std::string_view::npos) return std::nullopt;
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast first.
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(item_name.front())));
  if (std::string_view("aeiou").find(first) != std::string_view::npos) return "an";
  return "a";
}

// The division rounds down to a multiple of 8, which leaves 9 to 16 pixels beyond the text. A
// width of 50 gives 66 / 8 * 8 = 64, and 80 with an icon.
int banner_length(int text_width, bool has_icon) { return (text_width + 16) / 8 * 8 + (has_icon ? 16 : 0); }

namespace {

// Only one row of the table is ever used, so one struct of every field a
// format may name is simpler than a map.
struct BannerFields {
  std::string name;
  // Refers to a literal returned by item_article, so the struct needs no storage for it.
  std::optional<std::string_view> article;
  std::string item_color;
  std::string item_name;
  std::string rank_name;
  std::string skill_name;
  std::string text;
};

std::string format_text(const BannerKindInfo& info, const BannerFields& f) {
  // The special format is used only if the kind has one; otherwise a missing article is filled in
  // as empty text.
  const std::string_view format =
      !f.article && !info.format_without_article.empty() ? info.format_without_article : info.format;
  // Every field is passed whichever format is used, as fmt ignores named arguments that go unused.
  // The format is checked only at run time, so one that names an unknown field throws.
  return fmt::format(fmt::runtime(format), fmt::arg("name", f.name), fmt::arg("article", f.article.value_or("")),
                     fmt::arg("item_color", f.item_color), fmt::arg("item_name", f.item_name),
                     fmt::arg("rank_name", f.rank_name), fmt::arg("skill_name", f.skill_name),
                     fmt::arg("text", f.text));
}

// Only the Given rule uses the caller's sound; the other rules pick a fixed name and ignore it.
std::optional<std::string> kind_sound(const BannerKindInfo& info, const UnitObject* unit,
                                      std::optional<std::string> given, const std::vector<std::string>& allies) {
  switch (info.sound) {
    case BannerSound::Given:
      return given;
    case BannerSound::Item:
      return "Item";
    case BannerSound::ItemBreak:
      return "ItemBreak";
    case BannerSound::ItemWhenAllied: {
      // Without a unit, or with an empty list of allies, this is false and the sound is
      // "ItemBreak".
      const bool allied = unit && std::find(allies.begin(), allies.end(), unit->team) != allies.end();
      return allied ? "Item" : "ItemBreak";
    }
  }
  return given;
}

std::string unit_name(const UnitObject& unit) { return unit.name.value_or(unit.nid); }

// Works for any type with an optional icon_nid and an icon_index, which lets live objects and
// database records share it.
template <typename Record>
BannerIcon sheet_icon(const Record& record) {
  return {BannerIcon::Source::Sheet, record.icon_nid.value_or(""), record.icon_index};
}

Banner make(BannerKind kind, BannerFields fields, const UnitObject* unit, BannerIcon icon,
            std::optional<std::string> sound = std::nullopt, const std::vector<std::string>& allies = {}) {
  const BannerKindInfo& info = banner_kind_info(kind);
  return Banner(kind, format_text(info, fields), kind_sound(info, unit, std::move(sound), allies), std::move(icon));
}

Banner item_banner(BannerKind kind, const UnitObject* unit, ItemObject& item,
                   const std::vector<std::string>& allies = {}) {
  BannerFields fields;
  if (unit) fields.name = unit_name(*unit);
  fields.article = item_article(item.name);
  // Asked without a unit, so the colour depends on the item alone; "blue" stands in when no
  // component gives one.
  fields.item_color = item_system::text_color(nullptr, &item).value_or("blue");
  fields.item_name = item.name;
  return make(kind, std::move(fields), unit, sheet_icon(item), std::nullopt, allies);
}

Banner skill_banner(BannerKind kind, const UnitObject& unit, const SkillObject& skill) {
  BannerFields fields;
  fields.name = unit_name(unit);
  fields.skill_name = skill.name;
  return make(kind, std::move(fields), &unit, sheet_icon(skill));
}

Banner text_banner(BannerKind kind, std::string text, BannerIcon icon, std::optional<std::string> sound) {
  BannerFields fields;
  // The text goes in as an argument and not as the format, so braces in it are shown as they are.
  fields.text = std::move(text);
  return make(kind, std::move(fields), nullptr, std::move(icon), std::move(sound));
}

}  // namespace

Banner::Banner(BannerKind kind, std::string text_, std::optional<std::string> sound_, BannerIcon icon)
    : text(std::move(text_)), sound(std::move(sound_)), kind_(kind), icon_(std::move(icon)) {
  // Room for the icon follows the kind's rule, not the icon passed in, so a kind with an icon
  // place keeps its space even when the source is None.
  const bool has_icon = banner_kind_info(kind_).icon != BannerIconRule::None;
  length = banner_length(rendered_text_width({"text"}, {text}), has_icon);
  size = {length, 24};
}

void Banner::update(SoundController& sound_controller) {
  const std::int64_t now = engine::get_time();
  // The clock starts at the first update and not at construction, so a banner waiting its turn
  // does not use up its time. The flag also keeps the sound from playing twice.
  if (!update_flag) {
    update_flag = true;
    time_to_start = now;
    if (sound) sound_controller.play_sfx(*sound);
  }
  // Only raises the flag; taking the banner away is left to its owner.
  if (now - *time_to_start > time_to_wait) remove_flag = true;
}

Surface& Banner::draw(Surface& target, SpriteDict& sprites) {
  if (!picture_) {
    const Surface frame = create_base_surf(size.w, size.h, "menu_bg_base");
    // The extra 2 by 4 pixels let the gem in the corner stick out beyond the frame, which is set
    // in by the same amount.
    Surface background = engine::create_surface({size.w + 2, size.h + 4}, true);
    engine::blit(background, frame, {2, 4});
    engine::blit(background, sprites.get("menu_gem_small"), {0, 0});
    // Made translucent before the text and icon are added, so those are not faded. They go onto a
    // copy, which leaves surf as the bare background.
    surf = image_mods::make_translucent(background, 0.1);

    // Text and icon never change, so the finished picture is kept too.
    picture_ = engine::copy_surface(surf);
    const int text_y = size.h / 2 - font_height / 2 + 3;
    // An icon on the left starts at x 4, so the text moves from 6 to 22 to clear it.
    const int text_x = banner_kind_info(kind_).icon == BannerIconRule::Left ? 22 : 6;
    render_text(picture_, {"text"}, {text}, {"white"}, {text_x, text_y});
    draw_icon(picture_);
  }
  // Centres the picture on (120, 80). A banner of length 80 has an 82 by 28 picture, placed at
  // (79, 66).
  engine::blit(target, picture_, {120 - picture_.get_width() / 2, 80 - picture_.get_height() / 2});
  return target;
}

// The kind's rule decides where the icon goes, and the icon's source decides how it is drawn. A
// kind without an icon place returns early, whatever icon it was given.
void Banner::draw_icon(Surface& target) const {
  engine::Point at;
  switch (banner_kind_info(kind_).icon) {
    case BannerIconRule::None:
      return;
    case BannerIconRule::ItemRight:
      at = {size.w - 20, 8};
      break;
    case BannerIconRule::SymbolRight:
      at = {size.w - 20, 7};
      break;
    case BannerIconRule::Left:
      at = {4, 7};
      break;
  }
  switch (icon_.source) {
    case BannerIcon::Source::None:
      break;
    case BannerIcon::Source::Sheet:
      draw_item(target, IconRef{icon_.name, icon_.index}, at);
      break;
    case BannerIcon::Source::WeaponType:
      draw_weapon(target, icon_.name, at);
      break;
    case BannerIcon::Source::Alias:
      draw_icon_by_alias(target, icon_.name, at);
      break;
  }
}

// A press counts only once more than time_to_pause has passed since the first update.
bool dismissed_by_button(const Banner& banner, std::int64_t now) {
  return banner.time_to_start && now - *banner.time_to_start > banner.time_to_pause;
}

namespace banner {

Banner AcquiredItem(const UnitObject& unit, ItemObject& item) {
  return item_banner(BannerKind::AcquiredItem, &unit, item);
}
// The allied teams serve only to choose the sound, by whether the unit's team is among them.
Banner StoleItem(const UnitObject& unit, ItemObject& item, const std::vector<std::string>& allied_teams) {
  return item_banner(BannerKind::StoleItem, &unit, item, allied_teams);
}

// With no unit, the name field stays empty in the format for these two kinds.
Banner SentToConvoy(ItemObject& item) { return item_banner(BannerKind::SentToConvoy, nullptr, item); }
Banner LostItem(ItemObject& item) { return item_banner(BannerKind::LostItem, nullptr, item); }
Banner BrokenItem(const UnitObject& unit, ItemObject& item) {
  return item_banner(BannerKind::BrokenItem, &unit, item);
}
Banner TakeItem(const UnitObject& unit, ItemObject& item) { return item_banner(BannerKind::TakeItem, &unit, item); }

Banner GainWexp(const UnitObject& unit, std::string_view rank_name, std::string_view weapon_type) {
  BannerFields fields;
  fields.name = unit_name(unit);
  fields.rank_name = std::string(rank_name);
  return make(BannerKind::GainWexp, std::move(fields), &unit,
              {BannerIcon::Source::WeaponType, std::string(weapon_type), {}});
}

Banner GiveSkill(const UnitObject& unit, const SkillObject& skill) {
  return skill_banner(BannerKind::GiveSkill, unit, skill);
}
Banner TakeSkill(const UnitObject& unit, const SkillObject& skill) {
  return skill_banner(BannerKind::TakeSkill, unit, skill);
}

Banner Custom(std::string_view text, std::optional<std::string> sound) {
  // Of the text kinds, only this one translates its text; the others show what they are given.
  return text_banner(BannerKind::Custom, translate(text), {}, std::move(sound));
}
Banner CustomIcon(std::string_view text, const SkillPrefab& skill, std::optional<std::string> sound) {
  return text_banner(BannerKind::CustomIcon, std::string(text), sheet_icon(skill), std::move(sound));
}
Banner CustomIcon(std::string_view text, const ItemPrefab& item, std::optional<std::string> sound) {
  return text_banner(BannerKind::CustomIcon, std::string(text), sheet_icon(item), std::move(sound));
}
Banner CustomIcon(std::string_view text, std::string_view icon_alias, std::optional<std::string> sound) {
  return text_banner(BannerKind::CustomIcon, std::string(text), {BannerIcon::Source::Alias, std::string(icon_alias), {}},
                     std::move(sound));
}
Banner Advanced(std::string_view text, std::optional<std::string> sound) {
  return text_banner(BannerKind::Advanced, std::string(text), {}, std::move(sound));
}

}  // namespace banner

}  // namespace qv
