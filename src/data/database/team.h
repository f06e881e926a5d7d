#pragma once
// Teams: the sides of a battle with their colours, palettes, phase sound and
// the alliances between them. The catalog's order is the order of phases
// and of the level music keys.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct Team : Prefab<Team> {
  std::string nid;
  std::optional<std::string> map_sprite_palette;
  std::optional<std::string> combat_variant_palette;
  std::string combat_color = "red";
  // Played when the team's phase begins; none: the sound "Next Turn".
  std::optional<std::string> phase_change_sound_effect;

  Team() = default;
  explicit Team(std::string nid_) : nid(std::move(nid_)) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &Team::nid), field("map_sprite_palette", &Team::map_sprite_palette),
                      field("combat_variant_palette", &Team::combat_variant_palette),
                      field("combat_color", &Team::combat_color),
                      field("phase_change_sound_effect", &Team::phase_change_sound_effect)};
  }
};

class TeamCatalog : public Data<Team> {
 public:
  // An unordered pair of team nids, held with the nid that sorts first as
  // text first.
  using AlliancePair = std::pair<std::string, std::string>;

  // The built-in teams player, enemy, enemy2 and other, with player and
  // other allied.
  TeamCatalog() { add_defaults(); }

  std::set<AlliancePair> alliance_pairs;

  // When there is no team "player", allies other and player; then appends
  // every built-in team that is missing, in built-in order.
  void add_defaults();

  // [team maps, alliance pairs].
  Value save() const;
  // Reads [team maps, alliance pairs], or the older plain list of team maps
  // (allied pairs then (other, player)); null counts as an empty list. Then
  // adds the missing built-in teams.
  void restore(const Value& stored);

  // For every other team, allies it with `team` when it is in `allies` and
  // parts them otherwise.
  void set_allies(std::string_view team, const std::vector<std::string>& allies);
  // The team itself, then every team allied with it.
  std::vector<std::string> get_allies(std::string_view team) const;
  bool is_allied(std::string_view a, std::string_view b) const;

  const Team* player() const { return get("player"); }
  std::vector<std::string> allies() const { return get_allies("player"); }
  // The catalog's teams, in order, that are not allied with the player.
  std::vector<std::string> enemies() const;

  // A team named by the next free name from "New Team".
  Team& create_new();

  static AlliancePair make_pair(std::string_view a, std::string_view b);
};

}  // namespace qv
