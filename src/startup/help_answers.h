#pragma once
// The game's answers to the help boxes' questions: the item hooks asked of
// the item in play (by uid) or, for an item that is not in play, of a fresh
// item made from its database record, with the unit the game holds under
// the unit's nid; a skill's name override likewise. Start-up installs it (set_help_queries).

#include "engine/graphics/help/help_queries.h"

namespace qv::startup {

class GameHelpQueries final : public HelpQueries {
 public:
  std::optional<HelpUnit> find_unit(const std::string& nid) const override;
  std::optional<std::string> weapon_rank(const HelpSubject& item, const HelpUnit* unit) const override;
  std::optional<std::int64_t> damage(const HelpSubject& item, const HelpUnit* unit) const override;
  std::optional<std::int64_t> hit(const HelpSubject& item, const HelpUnit* unit) const override;
  std::optional<std::int64_t> crit(const HelpSubject& item, const HelpUnit* unit) const override;
  std::optional<std::string> weapon_type(const HelpSubject& item, const HelpUnit* unit) const override;
  bool show_item_name_in_help_dlg(const HelpSubject& item, const HelpUnit* unit) const override;
  std::optional<std::string> multi_desc_name_override(const HelpSubject& item, const HelpUnit* unit) const override;
  // The skill hook, on the skill in play of the subject's uid, else a new
  // skill from its record.
  std::optional<std::string> get_multi_desc_name_override(const HelpSubject& skill,
                                                          const HelpUnit* unit) const override;
  // The item rules' printed range (get_range_string), with the unit's
  // skills when a unit is given; "0" for an unknown item.
  std::string get_range_string(const HelpUnit* unit, const HelpSubject& item) const override;
  // "__default_help" as the game's speak styles hold it now.
  SpeakStyle help_speak_style() const override;
};

}  // namespace qv::startup
