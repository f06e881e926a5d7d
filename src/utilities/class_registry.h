#pragma once
// Registries of class families (actions, event script validators, ...). C++ offers no list of a class's subclasses, so
// each class is named here by an explicit `register_*` call made at
// start-up, with the name of its parent; registration order stands for the
// order in which the classes are defined.
//
// ClassFamily keeps names and parents; ClassRegistry<Base> adds a factory
// per class that makes an instance of it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

class ClassFamily {
 public:
  // Registers a class under its parent (empty for a root). The parent must
  // be registered already and the name must be new; otherwise throws
  // std::invalid_argument.
  void add(std::string name, std::string parent = {});

  bool contains(std::string_view name) const;
  std::size_t size() const { return classes_.size(); }
  // Every class in registration order.
  std::vector<std::string> names() const;
  // Whether the class is `ancestor` or derives from it, directly or not.
  bool is_a(std::string_view name, std::string_view ancestor) const;
  // The parent's name; empty for a root or an unknown class.
  std::string_view parent_of(std::string_view name) const;
  // The direct subclasses in registration order.
  std::vector<std::string> subclasses(std::string_view name) const;

  // Every class derived from `root`, directly or not: for each direct
  // subclass in order, first its own recursive list, one after another;
  // then the direct subclasses themselves in order. Deeper classes thus come
  // before their ancestors: for A with direct subclasses B, C and D derived
  // from B, this gives D, B, C. Empty for an unknown root.
  std::vector<std::string> recursive_subclasses(std::string_view root) const;

 private:
  struct Entry {
    std::string name;
    std::string parent;
    std::vector<std::size_t> children;  // positions in classes_, in order
  };
  const Entry* find(std::string_view name) const;
  void collect(const Entry& entry, std::vector<std::string>& out) const;

  std::vector<Entry> classes_;
  std::unordered_map<std::string, std::size_t> positions_;
};

template <typename Base>
class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Base>()>;

  // A class with a factory; an abstract class passes none.
  void add(std::string name, std::string parent = {}, Factory factory = {}) {
    family_.add(name, std::move(parent));
    if (factory) factories_.emplace(std::move(name), std::move(factory));
  }
  template <typename Class>
  void add(std::string name, std::string parent = {}) {
    add(std::move(name), std::move(parent), [] { return std::unique_ptr<Base>(std::make_unique<Class>()); });
  }

  const ClassFamily& family() const { return family_; }
  std::vector<std::string> recursive_subclasses(std::string_view root) const {
    return family_.recursive_subclasses(root);
  }
  // A new instance of the class, or null for an unknown or abstract class.
  std::unique_ptr<Base> make(std::string_view name) const {
    const auto it = factories_.find(std::string(name));
    return it == factories_.end() ? nullptr : it->second();
  }

 private:
  ClassFamily family_;
  std::unordered_map<std::string, Factory> factories_;
};

}  // namespace qv
