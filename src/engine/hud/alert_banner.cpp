/*
 * Dispatches on the record's type string: each branch reads nids and uids from the payload, looks
 * them up in the game or its database, and hands the results to the matching factory in the banner
 * namespace. A lookup that the banner cannot do without ends in an error line and nullopt, so the
 * caller must be ready to get no banner. Absent texts become empty and absent sounds stay none,
 * and neither stops a banner.
 */
#include "engine/hud/alert_banner.h"

#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {
// A value of another type reads as nothing, which leaves each caller to choose between a default
// and an error.
std::optional<std::string> optional_text(const Value& v) {
  if (v.is_string()) return v.as_string();
  return std::nullopt;
}
}  // namespace

std::optional<Banner> banner_from_alert(GameState& game, const Value& alert) {
  if (!alert.is_record()) {
    QV_ERROR("Alert is not a banner record: {}", alert.repr());
    return std::nullopt;
  }
  const Record& record = alert.as_record();
  const Value& fields = *record.payload;
  if (record.type == "GainWexp") {
    const std::optional<std::string> unit_nid = optional_text(fields.get("unit"));
    // Without a nid the lookup is skipped, and the null pointer takes the same error path as a
    // unit the game does not find.
    const std::shared_ptr<UnitObject> unit = unit_nid ? game.get_unit(*unit_nid) : nullptr;
    if (!unit) {
      QV_ERROR("GainWexp banner: no unit {} in the game", fields.get("unit").repr());
      return std::nullopt;
    }
    return banner::GainWexp(*unit, optional_text(fields.get("rank")).value_or(""),
                            optional_text(fields.get("weapon_type")).value_or(""));
  }
  // These kinds share their lookups because each names its item by uid, but only AcquiredItem also
  // needs the unit.
  if (record.type == "AcquiredItem" || record.type == "SentToConvoy" || record.type == "LostItem") {
    const Value uid = fields.get("item");
    const std::shared_ptr<ItemObject> item = uid.is_int() ? game.get_item(uid.as_int()) : nullptr;
    const std::optional<std::string> unit_nid = optional_text(fields.get("unit"));
    const std::shared_ptr<UnitObject> unit = unit_nid ? game.get_unit(*unit_nid) : nullptr;
    // AcquiredItem dereferences the unit below, so a null one must stop here. The other two
    // banners take the item alone and pass without a unit.
    if (!item || (record.type == "AcquiredItem" && !unit)) {
      QV_ERROR("{} banner: no item {} or unit {} in the game", record.type, uid.repr(), fields.get("unit").repr());
      return std::nullopt;
    }
    if (record.type == "SentToConvoy") return banner::SentToConvoy(*item);
    if (record.type == "LostItem") return banner::LostItem(*item);
    return banner::AcquiredItem(*unit, *item);
  }
  if (record.type == "GiveSkill" || record.type == "TakeSkill") {
    const Value uid = fields.get("skill");
    const std::shared_ptr<SkillObject> skill = uid.is_int() ? game.get_skill(uid.as_int()) : nullptr;
    const std::optional<std::string> unit_nid = optional_text(fields.get("unit"));
    const std::shared_ptr<UnitObject> unit = unit_nid ? game.get_unit(*unit_nid) : nullptr;
    if (!skill || !unit) {
      QV_ERROR("{} banner: no skill {} or unit {} in the game", record.type, uid.repr(), fields.get("unit").repr());
      return std::nullopt;
    }
    return record.type == "GiveSkill" ? banner::GiveSkill(*unit, *skill) : banner::TakeSkill(*unit, *skill);
  }
  if (record.type == "Advanced")
    return banner::Advanced(optional_text(fields.get("text")).value_or(""), optional_text(fields.get("sound")));
  // The item is looked up by uid, so a broken item must still be registered with the game when its
  // alert is turned into a banner.
  if (record.type == "BrokenItem") {
    const Value uid = fields.get("item");
    const std::shared_ptr<ItemObject> item = uid.is_int() ? game.get_item(uid.as_int()) : nullptr;
    const std::optional<std::string> unit_nid = optional_text(fields.get("unit"));
    const std::shared_ptr<UnitObject> unit = unit_nid ? game.get_unit(*unit_nid) : nullptr;
    if (!item || !unit) {
      QV_ERROR("BrokenItem banner: no item {} or unit {} in the game", uid.repr(), fields.get("unit").repr());
      return std::nullopt;
    }
    return banner::BrokenItem(*unit, *item);
  }
  if (record.type == "TakeItem") {
    // Shows the database record of the nid, whatever the taken item was
    // renamed to.
    const std::optional<std::string> item_nid = optional_text(fields.get("item_nid"));
    const ItemPrefab* prefab = item_nid ? game.services().database().items.get(*item_nid) : nullptr;
    const std::optional<std::string> unit_nid = optional_text(fields.get("unit"));
    const std::shared_ptr<UnitObject> unit = unit_nid ? game.get_unit(*unit_nid) : nullptr;
    if (!prefab || !unit) {
      QV_ERROR("TakeItem banner: no item record {} or unit {}", fields.get("item_nid").repr(), fields.get("unit").repr());
      return std::nullopt;
    }
    // The factory takes an ItemObject, so one is made from the record just for building the banner
    // and is released on return.
    const std::shared_ptr<ItemObject> record_item = ItemObject::from_prefab(*prefab);
    return banner::TakeItem(*unit, *record_item);
  }
  if (record.type == "CustomIcon") {
    // An event's alert: the item's icon, else the skill's, else an icon alias.
    const std::string text = optional_text(fields.get("text")).value_or("");
    const std::optional<std::string> sound = optional_text(fields.get("sound"));
    // A nid with no database record falls through to the next choice: an unknown item nid beside a
    // known skill nid shows the skill's icon.
    if (const auto nid = optional_text(fields.get("item")); nid && game.services().database().items.get(*nid))
      return banner::CustomIcon(text, *game.services().database().items.get(*nid), sound);
    if (const auto nid = optional_text(fields.get("skill")); nid && game.services().database().skills.get(*nid))
      return banner::CustomIcon(text, *game.services().database().skills.get(*nid), sound);
    // The alias is not looked up here; it is passed on as it stands and used when the banner is
    // drawn.
    if (const auto alias = optional_text(fields.get("icon"))) return banner::CustomIcon(text, *alias, sound);
    // With no icon at all this becomes the plain Custom kind, which also passes its text through
    // translate, while CustomIcon shows the text as given.
    return banner::Custom(text, sound);
  }
  if (record.type == "Custom")
    return banner::Custom(optional_text(fields.get("text")).value_or(""), optional_text(fields.get("sound")));
  QV_ERROR("Unknown banner kind {} in the alerts", record.type);
  return std::nullopt;
}

}  // namespace qv
