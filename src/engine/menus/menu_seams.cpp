/*
 * Holds the single MenuSeams, built at the first call and shared.
 */
#include "engine/menus/menu_seams.h"

namespace qv {

MenuSeams& menu_seams() {
  static MenuSeams seams;
  return seams;
}

}  // namespace qv
