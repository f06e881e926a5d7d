/*
 * Builds the character lists of the naming keyboard once and hands them out by reference, or as a
 * set without duplicates.
 */
#include "utilities/enums.h"

#include <stdexcept>

namespace qv {

namespace {

// Both ends are included, and the characters between them must have consecutive codes.
std::vector<std::string> letters(char first, char last) {
  std::vector<std::string> out;
  for (char c = first; c <= last; ++c) out.emplace_back(1, c);
  return out;
}

std::vector<std::string> numbers_and_punctuation() {
  std::vector<std::string> out = letters('0', '9');
  // These are strings, not chars, because "¡" and "¿" take more than one byte in UTF-8.
  for (const char* c : {"!", "¡", "?", "¿", "&", "-", "+", ";", ":", "'", ",", ".", "\""}) out.emplace_back(c);
  // With 10 digits and 13 marks, the 19 blanks bring the list to 42 entries.
  out.insert(out.end(), 19, " ");
  return out;
}

}  // namespace

const std::vector<std::string>& chars(CharacterSet set) {
  // The first call builds all five lists, whichever group is asked for; they then stay alive, so
  // returned references remain valid.
  static const std::vector<std::string> uppercase = letters('A', 'Z');
  static const std::vector<std::string> lowercase = letters('a', 'z');
  static const std::vector<std::string> uppercase_utf8 = {
      "Á", "À", "Â", "Ä", "Å", "Ç", "Ð", "É", "È", "Ê", "Ë", "Í", "Ì", "Î", "Ï", "Ñ",
      "Ó", "Ò", "Ô", "Ö", "Ø", "Þ", "Ú", "Ù", "Û", "Ü", "Ý", "Ÿ", "Ƿ", "Æ", "Œ"};
  static const std::vector<std::string> lowercase_utf8 = {
      "á", "à", "â", "ä", "å", "ç", "ð", "é", "è", "ê", "ë", "í", "ì", "î", "ï", "ñ",
      "ó", "ò", "ô", "ö", "ø", "þ", "ú", "ù", "û", "ü", "ý", "ÿ", "ƿ", "æ", "œ"};
  static const std::vector<std::string> numbers = numbers_and_punctuation();
  switch (set) {
    case CharacterSet::UPPERCASE: return uppercase;
    case CharacterSet::LOWERCASE: return lowercase;
    case CharacterSet::UPPERCASE_UTF8: return uppercase_utf8;
    case CharacterSet::LOWERCASE_UTF8: return lowercase_utf8;
    case CharacterSet::NUMBERS_AND_PUNCTUATION: return numbers;
  }
  throw std::invalid_argument("Not a CharacterSet member");
}

std::set<std::string> charset(CharacterSet set) {
  const auto& list = chars(set);
  // Order and repeats are lost: the 19 blanks become one, leaving 24 of the 42 entries.
  return {list.begin(), list.end()};
}

}  // namespace qv
