#pragma once
// ComponentClass: one registered class of item or skill components, with the
// class-level attributes every component class declares (nid, desc, author,
// expose, paired_with, tag, the default value, ...) and the means to make an
// instance of it.
//
// Engine classes are C++ classes that describe themselves with a
// ComponentSpec (see engine/component_system/native_component.h); a project's classes come from its
// script module and are described by the script bridge. The registries
// (component_registry.h) hold both kinds alike.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/database/component_tags.h"
#include "data/database/component_type.h"
#include "utilities/value.h"

namespace qv {

class Component;

enum class ComponentFamily { Item, Skill };

// A class's group: normally a member of ItemTags or SkillTags; a script class
// may name anything, which sorts after every group.
struct ComponentTag {
  Value value;

  ComponentTag() = default;
  ComponentTag(ItemTags tag) : value(enum_to_value(tag)) {}
  ComponentTag(SkillTags tag) : value(enum_to_value(tag)) {}
  explicit ComponentTag(Value tag) : value(std::move(tag)) {}
};

// What a class declares about itself.
struct ComponentSpec {
  std::string class_name;  // as written in code ("WeaponRank"); the display name comes from it
  std::string nid;
  ComponentTag tag;
  ComponentExpose expose;
  Value value;  // the class default
  std::string desc;
  std::vector<std::string> paired_with = {};
  std::vector<ComponentOption> options = {};  // NewMultipleOptions only
  bool ignore_conditional = false;            // skill classes only
  std::string author = "Tovrel";
};

class ComponentClass : public std::enable_shared_from_this<ComponentClass> {
 public:
  ComponentClass(ComponentFamily family, ComponentSpec spec);
  virtual ~ComponentClass() = default;
  ComponentClass(const ComponentClass&) = delete;
  ComponentClass& operator=(const ComponentClass&) = delete;

  ComponentFamily family() const { return family_; }
  const ComponentSpec& spec() const { return spec_; }
  const std::string& class_name() const { return spec_.class_name; }
  const std::string& nid() const { return spec_.nid; }
  const std::string& desc() const { return spec_.desc; }
  const std::string& author() const { return spec_.author; }
  const ComponentExpose& expose() const { return spec_.expose; }
  const std::vector<ComponentOption>& options() const { return spec_.options; }
  const std::vector<std::string>& paired_with() const { return spec_.paired_with; }
  const Value& tag() const { return spec_.tag.value; }
  const Value& value() const { return spec_.value; }
  bool ignore_conditional() const { return spec_.ignore_conditional; }

  // The display name: the class name with a blank before each capital,
  // digit or sign that follows a lower-case letter, digits removed, ends
  // trimmed ("WeaponRank" shows as "Weapon Rank").
  std::string name() const;

  // The place of the class's group in its family's tag table; 100 for a
  // group outside it.
  int tag_position() const;

  // Whether the class has an attribute or operation of that name: one of the
  // attributes every component has, or one the class adds (its hooks).
  bool defines(std::string_view attribute) const;
  void add_defined_name(std::string name) { defined_.insert(std::move(name)); }

  // The class's hook operations, one call thunk per index of its family's
  // hook index space (engine/component_system/hook_table.h); null where the
  // class does not answer. The hook dispatchers cast each back to its
  // hook's thunk type.
  using HookFn = void (*)();
  HookFn hook(std::size_t index) const { return index < hooks_.size() ? hooks_[index] : nullptr; }
  // Sets the thunks; each index that has one also makes its name (the
  // entry of `names` at that index) a defined name.
  void set_hooks(std::vector<HookFn> hooks, std::span<const std::string_view> names);

  // True for a class that a project's script module defines.
  virtual bool is_script_class() const { return false; }

  // A stand-in class for a stored component whose nid no class registers:
  // its instances keep the stored value so that writing the record again
  // does not lose it, and they take part in nothing.
  static std::shared_ptr<ComponentClass> placeholder(ComponentFamily family, std::string nid);
  bool is_placeholder() const { return placeholder_; }

  // A new instance holding `value`; a null value leaves the instance at the
  // class default.
  std::shared_ptr<Component> make(Value value = {}) const;

 protected:
  // A blank instance of the class; `make` binds it to the class and value.
  virtual std::shared_ptr<Component> instantiate() const;

 private:
  ComponentFamily family_;
  ComponentSpec spec_;
  std::unordered_set<std::string> defined_;
  std::vector<HookFn> hooks_;
  bool placeholder_ = false;
};

using ComponentClassPtr = std::shared_ptr<const ComponentClass>;

}  // namespace qv
