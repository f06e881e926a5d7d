#pragma once
// SkillPrefab: the database record of a skill, the twin of ItemPrefab with
// skill components (restored through the skill component registry, with no
// paired components added). A stored component whose nid no class registers
// is kept as stored, with a warning, as for items.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "data/database/component.h"
#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

class SkillPrefab : public Prefab<SkillPrefab> {
 public:
  std::string nid;
  std::string name;
  std::string desc;
  std::optional<std::string> icon_nid;
  Point icon_index;
  Data<SkillComponent> components;

  SkillPrefab() = default;
  SkillPrefab(std::string nid, std::string name, std::string desc, std::optional<std::string> icon_nid = std::nullopt,
              Point icon_index = {}, Data<SkillComponent> components = {});

  SkillComponent* component(std::string_view nid) const;
  bool has_component(std::string_view nid) const { return component(nid) != nullptr; }
  void add_component(std::shared_ptr<SkillComponent> component);
  void remove_component(const SkillComponent& component);

  static constexpr auto fields() {
    return std::tuple{field("nid", &SkillPrefab::nid).required(),
                      field("name", &SkillPrefab::name).required(),
                      field("desc", &SkillPrefab::desc).required(),
                      field("icon_nid", &SkillPrefab::icon_nid).required(),
                      field("icon_index", &SkillPrefab::icon_index).required(),
                      field("components", &SkillPrefab::components).required().restore_with(&restore_components)};
  }

 private:
  static Data<SkillComponent> restore_components(const Value& stored);
};

}  // namespace qv
