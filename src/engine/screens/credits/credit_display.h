#pragma once
// CreditDisplay: the right panel of the credits screen. It shows the
// credits of one heading page by page: icons and map sprites with their
// contributors, a portrait (blinking when the project's info screens
// blink theirs), a panorama behind a clear window, the pairs
// of a contribution list, or the parts of a text split at its line
// breaks. A page's pictures are made once and dropped when the page or
// the heading changes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/services.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/platform/surface.h"

namespace qv {

class DialogBox;
class InfoMenuPortrait;
class PanoramaBackground;
struct CreditEntry;

class CreditDisplay {
 public:
  using Credits = std::vector<const CreditEntry*>;
  // What one page shows.
  struct Page {
    Credits entries;
    // A "Text" credit's part; nothing on other pages.
    std::optional<std::string> text;
    // A "List" credit's (contributor, contribution) pairs on this page.
    std::vector<std::pair<std::string, std::string>> pairs;
  };

  CreditDisplay(const Services& services, std::vector<Credits> credits, std::vector<std::string> headings);
  ~CreditDisplay();
  CreditDisplay(const CreditDisplay&) = delete;
  CreditDisplay& operator=(const CreditDisplay&) = delete;

  // Shows heading `idx` from its first page; nothing when it shows already.
  void update_entry(int idx);
  // True when the page changed; with `first_push` the last page wraps to
  // the first (and the first to the last).
  bool page_right(bool first_push = false);
  bool page_left(bool first_push = false);
  void draw(Surface& surf);
  // The heading, the icons, the contributors and the page counter of the
  // current page over a transparent screen.
  Surface create_static_surf(const Credits& lst);
  // The credit's icon cut from its sheet with the colour key transparent,
  // the whole map icon, or an empty picture.
  static Surface get_icon_by_credit(const Resources& resources, const CreditEntry& credit);

  int current_index() const { return index_; }
  int page() const { return page_; }
  const std::vector<Page>& pages() const { return pages_; }

 private:
  void drop_caches();
  void draw_page_contents(Surface& surf, const Page& page);

  Services services_;
  std::vector<Credits> credits_;
  std::vector<std::string> headings_;
  int index_ = -1;
  int page_ = 0;
  std::vector<Page> pages_;
  Surface window_;
  widgets::ScrollArrow left_arrow_;
  widgets::ScrollArrow right_arrow_;
  // The current page's caches.
  Surface overlay_;
  std::unique_ptr<PanoramaBackground> panorama_;
  bool panorama_tried_ = false;
  Surface clear_window_;
  std::unique_ptr<DialogBox> text_box_;
  std::unique_ptr<InfoMenuPortrait> portrait_;
};

}  // namespace qv
