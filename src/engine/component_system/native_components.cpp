/*
 * Fills the item and skill registries with one class entry for each engine component class listed
 * here. Each `register_native<C>` line instantiates `NativeComponentClass<C>`, which reads
 * `C::spec()` and finds the hooks C declares at compile time, so the full class definitions must
 * be included. Defining a component class does not register it; it also needs its line in the list
 * of its family.
 */
#include "engine/component_system/native_components.h"

#include "engine/component_system/item_components.h"
#include "engine/component_system/skill_components.h"

namespace qv {

// A class with a method named `damage` gets a thunk in that hook's slot, while hooks it does not
// declare stay null. A misspelt method name therefore still builds but joins no hook.
void register_item_components(ItemComponentRegistry& registry) {
  using namespace item_components;
  // Must come before the first add, since clearing later would drop the entries just made.
  registry.clear_native();
  register_native<Weapon>(registry);
  register_native<Spell>(registry);
  register_native<WeaponType>(registry);
  register_native<WeaponRank>(registry);
  register_native<Magic>(registry);
  register_native<Damage>(registry);
  register_native<Hit>(registry);
  register_native<Crit>(registry);
  register_native<Weight>(registry);
  register_native<Heal>(registry);
  register_native<MinimumRange>(registry);
  register_native<MaximumRange>(registry);
  register_native<TargetsEnemies>(registry);
  register_native<TargetsAllies>(registry);
  register_native<NoAttackAfterMove>(registry);
  register_native<NumTargets>(registry);
  register_native<Uses>(registry);
  register_native<ItemValue>(registry);
  register_native<Accessory>(registry);
  register_native<Unrepairable>(registry);
  register_native<Unlock>(registry);
  register_native<ItemStatChange>(registry);
  register_native<Usable>(registry);
  register_native<LevelExp>(registry);
  register_native<ItemTagList>(registry);
  register_native<MultiItem>(registry);
  register_native<MultiItemHidesUnavailable>(registry);
  register_native<SequenceItem>(registry);
  register_native<BorrowedItem>(registry);
}

// Skill classes are searched for each `skill_hooks.def` row twice, as `name` and as
// `name_unconditional`, with a separate slot for each.
void register_skill_components(SkillComponentRegistry& registry) {
  using namespace skill_components;
  registry.clear_native();
  register_native<Hidden>(registry);
  register_native<ClassSkill>(registry);
  register_native<Negative>(registry);
  register_native<Feat>(registry);
  register_native<Canto>(registry);
  register_native<StatChange>(registry);
  register_native<AvoidBonus>(registry);
  register_native<CritBonus>(registry);
  register_native<Vantage>(registry);
  register_native<SkillTagList>(registry);
  register_native<Stack>(registry);
  register_native<Aura>(registry);
  register_native<AuraRange>(registry);
  register_native<AuraTarget>(registry);
  register_native<ShowAura>(registry);
  register_native<IgnoreTerrain>(registry);
  register_native<IgnoreRegionStatus>(registry);
  register_native<Global>(registry);
  register_native<Condition>(registry);
  register_native<ItemOverride>(registry);
  register_native<ModifyMaximumRange>(registry);
}

void register_native_components() {
  register_item_components(get_item_components());
  register_skill_components(get_skill_components());
}

}  // namespace qv
