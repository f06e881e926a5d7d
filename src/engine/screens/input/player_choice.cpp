/*
 * Splits a choice text into its stored value and its shown text.
 */
#include "engine/screens/input/player_choice.h"

namespace qv {

std::pair<std::string, std::string> split_choice(std::string_view choice) {
  const std::size_t bar = choice.find('|');
  if (bar == std::string_view::npos) return {std::string(choice), std::string(choice)};
  std::string display;
  // "a|b|c" gives the value "a" and the display "bc".
  for (char c : choice.substr(bar + 1))
    if (c != '|') display.push_back(c);
  return {std::string(choice.substr(0, bar)), std::move(display)};
}

}  // namespace qv
