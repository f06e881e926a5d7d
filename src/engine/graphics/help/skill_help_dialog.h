#pragma once
// SkillHelpDialog: a skill's name, with its charge count when it has a
// charge target, above its description evaluated for the unit shown (the
// given one, else the skill's owner).

#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/help_queries.h"

namespace qv {

class SkillHelpDialog final : public HelpDialog {
 public:
  SkillHelpDialog(const HelpSubject& skill, bool first = true, const HelpUnit* unit_override = nullptr);

 private:
  struct Texts {
    std::string desc, name;
  };
  SkillHelpDialog(Texts texts);
  static Texts texts_of(const HelpSubject& skill, bool first, const HelpUnit* unit_override);
};

}  // namespace qv
