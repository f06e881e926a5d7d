#pragma once
// Banners: the small centred pop-ups that announce one event of play (an
// item gained or lost, a weapon rank reached, a skill gained or lost, or any
// text). Whoever announces appends the banner to the game's alerts; the
// "alert" state updates and draws the last one, removes it once
// `remove_flag` is set, and dismisses it on a button once
// `dismissed_by_button` says so.
//
// Every kind is one row of BANNER_KINDS (its text format, sound rule and
// icon rule); the named constructors below fill a row's placeholders.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/pixel_types.h"

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class SkillObject;
class SoundController;
class SpriteDict;

class UnitObject;
template <typename C>
class ComponentPrefab;
class ItemComponent;
class SkillComponent;

enum class BannerKind {
  AcquiredItem,
  StoleItem,
  SentToConvoy,
  LostItem,
  BrokenItem,
  TakeItem,
  GainWexp,
  GiveSkill,
  TakeSkill,
  Custom,
  CustomIcon,
  Advanced,
};

// Which sound a kind plays when it first shows.
enum class BannerSound {
  Given,            // the one the caller gave, if any
  Item,             // "Item"
  ItemBreak,        // "ItemBreak"
  ItemWhenAllied,   // "Item" for a unit of the player's allied teams, else "ItemBreak"
};

// Where a kind draws its icon.
enum class BannerIconRule {
  None,
  ItemRight,    // the item's icon at (width - 20, 8)
  SymbolRight,  // a weapon type's or skill's icon at (width - 20, 7)
  Left,         // the given icon at (4, 7), the text moved to (22, 7)
};

struct BannerKindInfo {
  BannerKind kind;
  std::string_view name;
  // fmt format with the named fields name, article, item_color, item_name,
  // rank_name, skill_name and text.
  std::string_view format;
  // The format for an item name that takes no article (empty: the same).
  std::string_view format_without_article;
  BannerSound sound;
  BannerIconRule icon;
};

inline constexpr std::array<BannerKindInfo, 12> BANNER_KINDS{{
    {BannerKind::AcquiredItem, "AcquiredItem", "<blue>{name}</> got {article} <{item_color}>{item_name}</>.",
     "<blue>{name}</> got <{item_color}>{item_name}</>.", BannerSound::Item, BannerIconRule::ItemRight},
    {BannerKind::StoleItem, "StoleItem", "<blue>{name}</> stole {article} <{item_color}>{item_name}</>.",
     "<blue>{name}</> stole <{item_color}>{item_name}</>.", BannerSound::ItemWhenAllied, BannerIconRule::ItemRight},
    {BannerKind::SentToConvoy, "SentToConvoy", "<{item_color}>{item_name}</> sent to convoy.", "", BannerSound::Item,
     BannerIconRule::ItemRight},
    {BannerKind::LostItem, "LostItem", "<{item_color}>{item_name}</> was discarded.", "", BannerSound::ItemBreak,
     BannerIconRule::ItemRight},
    {BannerKind::BrokenItem, "BrokenItem", "<{item_color}>{item_name}</> broke.", "", BannerSound::ItemBreak,
     BannerIconRule::ItemRight},
    {BannerKind::TakeItem, "TakeItem", "<blue>{name}</> lost <{item_color}>{item_name}</>.", "",
     BannerSound::ItemBreak, BannerIconRule::ItemRight},
    {BannerKind::GainWexp, "GainWexp", "<blue>{name}</> reached rank <blue>{rank_name}</>.", "", BannerSound::Item,
     BannerIconRule::SymbolRight},
    {BannerKind::GiveSkill, "GiveSkill", "<blue>{name}</> got <blue>{skill_name}</>.", "", BannerSound::Item,
     BannerIconRule::SymbolRight},
    {BannerKind::TakeSkill, "TakeSkill", "<blue>{name}</> lost <blue>{skill_name}</>.", "", BannerSound::Item,
     BannerIconRule::SymbolRight},
    {BannerKind::Custom, "Custom", "{text}", "", BannerSound::Given, BannerIconRule::None},
    {BannerKind::CustomIcon, "CustomIcon", "{text}", "", BannerSound::Given, BannerIconRule::Left},
    {BannerKind::Advanced, "Advanced", "{text}", "", BannerSound::Given, BannerIconRule::None},
}};

const BannerKindInfo& banner_kind_info(BannerKind kind);
// The kind of that name; none for an unknown name.
std::optional<BannerKind> banner_kind_named(std::string_view name);

// "an" when the name's first letter, in lower case, is a vowel, else "a";
// none when the name holds an apostrophe or is empty.
std::optional<std::string_view> item_article(std::string_view item_name);
// A banner's width: the text's width plus 16, rounded down to a multiple of
// 8, plus 16 with an icon.
int banner_length(int text_width, bool has_icon);

// The picture a banner shows: a cell of an icon sheet, a weapon type's icon,
// or an icon alias.
struct BannerIcon {
  enum class Source { None, Sheet, WeaponType, Alias };
  Source source = Source::None;
  std::string name;  // sheet nid, weapon type nid or alias
  Point index;       // the sheet's cell
};

class Banner {
 public:
  Banner(BannerKind kind, std::string text, std::optional<std::string> sound, BannerIcon icon);

  BannerKind kind() const { return kind_; }
  const BannerIcon& icon() const { return icon_; }

  // Once a frame while the banner is the last of the alerts: the first
  // call starts its clock and plays its sound; it finishes after
  // `time_to_wait` ms.
  void update(SoundController& sound_controller);
  // The banner centred on (120, 80); its picture is built at the first draw.
  Surface& draw(Surface& surf, SpriteDict& sprites);

  std::string text;
  std::optional<std::string> sound;
  int length = 0;
  int font_height = 16;
  engine::Size size{0, 24};
  bool update_flag = false;
  std::optional<std::int64_t> time_to_start;
  int time_to_pause = 300;
  int time_to_wait = 3000;
  bool remove_flag = false;
  // The framed background (transparent gem corner included), made at the
  // first draw.
  Surface surf;

 private:
  void draw_icon(Surface& surf) const;

  BannerKind kind_;
  BannerIcon icon_;
  Surface picture_;  // background, text and icon, made once
};

// Whether a button pressed at `now` dismisses the banner: more than
// `time_to_pause` ms after it first showed.
bool dismissed_by_button(const Banner& banner, std::int64_t now);

// The named constructors, one per kind.
namespace banner {
Banner AcquiredItem(const UnitObject& unit, ItemObject& item);
// The sound is "Item" when the thief's team is one of `allied_teams` (the
// player's allies), else "ItemBreak".
Banner StoleItem(const UnitObject& unit, ItemObject& item, const std::vector<std::string>& allied_teams);
Banner SentToConvoy(ItemObject& item);
Banner LostItem(ItemObject& item);
Banner BrokenItem(const UnitObject& unit, ItemObject& item);
Banner TakeItem(const UnitObject& unit, ItemObject& item);
Banner GainWexp(const UnitObject& unit, std::string_view rank_name, std::string_view weapon_type);
Banner GiveSkill(const UnitObject& unit, const SkillObject& skill);
Banner TakeSkill(const UnitObject& unit, const SkillObject& skill);
Banner Custom(std::string_view text, std::optional<std::string> sound = std::nullopt);
Banner CustomIcon(std::string_view text, const ComponentPrefab<SkillComponent>& skill,
                  std::optional<std::string> sound = std::nullopt);
Banner CustomIcon(std::string_view text, const ComponentPrefab<ItemComponent>& item,
                  std::optional<std::string> sound = std::nullopt);
Banner CustomIcon(std::string_view text, std::string_view icon_alias, std::optional<std::string> sound = std::nullopt);
Banner Advanced(std::string_view text, std::optional<std::string> sound = std::nullopt);
}  // namespace banner

}  // namespace qv
