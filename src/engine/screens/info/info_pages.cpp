/*
 * Works out what the four-page unit screen shows, without drawing any of it: page order, stat
 * columns, extra rows, growth colours and talk partner. The functions keep no state; they read the
 * database, game or unit passed in. stat_columns settles the columns, and extra_rows then needs
 * the number of stats on the right to know how much room is left below them.
 */
#include "engine/screens/info/info_pages.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/info/info_graph.h"

namespace qv {

namespace {

struct GrowthBand {
  int up_to;  // the band holds rates above the previous band's and up to this
  std::string_view color;
};

// Rates from 0 up; anything above 90 or below 0 is "yellow-green".
constexpr std::array<GrowthBand, 9> GROWTH_COLORS = {{
    {20, "red-orange"},
    {30, "light-red"},
    {40, "pink-orange"},
    {50, "light-orange"},
    {60, "corn-yellow"},
    {70, "light-green"},
    {80, "olive-green"},
    {90, "soft-green"},
}};

std::size_t page_index(std::string_view page) {
  const auto it = std::ranges::find(info_states, page);
  return it == info_states.end() ? 0 : static_cast<std::size_t>(it - info_states.begin());
}

}  // namespace

std::string_view turn_page(std::string_view page, int direction, bool has_notes) {
  const std::size_t n = info_states.size();
  std::size_t at = page_index(page);
  do {
    // Turning back adds n - 1 instead of taking 1 away, so the unsigned index can't drop below 0:
    // from 0 with n = 4 it gives 7 % 4 = 3. If that is "notes" and the unit has none, the loop
    // steps on the same way.
    at = (at + n + (direction > 0 ? 1 : n - 1)) % n;
  } while (info_states[at] == "notes" && !has_notes);
  return info_states[at];
}

std::string page_counter(std::string_view page, bool has_notes) {
  return fmt::format("{}/{}", page_index(page) + 1, has_notes ? 4 : 3);
}

StatColumns stat_columns(const Database& database) {
  StatColumns columns;
  std::vector<std::string> left;
  for (const StatPrefab& stat : database.stats)
    if (stat.position == "left") left.push_back(stat.nid);
  // With 9 left stats, 7 fill the left column and the other 2 head the right one, ahead of its own
  // stats; the overflow is then cut from the right column's end.
  columns.extra_row = left.size() >= 7;
  const std::size_t rows = columns.extra_row ? 7 : 6;
  const std::size_t split = std::min(left.size(), rows);
  columns.left.assign(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(split));
  columns.right.assign(left.begin() + static_cast<std::ptrdiff_t>(split), left.end());
  for (const StatPrefab& stat : database.stats)
    if (stat.position == "right") columns.right.push_back(stat.nid);
  if (columns.right.size() > rows) columns.right.resize(rows);
  return columns;
}

std::vector<ExtraRow> extra_row_order(const Database& database, bool has_mana) {
  const auto on = [&database](std::string_view constant) { return database.constants.is_on(constant); };
  std::vector<ExtraRow> rows;
  // Inserting at the front builds the order from the bottom up. With mana, talk and rating on and
  // pairup off: RAT, then TALK RAT, then TRV AID TALK RAT, then MANA before them.
  if (on("enable_rating")) rows.push_back(ExtraRow::RAT);
  if (on("talk_display")) rows.insert(rows.begin(), ExtraRow::TALK);
  if (!(on("pairup") && on("attack_stance_only"))) {
    rows.insert(rows.begin(), ExtraRow::AID);
    rows.insert(rows.begin(), ExtraRow::TRV);
  }
  if (has_mana) rows.insert(rows.begin(), ExtraRow::MANA);
  if (on("pairup") && !on("attack_stance_only"))
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, rows.size())), ExtraRow::GAUGE);
  if (on("lead")) rows.push_back(ExtraRow::LEAD);
  return rows;
}

std::vector<ExtraRow> extra_rows(const Database& database, bool has_mana, std::size_t right_stats) {
  std::vector<ExtraRow> rows = extra_row_order(database, has_mana);
  // Compared first because 6 - 7 would wrap to a huge unsigned room. Rows are dropped from the
  // end, so LEAD goes before the others.
  const std::size_t room = right_stats >= 6 ? 0 : 6 - right_stats;
  if (rows.size() > room) rows.resize(room);
  return rows;
}

std::string_view growth_color(int rate) {
  if (rate < 0) return "yellow-green";
  // The first band reaching the rate wins, so the table must stay ascending: 35 passes 20 and 30
  // and stops at 40, "pink-orange".
  for (const GrowthBand& band : GROWTH_COLORS)
    if (rate <= band.up_to) return band.color;
  return "yellow-green";
}

StatDialog::Bonuses growth_breakdown(const UnitObject& unit, std::string_view stat_nid) {
  StatDialog::Bonuses bonuses;
  for (const auto& [source, amount] : unit_funcs::growth_contribution(unit, stat_nid))
    if (amount != 0 || source == StatDialog::kBaseValue) bonuses.emplace_back(source, amount);
  return bonuses;
}

std::optional<std::string> talk_partner(const GameState& game, const UnitObject& unit) {
  for (const auto& talk : game.talk_options) {
    if (talk.first != unit.nid || game.talk_hidden.contains(talk)) continue;
    const auto partner = game.get_unit(talk.second);
    return partner ? partner->name.value_or(partner->nid) : talk.second;
  }
  return std::nullopt;
}

}  // namespace qv
