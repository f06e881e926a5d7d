/*
 * Turns database skills into the rows of a menu table, with an icon, a name and a help box per
 * row. The constructor passes the feats on as nids, and create_options looks each nid up in the
 * database again. A row keeps a bare pointer to the skill it found, so the database must outlive
 * the rows.
 */
#include "engine/screens/growth/feat_choice.h"

#include <utility>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"

namespace qv {

SkillPrefabOption::SkillPrefabOption(int index, const SkillPrefab& skill)
    : BasicOption(index, skill.name), skill_(&skill) {
  color = "white";
  const Value self = Value(skill.nid);
  help_box = std::make_unique<HelpDialog>(translate_and_text_evaluate(skill.desc, nullptr, &self), skill.name);
}

int SkillPrefabOption::width() const { return text_width(font, skill_->name) + 24; }

void SkillPrefabOption::draw(Surface& surf, int x, int y) {
  draw_item(surf, icon_ref(*skill_), {x + 2, y});
  render_text(surf, {font}, {skill_->name}, {get_color().value_or("grey")}, {x + 20, y});
}

FeatChoice::FeatChoice(GameState& game, std::shared_ptr<UnitObject> owner, const std::vector<const SkillPrefab*>& feats,
                       std::pair<int, int> layout, menus::MenuPlacement placement)
    : Table(game, std::move(owner), {}, layout, placement) {
  // The base starts with no values, and the rows are made here in the body, where the call reaches
  // this class's own create_options.
  MenuValues values;
  for (const SkillPrefab* feat : feats) values.emplace_back(feat->nid);
  create_options(values);
}

void FeatChoice::create_options(const MenuValues& values, const std::vector<std::string>*) {
  options.clear();
  for (const MenuValue& value : values) {
    const std::string* nid = std::get_if<std::string>(&value);
    const SkillPrefab* skill = nid ? game_.services().database().skills.get(*nid) : nullptr;
    // The index is the count of rows made so far, so a nid without a skill leaves no gap: of A,
    // unknown, C, the rows A and C get 0 and 1.
    if (skill) options.push_back(std::make_unique<SkillPrefabOption>(static_cast<int>(options.size()), *skill));
  }
}

}  // namespace qv
