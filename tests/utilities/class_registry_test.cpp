/*
 * Checks the class family tree that is built by adding names with an optional parent, and the
 * registry that puts factories on top of it. Parents have to be added before their subclasses, and
 * the expected lists depend on the order of the adds. The last test registers one abstract and one
 * concrete type to show which names can be made into instances.
 */
#include "utilities/class_registry.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Names = std::vector<std::string>;

TEST(ClassRegistry, RecursiveSubclassesListDeeperClassesFirst) {
  ClassFamily family;
  family.add("A");
  family.add("B", "A");
  family.add("C", "A");
  family.add("D", "B");
  EXPECT_EQ(family.recursive_subclasses("A"), (Names{"D", "B", "C"}));

  // Each direct subclass's own list comes whole before the next one's.
  family.add("E", "D");
  family.add("F", "C");
  family.add("G", "B");
  EXPECT_EQ(family.recursive_subclasses("B"), (Names{"E", "D", "G"}));
  // The lists below B (E, D, G) and below C (F) come first, then A's direct subclasses B and C.
  EXPECT_EQ(family.recursive_subclasses("A"), (Names{"E", "D", "G", "F", "B", "C"}));
  EXPECT_EQ(family.recursive_subclasses("G"), Names{});
  EXPECT_EQ(family.recursive_subclasses("nobody"), Names{});
  EXPECT_EQ(family.parent_of("E"), "D");
  EXPECT_EQ(family.subclasses("A"), (Names{"B", "C"}));
  EXPECT_EQ(family.names(), (Names{"A", "B", "C", "D", "E", "F", "G"}));

  // Ancestry follows parents all the way up, never across or down.
  EXPECT_TRUE(family.is_a("E", "A"));
  EXPECT_TRUE(family.is_a("E", "E"));
  EXPECT_FALSE(family.is_a("B", "E"));
  EXPECT_FALSE(family.is_a("F", "B"));
  // An unknown name is not even its own ancestor, while the known E above is.
  EXPECT_FALSE(family.is_a("nobody", "nobody"));
}

TEST(ClassRegistry, RefusesDuplicatesAndUnknownParents) {
  ClassFamily family;
  family.add("A");
  EXPECT_THROW(family.add("A"), std::invalid_argument);
  EXPECT_THROW(family.add("B", "Z"), std::invalid_argument);
  // The refused add must leave no entry behind.
  EXPECT_FALSE(family.contains("B"));
}

struct Shape {
  virtual ~Shape() = default;
  virtual std::string nid() const = 0;
};
struct Square : Shape {
  std::string nid() const override { return "square"; }
};

TEST(ClassRegistry, MakesInstancesOfConcreteClasses) {
  ClassRegistry<Shape> registry;
  // Shape is abstract, so it is added by name without a type: it can be a parent, but make() gives
  // null for it, as for an unknown name.
  registry.add("Shape");
  registry.add<Square>("Square", "Shape");
  EXPECT_EQ(registry.recursive_subclasses("Shape"), Names{"Square"});
  ASSERT_NE(registry.make("Square"), nullptr);
  EXPECT_EQ(registry.make("Square")->nid(), "square");
  EXPECT_EQ(registry.make("Shape"), nullptr);
  EXPECT_EQ(registry.make("Circle"), nullptr);
}

}  // namespace
}  // namespace qv
