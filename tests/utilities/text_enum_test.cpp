/*
 * Tests the conversions between an enum, its texts, its member names and dynamic values, using a
 * small enum whose traits list three members and one alias. Lookups that find nothing give
 * nullopt.
 */
#include "utilities/text_enum.h"

#include <gtest/gtest.h>

namespace qv {

// CHERRY has the same value as DARK_CHERRY, so the two cannot be told apart once stored.
enum class Fruit { APPLE, DARK_CHERRY, PEAR, CHERRY = DARK_CHERRY };

template <>
struct TextEnumTraits<Fruit> {
  static constexpr std::string_view type_name = "Fruit";
  static constexpr TextEnumEntry<Fruit> entries[] = {
      QV_ENUM_ENTRY(Fruit, APPLE, "apple"),
      QV_ENUM_ENTRY(Fruit, DARK_CHERRY, "dark_cherry"),
      QV_ENUM_ENTRY(Fruit, PEAR, "pear"),
  };
  // Aliases stand apart from the entries, so they can be looked up by name but add nothing to the
  // three listed members.
  static constexpr TextEnumEntry<Fruit> aliases[] = {QV_ENUM_ENTRY(Fruit, CHERRY, "")};
};

namespace {

TEST(TextEnum, TextsAndNamesRoundTrip) {
  for (const auto& entry : enum_entries<Fruit>()) {
    EXPECT_EQ(from_text<Fruit>(to_text(entry.member)), entry.member);
    EXPECT_EQ(from_member_name<Fruit>(member_name(entry.member)), entry.member);
  }
  EXPECT_EQ(enum_entries<Fruit>().size(), 3u);
  EXPECT_EQ(to_text(Fruit::DARK_CHERRY), "dark_cherry");
  EXPECT_EQ(member_name(Fruit::CHERRY), "DARK_CHERRY");
}

TEST(TextEnum, UnknownTextsAndNamesGiveNothing) {
  EXPECT_EQ(from_text<Fruit>("APPLE"), std::nullopt);
  // The alias carries an empty text, yet an empty text must not find it.
  EXPECT_EQ(from_text<Fruit>(""), std::nullopt);
  EXPECT_EQ(from_member_name<Fruit>("apple"), std::nullopt);
  EXPECT_EQ(from_member_name<Fruit>("plum", NameCase::AnyCase), std::nullopt);
}

TEST(TextEnum, MemberNamesInAnyCaseAndAliases) {
  EXPECT_EQ(from_member_name<Fruit>("dark_Cherry", NameCase::AnyCase), Fruit::DARK_CHERRY);
  EXPECT_EQ(from_member_name<Fruit>("CHERRY"), Fruit::DARK_CHERRY);
  EXPECT_EQ(from_member_name<Fruit>("cherry", NameCase::AnyCase), Fruit::DARK_CHERRY);
}

TEST(TextEnum, MembersCompareEqualToTheirTexts) {
  EXPECT_TRUE(Fruit::PEAR == "pear");
  EXPECT_TRUE("pear" == Fruit::PEAR);
  EXPECT_FALSE(Fruit::PEAR == "apple");
  // 17 is no member and its text is empty, but it must still not compare equal to an empty text.
  EXPECT_FALSE(static_cast<Fruit>(17) == "");
  EXPECT_FALSE(is_member(static_cast<Fruit>(17)));
  EXPECT_EQ(to_text(static_cast<Fruit>(17)), "");
}

TEST(TextEnum, DynamicValueForm) {
  const Value v = enum_to_value(Fruit::CHERRY);
  EXPECT_EQ(v, Value::enum_member("Fruit", "DARK_CHERRY"));
  EXPECT_EQ(enum_from_value<Fruit>(v), Fruit::DARK_CHERRY);
  EXPECT_EQ(enum_from_value<Fruit>(Value("pear")), Fruit::PEAR);
  EXPECT_EQ(enum_from_value<Fruit>(Value::enum_member("Veg", "PEAR")), std::nullopt);
  // PEAR has the value 2, but a bare number is refused; only a text or a member of the same enum
  // type converts.
  EXPECT_EQ(enum_from_value<Fruit>(Value(2)), std::nullopt);
}

}  // namespace
}  // namespace qv
