/*
 * Edits and queries a prefab's behaviour list, where unit specs are matched as two-item [kind,
 * value] sequences and only in behaviours that target units.
 */
#include "data/database/ai_prefab.h"

#include "utilities/text_utils.h"

namespace qv {

bool AIBehaviour::targets_units() const { return target == "Enemy" || target == "Ally" || target == "Unit"; }

void AIPrefab::pop_behaviour() {
  if (!behaviours.empty()) behaviours.pop_back();
}

namespace {
// A null, a plain string or a sequence of another length is simply no match, so callers need not
// check the spec's shape first.
bool spec_is(const Value& spec, std::string_view kind, const Value& value) {
  if (!spec.is_list() && !spec.is_tuple()) return false;
  const auto& parts = spec.items();
  return parts.size() == 2 && parts[0].is_string() && parts[0].as_string() == kind && parts[1] == value;
}
}  // namespace

bool AIPrefab::has_unit_spec(std::string_view kind, const Value& value) const {
  for (const AIBehaviour& behaviour : behaviours)
    if (behaviour.targets_units() && spec_is(behaviour.target_spec, kind, value)) return true;
  return false;
}

// Writing item 1 is in range because spec_is has already required exactly two items.
void AIPrefab::change_unit_spec(std::string_view kind, const Value& old, const Value& replacement) {
  for (AIBehaviour& behaviour : behaviours)
    if (behaviour.targets_units() && spec_is(behaviour.target_spec, kind, old))
      behaviour.target_spec.items()[1] = replacement;
}

// View ranges -1 and -1 give true, -1 and 3 give false; a list of only "None" actions gives false.
bool AIPrefab::guard_ai() const {
  bool acts = false;
  for (const AIBehaviour& behaviour : behaviours) {
    if (behaviour.action == "None") continue;
    acts = true;
    if (behaviour.view_range != -1) return false;
  }
  return acts;
}

AIPrefab& AICatalog::create_new() {
  append(AIPrefab(get_next_name("New AI", keys()), 20));
  return *values().back();
}

}  // namespace qv
