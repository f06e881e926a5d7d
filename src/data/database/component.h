#pragma once
// Component: one item or skill behaviour object, an instance of a registered
// component class (component_class.h) holding one value. ItemComponent and
// SkillComponent are the bases of the two families; the hook dispatchers ask
// a component whether it `defines` a hook before calling it.
//
// An instance holds a value of its own only when it was made with a value
// that is not null; otherwise it reads its class's default.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/component_class.h"
#include "utilities/value.h"

namespace qv {

class ItemObject;
class SkillObject;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const ComponentClass& component_class() const { return *class_; }
  const ComponentClassPtr& class_ptr() const { return class_; }
  const std::string& nid() const { return class_->nid(); }
  ComponentFamily family() const { return class_->family(); }

  const Value& value() const { return own_value_ ? *own_value_ : class_->value(); }
  bool holds_own_value() const { return own_value_.has_value(); }
  // Binds a value of the instance's own (a null included).
  void set_value(Value value) { own_value_ = std::move(value); }

  std::string name() const { return class_->name(); }
  bool defines(std::string_view attribute) const { return class_->defines(attribute); }
  // A new component of this component's class holding `other`'s value.
  std::shared_ptr<Component> copy(const Component& other) const { return class_->make(other.value()); }
  // The stored pair [nid, value].
  Value save() const;

 protected:
  Component() = default;

 private:
  friend class ComponentClass;
  ComponentClassPtr class_;
  std::optional<Value> own_value_;
};

class ItemComponent : public Component {
 public:
  // The run-time item that holds the component; null until one is set.
  // Not owning: the item owns its components.
  ItemObject* item = nullptr;
};

class SkillComponent : public Component {
 public:
  // The run-time skill that holds the component; null until one is set.
  SkillObject* skill = nullptr;
  // When true the component answers its skill's hooks even while the
  // skill's condition does not hold.
  bool ignore_conditional() const { return component_class().ignore_conditional(); }
};

}  // namespace qv
