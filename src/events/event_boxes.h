#pragma once
// The cards an event shows beside its text boxes: other boxes (a location
// caption, scrolling credits, a live text box), each under a nid or none,
// and epilogue cards, which sit among the text boxes. The event updates
// and draws them every frame.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/surface.h"

namespace qv {

class Ending;

// A card the event keeps until it says it is finished.
class EventBox {
 public:
  virtual ~EventBox() = default;
  // False once the card is finished and can go.
  virtual bool update() = 0;
  virtual void draw(Surface& surface) = 0;
};

// Any card with `bool update()` and `void draw(Surface&)`.
template <typename Card>
class EventBoxOf final : public EventBox {
 public:
  template <typename... Args>
  explicit EventBoxOf(Args&&... args) : card_(std::forward<Args>(args)...) {}
  bool update() override { return card_.update(); }
  void draw(Surface& surface) override { card_.draw(surface); }
  Card& card() { return card_; }

 private:
  Card card_;
};

struct OtherBox {
  std::string nid;  // empty: none
  std::shared_ptr<EventBox> box;
};

// An epilogue card over the text boxes that were there when it came: it
// hides them, and later text boxes draw over it.
struct EndingBox {
  std::shared_ptr<Ending> card;
  std::size_t over = 0;  // how many text boxes lie beneath it
};

}  // namespace qv
