#pragma once
// FeatChoice: the two-column table of feats of the feat choice screen. Each
// row is a SkillPrefabOption over a database skill (not a run-time skill):
// its icon and name, grey when ignored, with a help box of its description
// made once, when the rows are made. A row's value is the skill's nid.

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_prefab.h"
#include "engine/menus/options/text_rows.h"
#include "engine/menus/table_menu.h"

namespace qv {

class SkillPrefabOption final : public menu_options::BasicOption {
 public:
  SkillPrefabOption(int index, const SkillPrefab& skill);
  MenuValue get() const override { return skill_->nid; }
  void set_text(const std::string&) override {}
  void set_skill(const SkillPrefab& skill) { skill_ = &skill; }
  const SkillPrefab& skill() const { return *skill_; }
  int width() const override;
  void draw(Surface& surf, int x, int y) override;

 private:
  const SkillPrefab* skill_;
};

class FeatChoice final : public menus::Table {
 public:
  // The feats in the order given; `layout` is (visible rows, columns).
  FeatChoice(GameState& game, std::shared_ptr<UnitObject> owner, const std::vector<const SkillPrefab*>& feats,
             std::pair<int, int> layout, menus::MenuPlacement placement);

  // Rows of the skills named by the values (skill nids); none for none.
  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
};

}  // namespace qv
