#pragma once
// The backlog of spoken lines the player can read again.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <string>

#include "engine/platform/surface.h"
#include "utilities/value.h"

namespace qv {

// The scrolling picture of the backlog that the backlog screen shows.
class BacklogView {
 public:
  virtual ~BacklogView() = default;
  // Each gives the pixels actually scrolled.
  virtual int scroll_up() = 0;
  virtual int scroll_down() = 0;
  virtual int scroll_to_bottom() = 0;
  virtual Surface& draw(Surface& surf) = 0;
};

class DialogBacklog {
 public:
  virtual ~DialogBacklog() = default;
  // The (speaker, text) pairs, oldest first.
  virtual Value save() const = 0;
  virtual void clear() = 0;
  // Takes over the saved lines; the stand-in keeps none.
  virtual void restore(const Value& /*saved*/) {}
  // Adds a (speaker, text) entry to the list and to the backlog display,
  // the text cleaned of mark-up.
  virtual void append(const std::string& speaker, const std::string& text) = 0;
  // Removes the newest entry from the display and from the list.
  virtual void pop() = 0;
  // The picture the backlog screen shows; the stand-in has none.
  virtual BacklogView* view() { return nullptr; }
};

class EmptyDialogBacklog final : public DialogBacklog {
 public:
  Value save() const override { return Value::list(); }
  void clear() override {}
  void append(const std::string&, const std::string&) override {}
  void pop() override {}
};

}  // namespace qv
