/*
 * Stores experience and mana grants as plain tuples in two lists of the game state and reads them
 * back. An experience entry holds the unit reference, amount, scene reference and start mode; the
 * scene itself waits in the memory objects until pop_exp_grant takes it out. Mana entries are
 * pairs, and a unit may have several until take_mana_grants adds them up.
 */
#include "engine/game/exp_grants.h"

#include <string_view>
#include <utility>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {

// Written as the type of the scene reference and checked again when the grant is taken.
constexpr std::string_view kHostType = "ExpHost";

// The memory-object key under which a grant's combat object waits.
std::string host_key(const UnitObject& unit) { return "exp_host/" + unit.nid; }

bool names_unit(const Value& entry, const UnitObject& unit) {
  return entry.is_sequence() && !entry.items().empty() && entry.items()[0] == unit.memo_key();
}

std::shared_ptr<UnitObject> unit_of(GameState& game, const Value& key) {
  if (!key.is_object() || !key.as_object().key->is_string()) return nullptr;
  return game.get_unit(key.as_object().key->as_string());
}

}  // namespace

void push_exp_grant(GameState& game, const ExpGrant& grant) {
  if (!grant.unit) {
    QV_ERROR("Experience grant without a unit ignored");
    return;
  }
  Value combat;
  if (grant.combat) {
    const std::string key = host_key(*grant.unit);
    game.memory_objects().set(key, grant.combat);
    combat = Value::make_object(std::string(kHostType), Value(key));
  }
  // pop_exp_grant reads these four parts by position, so the order and count must match there.
  game.exp_instance.push_back(
      Value::tuple({grant.unit->memo_key(), Value(grant.amount), std::move(combat), Value(grant.start_mode)}));
}

std::optional<ExpGrant> pop_exp_grant(GameState& game) {
  while (!game.exp_instance.items().empty()) {
    // Copied, because the pop_back below destroys the stored entry while its parts are still
    // needed.
    const Value entry = game.exp_instance.items().back();
    game.exp_instance.items().pop_back();
    ExpGrant grant;
    // The size test also covers the reads of parts 1 to 3 below.
    if (entry.is_sequence() && entry.items().size() == 4) grant.unit = unit_of(game, entry.items()[0]);
    if (!grant.unit) {
      QV_ERROR("Experience grant for no unit in the game dropped: {}", entry.repr());
      continue;
    }
    const std::vector<Value>& parts = entry.items();
    grant.amount = parts[1].is_number() ? static_cast<int>(parts[1].as_number()) : 0;
    if (parts[2].is_object() && parts[2].as_object().type == kHostType && parts[2].as_object().key->is_string()) {
      const std::string& key = parts[2].as_object().key->as_string();
      // Fetched before the erase, so the grant shares ownership of the scene when its slot goes.
      grant.combat = game.memory_objects().get<ExpHost>(key);
      game.memory_objects().erase(key);
    }
    if (parts[3].is_string()) grant.start_mode = parts[3].as_string();
    return grant;
  }
  return std::nullopt;
}

// True also when the entries left name no unit in the game, so a pop may still answer nothing.
bool has_exp_grants(const GameState& game) { return !game.exp_instance.items().empty(); }

void push_mana_grant(GameState& game, const UnitObject& unit, int amount) {
  game.mana_instance.push_back(Value::tuple({unit.memo_key(), Value(amount)}));
}

bool has_mana_grant(const GameState& game, const UnitObject& unit) {
  for (const Value& entry : game.mana_instance.items())
    if (names_unit(entry, unit)) return true;
  return false;
}

int take_mana_grants(GameState& game, const UnitObject& unit) {
  int total = 0;
  std::vector<Value>& entries = game.mana_instance.items();
  // Sums and removes in one pass. With (A, 3), (B, 5), (A, 2), taking for A returns 5 and leaves
  // (B, 5).
  std::erase_if(entries, [&](const Value& entry) {
    if (!names_unit(entry, unit)) return false;
    if (entry.items().size() > 1 && entry.items()[1].is_number()) total += static_cast<int>(entry.items()[1].as_number());
    return true;
  });
  return total;
}

}  // namespace qv
