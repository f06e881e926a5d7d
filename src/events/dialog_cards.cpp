/*
 * Implements the text cards of events: a box whose text is worked out anew each frame, a fading
 * location card, scrolling credits and epilogue pages. The owner calls update() to advance a card
 * and draw() to paint its current state. Fixed pictures are rendered once in the constructors, so
 * later frames mostly move or blend them. Epilogue pages add a Dialog, which types its text over a
 * copy of the prepared background.
 */
#include "events/dialog_cards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/game/services.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"

namespace qv {

namespace {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 160;

void write(Surface& surf, std::string_view font, const std::string& text, Point at,
           HAlignment align = HAlignment::LEFT) {
  render_text(surf, {std::string(font)}, {text}, {""}, at, align);
}

void remove_all(std::string& text, std::string_view piece) {
  // Searches again from the cut, where the following text has moved up, so adjacent pieces are all
  // removed.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
}

// Copies the pixels of a picture of the same size, alpha included, into a
// surface kept between frames.
void copy_pixels(Surface& dest, const Surface& source) {
  // Covers the first frame, when the kept surface has no matching size yet. Later frames reuse its
  // memory.
  if (dest.get_size() != source.get_size() || !dest.has_per_pixel_alpha()) {
    dest = engine::copy_surface(source);
    return;
  }
  const auto row_bytes = static_cast<std::size_t>(source.get_width()) * sizeof(std::uint32_t);
  // Copies row by row, so the two surfaces may pad their rows differently. Both must hold 32-bit
  // pixels.
  for (int y = 0; y < source.get_height(); ++y) std::memcpy(dest.row(y), source.row(y), row_bytes);
}

}  // namespace

// --- Dynamic text box --------------------------------------------------------

DynamicDialogWrapper::DynamicDialogWrapper(const Services& services, std::function<std::string()> resolve_text_func,
                                           DialogOptions options)
    : services_(services), resolve_text_func_(std::move(resolve_text_func)), options_(std::move(options)) {
  // Kept for update() to compare with, so the first frame does not rebuild a box whose text has
  // not changed.
  resolved_text_ = resolve();
  dialog_ = std::make_shared<Dialog>(services_, resolved_text_, options_);
}

std::string DynamicDialogWrapper::resolve() const {
  std::string text = process_dialog_shorthand(resolve_text_func_ ? resolve_text_func_() : std::string());
  // Comes after the shorthand is expanded, so a "{w}" produced by the expansion is removed as
  // well.
  remove_all(text, "{w}");
  return text;
}

bool DynamicDialogWrapper::update() {
  std::string text = resolve();
  // An unchanged text keeps its Dialog and the typing progress in it; a changed one gets a new
  // Dialog that starts over. The flag goes into a copy, leaving the original options as given.
  if (text != resolved_text_) {
    resolved_text_ = std::move(text);
    DialogOptions fresh = options_;
    // The new text types at once: the box is shown already.
    fresh.flags.insert("no_popup");
    dialog_ = std::make_shared<Dialog>(services_, resolved_text_, std::move(fresh));
  }
  dialog_->update();
  return true;
}

void DynamicDialogWrapper::draw(Surface& surface) { dialog_->draw(surface); }

// --- Location card -----------------------------------------------------------

LocationCard::LocationCard(std::string text, const std::string& background)
    : plain_text_(std::move(text)), start_time_(engine::get_time()) {
  text_lines_ = {plain_text_};
  // Leaves 8 pixels on each side of the centred text; the 8 added to the height leave 4 above and
  // 4 below.
  width_ = text_width(font_, plain_text_) + 16;
  height_ = static_cast<int>(text_lines_.size()) * font_height(font_) + 8;
  card_ = background.empty() ? engine::create_surface({width_, height_}, true)
                             : create_base_surf(width_, height_, background);
  for (std::size_t i = 0; i < text_lines_.size(); ++i)
    write(card_, font_, text_lines_[i], {width_ / 2, static_cast<int>(i) * font_height(font_) + 4},
          HAlignment::CENTER);
  transition_update_ = start_time_;
}

bool LocationCard::update() {
  const std::int64_t now = engine::get_time();
  if (transition_ != Transition::none) {
    transition_progress_ =
        std::clamp(static_cast<double>(now - transition_update_) / static_cast<double>(transition_speed), 0.0, 1.0);
    if (transition_progress_ >= 1) {
      // The single place that gives false: the fade-out is complete and the card can be dropped.
      if (transition_ == Transition::end) return false;
      transition_ = Transition::none;
    }
  } else if (now - start_time_ > exist_time) {
    // The card's time runs from its construction, so exist_time includes the fade-in. Progress
    // restarts at 0, which keeps the transparency at its resting 0.1 in the first frame of the
    // fade-out.
    transition_ = Transition::end;
    transition_update_ = now;
    transition_progress_ = 0;
  }
  return true;
}

double LocationCard::transparency() const {
  switch (transition_) {
    // Falls from 1.0 to the resting 0.1, passing 0.55 halfway; the fade-out runs the same range
    // back.
    case Transition::start: return 1.0 - 0.9 * transition_progress_;
    case Transition::end: return 0.1 + 0.9 * transition_progress_;
    case Transition::none: break;
  }
  return 0.1;
}

void LocationCard::draw(Surface& surface) {
  const double t = transparency();
  // At rest the value stays the same, so the translucent copy is rebuilt only while the card
  // fades.
  if (t != shown_transparency_) {
    shown_ = image_mods::make_translucent(card_, t);
    shown_transparency_ = t;
  }
  engine::blit(surface, shown_, position);
}

// --- Credits -----------------------------------------------------------------

Credits::Credits(std::string title, std::vector<std::string> text, bool wait_flag, bool center_flag)
    : title_(std::move(title)),
      text_(std::move(text)),
      center_flag_(center_flag),
      wait_flag_(wait_flag),
      initial_wait_flag_(wait_flag),
      start_update_(engine::get_time()) {
  // Centred lines keep 6 pixels free at both screen edges; the others start at x 88 and may run to
  // 240.
  const int wrap_width = center_flag_ ? 228 : 152;
  std::vector<std::string> lines;
  for (const std::string& credit : text_)
    for (std::string& line : line_wrap(text_font_, credit, wrap_width)) lines.push_back(std::move(line));
  num_lines_ = static_cast<int>(lines.size());

  const int title_height = font_height(title_font_);
  const int line_height = font_height(text_font_);
  surface_ = engine::create_surface({kScreenWidth, title_height + line_height * num_lines_}, true);
  const int title_x = center_flag_ ? 120 - text_width(title_font_, title_) / 2 : 32;
  write(surface_, title_font_, title_, {title_x, 0});
  for (int n = 0; n < num_lines_; ++n) {
    const std::string& line = lines[static_cast<std::size_t>(n)];
    const int x = center_flag_ ? 120 - text_width(text_font_, line) / 2 : 88;
    write(surface_, text_font_, line, {x, title_height + line_height * n});
  }
}

// One second for each wrapped line and one more, so three lines hold for 4000 ms.
std::int64_t Credits::pause_time() const { return static_cast<std::int64_t>(num_lines_ + 1) * 1000; }

std::int64_t Credits::wait_time() const {
  double time = static_cast<double>(num_lines_ + 2) * font_height(text_font_) * 50;
  // Uses the initial flag because update() clears the working one once the pause begins. Three
  // lines of a 16-pixel font give 5 * 16 * 50 = 4000 ms, and a pause adds about 8400.
  if (initial_wait_flag_) time += 2.1 * static_cast<double>(pause_time());
  return static_cast<std::int64_t>(std::floor(time));
}

bool Credits::update() {
  const std::int64_t now = engine::get_time();
  // Returning early leaves y_ untouched, which holds the credits still during the pause.
  if (waiting_ && now - pause_update_ <= pause_time()) return true;
  waiting_ = false;
  std::int64_t elapsed = now - start_update_;
  // Takes the pause out of the elapsed time, so scrolling resumes where it stopped instead of
  // jumping ahead.
  if (has_paused_) elapsed -= pause_time();
  y_ = kScreenHeight - static_cast<double>(elapsed) * speed;
  // True once the middle of the picture reaches the middle of the screen: a picture 100 high stops
  // at y 30. Clearing the flag limits this to one pause.
  if (wait_flag_ && 80 - surface_.get_height() / 2 >= y_) {
    waiting_ = true;
    wait_flag_ = false;
    pause_update_ = now;
    has_paused_ = true;
  }
  return true;
}

void Credits::draw(Surface& surface) { engine::blit(surface, surface_, {0, static_cast<int>(std::floor(y_))}); }

// --- Epilogue cards ----------------------------------------------------------

EndingRecords EndingRecords::of(const Recordkeeper& records, const std::string& unit_nid) {
  return {records.get_kills(unit_nid), records.get_damage(unit_nid), records.get_heal(unit_nid)};
}

std::string ending_figure(int value) {
  std::string digits = std::to_string(value);
  // Values below 1000 are shown in full. Larger ones are cut, not rounded, to one decimal: 1234
  // becomes "1.2k" and 12987 becomes "12.9k".
  if (value < 1000) return digits;
  const std::size_t thousands = digits.size() - 3;
  return digits.substr(0, thousands) + "." + digits[thousands] + "k";
}

Ending::Ending(const Services& services, std::string text, bool wait_for_input)
    : plain_text_(std::move(text)), wait_for_input_(wait_for_input) {
  // Runs after the text and the input flag are set, as build_dialog() reads both. The background
  // is left to the constructors that delegate here.
  build_dialog(services);
}

Ending::Ending(const Services& services, Surface portrait, std::string title, std::string text,
               std::optional<EndingRecords> unit, bool wait_for_input)
    : Ending(services, std::move(text), wait_for_input) {
  bg_ = engine::create_surface({kScreenWidth, kScreenHeight}, true);
  engine::blit(bg_, services.sprites().get("endings_display"), {0, 0});
  if (portrait) engine::blit(bg_, portrait, {136, 57});
  // Centres the title on x 68, whatever its width.
  write(bg_, font_, title, {68 - text_width(font_, title) / 2, 24});
  if (unit) write_records(bg_, *unit, {Point{136, 8}, Point{168, 8}, Point{200, 8}},
                          {Point{144, 8}, Point{176, 8}, Point{208, 8}});
}

Ending::~Ending() = default;

void Ending::build_dialog(const Services& services) {
  DialogOptions options;
  options.num_lines = 5;
  // The cursor is shown just on pages that wait for the player.
  options.draw_cursor = wait_for_input_;
  options.position = Point{8, 40};
  options.width = 224;
  options.font_type = font_;
  options.font_color = "white";
  options.message_tail = "";
  options.name_tag_bg = "";
  options.flags = {"no_sound", "no_talk"};
  dialog_ = std::make_unique<Dialog>(services, plain_text_, std::move(options));
}

void Ending::write_records(Surface& bg, const EndingRecords& records, const std::array<Point, 3>& labels,
                           const std::array<Point, 3>& figures) {
  const std::array<std::string, 3> label_text = {"K", "D", "H"};
  // Kills are written in full, while damage and healing go through the shortened form to fit their
  // columns.
  const std::array<std::string, 3> figure_text = {std::to_string(records.kills), ending_figure(records.damage),
                                                  ending_figure(records.healing)};
  for (std::size_t i = 0; i < 3; ++i) {
    write(bg, "text-yellow", translate(label_text[i]), labels[i]);
    write(bg, "text-blue", figure_text[i], figures[i]);
  }
}

bool Ending::update() {
  // Slides in by 8 pixels a frame, stopping at 0, and holds the text back until then: a page 240
  // pixels out needs 30 frames before typing starts.
  if (x_position_ > 0)
    x_position_ = std::max(0, x_position_ - 8);
  else
    dialog_->update();

  const std::int64_t now = engine::get_time();
  // Counts from the moment the text came to rest. Once wait_time has passed, the dialog is sped on
  // in each further update.
  if (wait_update_ && now - *wait_update_ > wait_time) {
    dialog_->warp_speed();
  } else if (!wait_update_) {
    // A page that waits for input must be done; any other also counts as resting when its dialog
    // merely waits.
    const bool rests = wait_for_input_ ? dialog_->is_done() : dialog_->is_done_or_wait();
    if (rests) wait_update_ = now;
  }
  // False on each call, so unlike LocationCard the result does not mark the end of the page.
  return false;
}

void Ending::draw(Surface& surface) {
  // The dialog draws onto this copy, because writing on bg_ itself would leave old text behind.
  // Blitting the finished frame lets text and background slide together.
  copy_pixels(frame_, bg_);
  dialog_->draw(frame_);
  engine::blit(surface, frame_, {x_position_, 0});
}

PairedEnding::PairedEnding(const Services& services, Surface left_portrait, Surface right_portrait,
                           std::string left_title, std::string right_title, std::string text,
                           std::optional<EndingRecords> left_unit, std::optional<EndingRecords> right_unit,
                           bool wait_for_input)
    : Ending(services, std::move(text), wait_for_input) {
  bg_ = engine::create_surface({kScreenWidth, kScreenHeight}, true);
  engine::blit(bg_, services.sprites().get("paired_endings_display"), {0, 0});
  if (left_portrait) engine::blit(bg_, left_portrait, {8, 49});
  if (right_portrait) engine::blit(bg_, right_portrait, {136, 49});
  write(bg_, font_, left_title, {68 - text_width(font_, left_title) / 2, 24});
  // The second title sits low on the page, centred on x 172, opposite the first at the top left.
  write(bg_, font_, right_title, {172 - text_width(font_, right_title) / 2, 136});
  if (left_unit) write_records(bg_, *left_unit, {Point{136, 8}, Point{168, 8}, Point{200, 8}},
                               {Point{144, 8}, Point{176, 8}, Point{208, 8}});
  // The second unit's figures go to the bottom left, beside its title, mirroring the first unit's
  // at the top right.
  if (right_unit) write_records(bg_, *right_unit, {Point{8, 137}, Point{40, 137}, Point{72, 137}},
                                {Point{16, 137}, Point{48, 137}, Point{80, 137}});
}

}  // namespace qv
