#pragma once
// MemoryObjects: a hand-over of live objects between screens, beside the
// Value entries of the game's memory and under the same keys: the title
// background and particle system that every title screen keeps drawing,
// the slot menu the confirmation and the wait screen redraw. Never saved.
// The game object holds the one the screens share (its memory's object
// slot), and clearing the game or a soft reset empties it with the
// memory; a screen that makes an object always stores it anew.
//
// Each entry holds a shared pointer of one type; `get` answers it only to
// a reader asking for that same type.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class MemoryObjects {
 public:
  // Stores `object` under `key` (a null pointer is stored as such: the key
  // is present and reads as null).
  template <typename T>
  void set(std::string key, std::shared_ptr<T> object) {
    objects_.insert_or_assign(std::move(key), std::any(std::move(object)));
  }
  // The object under `key`, or null when the key is absent or holds
  // another type.
  template <typename T>
  std::shared_ptr<T> get(std::string_view key) const {
    const auto found = objects_.find(key);
    if (found == objects_.end()) return nullptr;
    const auto* held = std::any_cast<std::shared_ptr<T>>(&found->second);
    return held ? *held : nullptr;
  }
  bool contains(std::string_view key) const { return objects_.find(key) != objects_.end(); }
  void erase(std::string_view key) {
    if (const auto found = objects_.find(key); found != objects_.end()) objects_.erase(found);
  }
  void clear() { objects_.clear(); }
  bool empty() const { return objects_.empty(); }

 private:
  std::map<std::string, std::any, std::less<>> objects_;
};

}  // namespace qv
