/*
 * Works out the labels and greyed state of the action table from game variables, project constants
 * and what the unit carries. Cells start disabled and are then enabled case by case. The later
 * rules overwrite the earlier ones, so their order matters: the convoy first, then market and
 * repair shop, and the trade ban last.
 */
#include "engine/screens/manage/manage_actions.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/convoy_funcs.h"
#include "engine/rules/item_funcs.h"

namespace qv {

namespace {

// The values index both arrays, so they must keep the order of the names list. Cell 3, for
// example, is kOptimize whether it reads "Optimize" or "Repair".
enum Cell : std::size_t { kTrade, kRestock, kGiveAll, kOptimize, kUse, kMarket };

bool repair_shop_on(const Database& database) { return database.constants.contains("repair_shop") && database.constants.is_on("repair_shop"); }

}  // namespace

ManageActions manage_actions(GameState& game, UnitObject& unit, bool base_screen) {
  const bool convoy = game.game_vars.get("_convoy").truthy();
  const bool repair = repair_shop_on(game.services().database());
  ManageActions actions;
  actions.names = {"Trade", "Restock", "Give all", repair ? "Repair" : "Optimize", convoy ? "Items" : "Use", "Market"};
  // Without a convoy, Restock and Give all keep this value, and so does Optimize unless the repair
  // rule below replaces it.
  actions.disabled.fill(true);
  actions.disabled[kTrade] = false;
  if (!convoy) {
    const ItemList items = unit.items;
    actions.disabled[kUse] =
        std::none_of(items.begin(), items.end(), [&](const auto& item) { return can_be_used_in_base(unit, *item); });
  } else {
    const ItemList tradeable = get_all_tradeable_items(unit);
    actions.disabled[kOptimize] = false;
    actions.disabled[kUse] = false;
    actions.disabled[kGiveAll] = tradeable.empty();
    actions.disabled[kRestock] = std::none_of(tradeable.begin(), tradeable.end(),
                                              [](const auto& item) { return convoy_funcs::can_restock(*item); });
  }
  const bool market_open = game.game_vars.get(base_screen ? "_base_market" : "_prep_market").truthy();
  actions.disabled[kMarket] = !(market_open && !game.market_items.empty());
  if (repair) {
    const Value shop_open = game.game_vars.get("_repair_shop");
    // Replaces the convoy's result for this cell. An unset variable counts as an open shop, so a
    // unit with something to repair gets the action, while a variable set to false greys it out.
    actions.disabled[kOptimize] = (!shop_open.is_none() && !shop_open.truthy()) || !has_repair(unit);
  }
  if (skill_system::no_trade(unit)) actions.disabled[kTrade] = true;
  return actions;
}

}  // namespace qv
