#pragma once
// SkillCatalog: the skill records, with their editor categories.

#include <vector>

#include "utilities/categories.h"
#include "data/database/component_prefab.h"

namespace qv {

class SkillCatalog : public CategorizedCatalog<SkillPrefab> {
 public:
  // Appends a skill whose nid and name are the next free name from
  // "New Skill", with no description or components, and returns it.
  SkillPrefab& create_new();
  // The skills that carry a `feat` component, in catalog order; the
  // levelling rules draw random feats from them.
  std::vector<const SkillPrefab*> get_feats() const;
};

}  // namespace qv
