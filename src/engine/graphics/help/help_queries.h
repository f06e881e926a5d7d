#pragma once
// What the help boxes ask the game about an item, a skill or a unit: the
// item and skill hook answers, the range text and the unit that owns an
// object. The game model answers through an installed HelpQueries; until
// one is installed every hook answers nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/help/speak_style.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// An item or a skill as a help box sees it.
struct HelpSubject {
  std::int64_t uid = 0;
  std::string nid;
  std::string name;
  std::string desc;
  std::optional<std::string> owner_nid;
  Value self;       // what its texts see as "self"
  ValueDict data;   // a skill's "charge" and "total_charge"
  std::optional<std::int64_t> weight;  // the weight component's value
  bool prf = false;  // has a prf_unit, prf_class or prf_tag component
};

// A unit whose figures a help box shows.
struct HelpUnit {
  std::string nid;
  Value value;  // what texts see as "unit"
};

class HelpQueries {
 public:
  virtual ~HelpQueries() = default;

  virtual std::optional<HelpUnit> find_unit(const std::string& nid) const = 0;

  // Item hooks, asked with the unit (none: the bare item).
  virtual std::optional<std::string> weapon_rank(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual std::optional<std::int64_t> damage(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual std::optional<std::int64_t> hit(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual std::optional<std::int64_t> crit(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual std::optional<std::string> weapon_type(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual bool show_item_name_in_help_dlg(const HelpSubject& item, const HelpUnit* unit) const = 0;
  virtual std::optional<std::string> multi_desc_name_override(const HelpSubject& item,
                                                              const HelpUnit* unit) const = 0;
  // The skill hook of the same purpose.
  virtual std::optional<std::string> get_multi_desc_name_override(const HelpSubject& skill,
                                                                  const HelpUnit* unit) const = 0;
  // The item's range as text (get_range_string).
  virtual std::string get_range_string(const HelpUnit* unit, const HelpSubject& item) const = 0;
  // The speak style "__default_help" as the game holds it now.
  virtual SpeakStyle help_speak_style() const { return default_help_style(); }
};

// Answers nothing: no units, no hook answers, range "0".
class NoHelpQueries final : public HelpQueries {
 public:
  std::optional<HelpUnit> find_unit(const std::string&) const override { return std::nullopt; }
  std::optional<std::string> weapon_rank(const HelpSubject&, const HelpUnit*) const override { return {}; }
  std::optional<std::int64_t> damage(const HelpSubject&, const HelpUnit*) const override { return {}; }
  std::optional<std::int64_t> hit(const HelpSubject&, const HelpUnit*) const override { return {}; }
  std::optional<std::int64_t> crit(const HelpSubject&, const HelpUnit*) const override { return {}; }
  std::optional<std::string> weapon_type(const HelpSubject&, const HelpUnit*) const override { return {}; }
  bool show_item_name_in_help_dlg(const HelpSubject&, const HelpUnit*) const override { return false; }
  std::optional<std::string> multi_desc_name_override(const HelpSubject&, const HelpUnit*) const override {
    return {};
  }
  std::optional<std::string> get_multi_desc_name_override(const HelpSubject&, const HelpUnit*) const override {
    return {};
  }
  std::string get_range_string(const HelpUnit*, const HelpSubject&) const override { return "0"; }
};

// Installs the answers (null: NoHelpQueries again).
void set_help_queries(std::shared_ptr<const HelpQueries> queries);
const HelpQueries& help_queries();

}  // namespace qv
