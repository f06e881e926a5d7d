#pragma once
// PopUpDisplay: a short-lived pop-up of a money change or a text beside a
// point: it rises into place while appearing (19 draws), stays (21) and
// fades (20). A new start restarts it.

#include <cstdint>
#include <string>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

class PopUpDisplay {
 public:
  static constexpr int kIdle = -200;

  explicit PopUpDisplay(Point topright);

  // A whole number: "+n" in green from 0 up, "-n" in red below.
  void start(std::int64_t amount);
  // Any other text, in blue.
  void start(const std::string& text);
  void draw(Surface& surf);

  int update_num() const { return update_num_; }
  int width() const { return width_; }

 private:
  void prepare(const std::string& text, const std::string& font);

  Point topright_;
  int update_num_ = kIdle;
  Surface surf_;
  int width_ = 0;
};

}  // namespace qv::widgets
