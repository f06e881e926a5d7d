/*
 * Copies a database difficulty into the playthrough's own mutable record and converts that record
 * to and from a saved dict. The choices are held as text, so saving needs no enum conversion, and
 * save() and restore() must agree on the key names.
 */
#include "engine/objects/difficulty_mode_object.h"

#include "data/database/difficulty_mode.h"
#include "utilities/saved_dict.h"

namespace qv {

DifficultyModeObject DifficultyModeObject::from_prefab(const DifficultyModePrefab& prefab) {
  DifficultyModeObject mode;
  mode.nid = prefab.nid;
  // Any choice other than CLASSIC, an undecided one included, starts as false.
  mode.permadeath = prefab.permadeath_choice == PermadeathOption::CLASSIC;
  mode.growths = std::string(to_text(prefab.growths_choice));
  mode.rng_mode = std::string(to_text(prefab.rng_choice));
  return mode;
}

Value DifficultyModeObject::save() const {
  // An unset rng_mode is written as an empty Value, so its key is present in every save.
  return Value::dict({{"nid", nid},
                      {"permadeath", permadeath},
                      {"growths", growths},
                      {"rng_mode", rng_mode ? Value(*rng_mode) : Value()},
                      {"enemy_autolevels", enemy_autolevels},
                      {"enemy_truelevels", enemy_truelevels},
                      {"boss_autolevels", boss_autolevels},
                      {"boss_truelevels", boss_truelevels}});
}

DifficultyModeObject DifficultyModeObject::restore(const Value& s_dict) {
  DifficultyModeObject mode;
  mode.nid = saved_value<NID>(s_dict, "nid");
  mode.permadeath = saved_value<bool>(s_dict, "permadeath");
  mode.growths = saved_value<std::string>(s_dict, "growths");
  // From here on a missing key falls back to a default instead of failing the load.
  mode.rng_mode = saved_value_or<std::optional<std::string>>(s_dict, "rng_mode", std::nullopt);
  mode.enemy_autolevels = saved_value_or<int>(s_dict, "enemy_autolevels", 0);
  mode.enemy_truelevels = saved_value_or<int>(s_dict, "enemy_truelevels", 0);
  mode.boss_autolevels = saved_value_or<int>(s_dict, "boss_autolevels", 0);
  mode.boss_truelevels = saved_value_or<int>(s_dict, "boss_truelevels", 0);
  return mode;
}

}  // namespace qv
