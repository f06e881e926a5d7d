// Cost of one hook dispatcher call over a 20-unit fixture: each unit holds 5
// weapons (weapon, type, rank, damage, hit, ranges, uses) and 4 skills
// (stat change, avoid, canto, vantage), all native components, with the
// game-state epoch running.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_components.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/epoch.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"

namespace {

using namespace qv;

template <typename C, typename Registry>
std::shared_ptr<C> part(const Registry& registry, const char* nid, Value value = {}) {
  return registry.restore_component(Value::list({nid, std::move(value)}));
}

struct Fixture {
  std::vector<std::shared_ptr<UnitObject>> units;

  Fixture() {
    register_native_components();
    epoch::init();
    const ItemComponentRegistry& items = get_item_components();
    const SkillComponentRegistry& skills = get_skill_components();
    for (int u = 0; u < 20; ++u) {
      auto unit = std::make_shared<UnitObject>("Unit" + std::to_string(u));
      for (int i = 0; i < 5; ++i) {
        std::vector<std::shared_ptr<ItemComponent>> parts = {
            part<ItemComponent>(items, "weapon"),          part<ItemComponent>(items, "weapon_type", "Sword"),
            part<ItemComponent>(items, "weapon_rank", "E"), part<ItemComponent>(items, "damage", 5),
            part<ItemComponent>(items, "hit", 80),          part<ItemComponent>(items, "min_range", 1),
            part<ItemComponent>(items, "max_range", 1 + i % 2), part<ItemComponent>(items, "uses", 40)};
        auto item = std::make_shared<ItemObject>("Sword" + std::to_string(i), "Sword", "", std::nullopt, Point{},
                                                 Data<ItemComponent>(std::move(parts)));
        item->point_components_at(item.get());
        unit->items.push_back(item);
      }
      unit->equipped_weapon = unit->items.front();
      const std::vector<std::pair<const char*, Value>> skill_parts = {
          {"stat_change", Value::list({Value::list({"DEF", 2}), Value::list({"SPD", 1})})},
          {"avoid", 10},
          {"canto", {}},
          {"vantage", {}}};
      for (int s = 0; s < 4; ++s) {
        auto skill = std::make_shared<SkillObject>(
            "Skill" + std::to_string(s), "Skill", "", std::nullopt, Point{},
            Data<SkillComponent>(std::vector<std::shared_ptr<SkillComponent>>{
                part<SkillComponent>(skills, skill_parts[s].first, skill_parts[s].second)}));
        skill->point_components_at(skill.get());
        unit->add_skill(skill);
      }
      units.push_back(unit);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_IsWeapon(benchmark::State& state) {
  Fixture& f = fixture();
  std::size_t n = 0;
  for (auto _ : state) {
    UnitObject& unit = *f.units[n % 20];
    benchmark::DoNotOptimize(item_system::is_weapon(&unit, unit.items[n % 5].get()));
    ++n;
  }
}
BENCHMARK(BM_IsWeapon);

void BM_MaximumRange(benchmark::State& state) {
  Fixture& f = fixture();
  std::size_t n = 0;
  for (auto _ : state) {
    UnitObject& unit = *f.units[n % 20];
    benchmark::DoNotOptimize(item_system::maximum_range(&unit, unit.items[n % 5].get()));
    ++n;
  }
}
BENCHMARK(BM_MaximumRange);

void BM_SkillStatChange(benchmark::State& state) {
  Fixture& f = fixture();
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(skill_system::stat_change(*f.units[n % 20], "DEF"));
    ++n;
  }
}
BENCHMARK(BM_SkillStatChange);

}  // namespace

BENCHMARK_MAIN();
