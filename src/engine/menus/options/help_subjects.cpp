/*
 * Turns items and skills into the HelpSubject that help boxes read, and evaluates descriptions. An
 * object's memo_key stands for it as "self", in the subject as well as in the text evaluation.
 */
#include "engine/menus/options/help_subjects.h"

#include "engine/graphics/text/text_functions.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"

namespace qv::menu_options {

HelpSubject help_subject_of(const ItemObject& item) {
  HelpSubject subject;
  subject.uid = item.uid;
  subject.nid = item.nid;
  subject.name = item.name;
  subject.desc = item.desc;
  subject.owner_nid = item.owner_nid;
  subject.self = item.memo_key();
  // Weight keeps its default unless the component exists and holds an integer.
  if (const ItemComponent* weight = item.component("weight"); weight && weight->value().is_int())
    subject.weight = weight->value().as_int();
  // One of the three components is enough to mark the item as limited.
  subject.prf = item.has_component("prf_unit") || item.has_component("prf_class") || item.has_component("prf_tag");
  return subject;
}

HelpSubject help_subject_of(const SkillObject& skill) {
  HelpSubject subject;
  subject.uid = skill.uid;
  subject.nid = skill.nid;
  subject.name = skill.name;
  subject.desc = skill.desc;
  subject.owner_nid = skill.owner_nid;
  subject.self = skill.memo_key();
  if (skill.data.is_dict()) subject.data = skill.data.as_dict();
  return subject;
}

std::string describe(const std::string& desc, const UnitObject* owner, const Value& self) {
  // Without an owner the evaluation gets a null unit, so the owner's key is never asked for.
  if (!owner) return translate_and_text_evaluate(desc, nullptr, &self);
  const Value unit = owner->memo_key();
  return translate_and_text_evaluate(desc, &unit, &self);
}

}  // namespace qv::menu_options
