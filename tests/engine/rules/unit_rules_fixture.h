#pragma once
// The model test database with three stats (HP, STR, DEF), seed 0, and a
// fresh game object for every test; helpers to make a unit with chosen
// stats and growths and to read stat changes as a row.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/unit_funcs.h"
#include "harness/singletons.h"
#include "utilities/static_random.h"

namespace qv::test {

using Row = std::array<int, 3>;  // HP, STR, DEF

class UnitRulesTest : public ModelTest {
 protected:
  void SetUp() override {
    reset_singletons();
    ModelTest::SetUp();
    db().stats.restore(json_value(R"([{"nid": "HP"}, {"nid": "STR"}, {"nid": "DEF"}])"));
    static_random::set_seed(0);
  }
  void TearDown() override {
    ModelTest::TearDown();
    reset_singletons();
  }

  // A Knight (HP cap 40, other caps 30) of the team with the stats and
  // personal growths given as HP, STR, DEF.
  static std::shared_ptr<UnitObject> unit_with(Row stats, Row growths, const std::string& nid = "abc",
                                               const std::string& team = "player") {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->klass = "Knight";
    unit->team = team;
    const char* names[] = {"HP", "STR", "DEF"};
    for (int i = 0; i < 3; ++i) {
      unit->stats.set(names[i], stats[i]);
      unit->growths.set(names[i], growths[i]);
    }
    unit->current_hp = unit->get_max_hp();
    return unit;
  }

  static Row row(const unit_funcs::StatChanges& changes) {
    return {changes.get("HP", 0), changes.get("STR", 0), changes.get("DEF", 0)};
  }

  static void set_constant(const char* nid, Value value) { db().constants.get(nid)->set_value(std::move(value)); }
};

}  // namespace qv::test
