/*
 * Lists a class's skills without their levels; a skill learned twice appears twice.
 */
#include "data/database/klass.h"

namespace qv {

std::vector<std::string> Klass::get_skills() const {
  std::vector<std::string> nids;
  for (const auto& [level, skill] : learned_skills) nids.push_back(skill);
  return nids;
}

}  // namespace qv
