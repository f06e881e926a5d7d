/*
 * Runs a dialog box as a state machine over a list of entries, each one character or one brace
 * command. The constructor cuts the text into entries, builds the matching styled display text,
 * then sizes the box and makes its surfaces, in that order. Once the box has grown in, update()
 * feeds entries to next_char(), which lengthens the last line's span, opens a new one, or changes
 * the speed or the state. draw() slices the styled text by those spans, so the non-command entries
 * and the display characters must stay in step, one for one.
 */
#include "events/dialog/dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/settings.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/styled_text.h"
#include "engine/graphics/text/tagged_text.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/text/utf8.h"
#include "engine/graphics/ui/ui_align.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_controller.h"
#include "events/dialog/dialog_markup.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/screen_positions.h"
#include "utilities/enums.h"
#include "utilities/text_enum.h"

namespace qv {

namespace {

constexpr int kWinWidth = 240;
constexpr int kWinHeight = 160;
// Lines are stepped and scrolled by this height whatever the font, while the box height follows
// the font in two of the three sizing cases.
constexpr int kRowHeight = 16;
constexpr int kTextInset = 8;
// Height kept free at the bottom of the screen when a box is placed above its portrait.
constexpr int kPortraitRow = 80;

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The text without styled-text tags ("<", no "<", ">").
std::string without_tags(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '<') {
      // Stopping at either bracket keeps a stray "<" as text: "a<b<red>c" gives "a<bc", because
      // the first "<" meets another "<" before any ">".
      const std::size_t close = text.find_first_of("<>", at + 1);
      if (close != std::string_view::npos && text[close] == '>') {
        at = close + 1;
        continue;
      }
    }
    out.push_back(text[at++]);
  }
  return out;
}

// A lone "{" is one character long and so counts as text, not as a command.
bool is_command(const std::string& entry) { return entry.size() > 1 && entry.front() == '{' && entry.back() == '}'; }
bool is_break(const std::string& e) { return e == "{br}" || e == "{break}" || e == "{sub_break}"; }
bool is_wait(const std::string& e) { return e == "{w}" || e == "{wait}"; }
bool is_punctuation(const std::string& e) { return e == "." || e == "," || e == ";" || e == "!" || e == "?"; }

// The number of "{speed:N}", N digits with an optional fraction.
std::optional<double> speed_command(const std::string& e) {
  constexpr std::string_view prefix = "{speed:";
  if (e.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // Drops the closing brace. The entry must be a whole brace command, which parse_entries ensures
  // for anything starting with this prefix.
  const std::string number = e.substr(prefix.size(), e.size() - prefix.size() - 1);
  const std::size_t dot = number.find('.');
  const auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Both sides of a dot need digits: "{speed:0.5}" gives 0.5, while "{speed:.5}", "{speed:2.}" and
  // "{speed:-1}" are refused and then dropped as unknown commands. A typed speed is therefore
  // never negative.
  if (!digits(number.substr(0, dot)) || (dot != std::string::npos && !digits(number.substr(dot + 1))))
    return std::nullopt;
  return std::strtod(number.c_str(), nullptr);
}

bool is_known_command(const std::string& e) {
  // next_char drops a brace entry missing from this set unless it is a speed command, so a new
  // command needs a name here as well as a branch there.
  static const std::set<std::string, std::less<>> known = {
      "{br}", "{break}", "{sub_break}", "{w}", "{wait}", "{clear}", "{p}", "{tgm}", "{tgs}", "{max_speed}",
      "{starting_speed}"};
  return known.count(e) > 0 || speed_command(e).has_value();
}

bool no_window(const std::optional<std::string>& name) {
  return !name || name->empty() || *name == "None" || *name == "clear";
}

}  // namespace

std::string_view dialog_state_name(DialogState state) {
  switch (state) {
    case DialogState::PROCESS: return "process";
    case DialogState::TRANSITION_IN: return "transition_in";
    case DialogState::PAUSE: return "pause";
    case DialogState::PAUSE_BEFORE_WAIT: return "pause_before_wait";
    case DialogState::WAIT: return "wait";
    case DialogState::DONE: return "done";
    case DialogState::NEW_LINE: return "new_line";
    case DialogState::COMMAND_PAUSE: return "command_pause";
  }
  return "";
}

std::string process_dialog_shorthand(std::string_view text) {
  std::string out(text);
  if (out.empty()) return out;
  constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";  // U+2028
  if (out.compare(0, kLineSeparator.size(), kLineSeparator) == 0) out.erase(0, kLineSeparator.size());
  replace_all(out, kLineSeparator, "{sub_break}");
  replace_all(out, "\n", "{br}");
  replace_all(out, "|", "{w}{br}");
  replace_all(out, "{semicolon}", ";");
  replace_all(out, "{lt}", "<");
  replace_all(out, "{gt}", ">");
  // The brace escapes come last so that the braces they make are not taken for another escape in
  // this function: "{lcb}lt{rcb}" leaves here as "{lt}", not as "<".
  replace_all(out, "{lcb}", "{");
  replace_all(out, "{rcb}", "}");
  return out;
}

Dialog::Dialog(const Services& services, std::string text, DialogOptions options)
    : font_type(std::move(options.font_type)),
      font_color(options.font_color.empty() ? "black" : std::move(options.font_color)),
      draw_cursor_flag(options.draw_cursor),
      hold(options.flags.count("hold") > 0),
      services_(services),
      plain_text_(std::move(text)),
      portrait_(std::move(options.portrait)),
      speaker_(std::move(options.speaker)),
      style_nid_(std::move(options.style_nid)),
      autosize_(options.autosize),
      speed_(options.speed),
      starting_speed_(options.speed),
      boop_sound_(std::move(options.boop_sound)),
      num_lines_(options.num_lines),
      dialog_transparency_(options.transparency),
      last_update_(engine::get_time()),
      should_move_mouth_(options.flags.count("no_talk") == 0),
      should_speak_sound_(options.flags.count("no_sound") == 0) {
  // The order matters: sizing measures the entries and reads attempt_split_, both set by parsing,
  // and the surfaces are made at the size just worked out.
  parse_entries();
  size_and_place(options.position, options.width);
  make_surfaces(options.background, options.message_tail, options.name_tag_bg);
  cursor_ = services_.sprites().get("waiting_cursor");
  // Grown in already at the first update.
  if (options.flags.count("no_popup")) last_update_ -= 10000;
}

Dialog::~Dialog() = default;

std::unique_ptr<Dialog> Dialog::from_style(const Services& services, const SpeakStyle& style, std::string text,
                                           std::shared_ptr<EventPortrait> portrait, std::optional<int> width,
                                           bool autosize) {
  return std::make_unique<Dialog>(services, std::move(text),
                                  options_from_style(style, std::move(portrait), width, autosize));
}

DialogOptions Dialog::options_from_style(const SpeakStyle& style, std::shared_ptr<EventPortrait> portrait,
                                         std::optional<int> width, bool autosize) {
  DialogOptions o;
  o.portrait = std::move(portrait);
  // Assigned without a check, unlike the fields below that would otherwise lose their defaults: in
  // DialogOptions an unset background or position has a meaning of its own.
  o.background = style.background;
  o.position = style.position;
  o.width = width ? width : style.width;
  if (style.speaker) o.speaker = *style.speaker;
  if (!style.nid.empty()) o.style_nid = style.nid;
  if (style.speed) o.speed = *style.speed;
  if (style.font_color) o.font_color = *style.font_color;
  if (style.font_type) o.font_type = *style.font_type;
  if (style.num_lines) o.num_lines = *style.num_lines;
  if (style.draw_cursor) o.draw_cursor = *style.draw_cursor;
  if (style.message_tail) o.message_tail = *style.message_tail;
  if (style.transparency) o.transparency = *style.transparency;
  if (style.name_tag_bg) o.name_tag_bg = *style.name_tag_bg;
  o.boop_sound = style.boop_sound;
  o.flags = style.flags;
  o.autosize = autosize;
  return o;
}

void Dialog::parse_entries() {
  std::string text = process_dialog_shorthand(plain_text_);
  // The text ends either in "{no_wait}", which is cut off and remembered, or in a "{w}", added
  // when absent. "Hi." becomes the entries "H", "i", ".", "{w}", so the box stops for the player
  // before it is done.
  no_wait_ = ends_with(text, "{no_wait}");
  if (no_wait_)
    text.erase(text.size() - std::string_view("{no_wait}").size());
  else if (!ends_with(text, "{w}"))
    text += "{w}";
  // A "{sub_break}" means the lines are already broken, so natural_width then measures each block
  // as it stands instead of splitting it.
  attempt_split_ = text.find("{sub_break}") == std::string::npos;

  // Tags go before the cutting, as they take no typing step; the styled text below loses its brace
  // commands instead. Both then hold the same characters, which lets a TextIndex counted in
  // entries address the styled text.
  const std::string untagged = without_tags(text);
  text_commands_.clear();
  for (std::size_t at = 0; at < untagged.size();) {
    std::size_t end = untagged[at] == '{' ? brace_command_end(untagged, at) : std::string::npos;
    // A brace that opens no command is taken as plain text. The step is a whole code point, so a
    // two-byte letter is one entry.
    if (end == std::string::npos) end = at + utf8::char_size(untagged, at);
    text_commands_.push_back(untagged.substr(at, end - at));
    at = end;
  }
  tagged_text_ = parse_styled_text(without_brace_commands(text), font_type, font_color);
  tagged_text_cache_.clear();
}

void Dialog::reformat() {
  // Entries, typing position and line spans are kept, since the characters are the same; the
  // cached slices hold the old font and must go. The box size, text surface and name tag stay as
  // the constructor made them.
  tagged_text_ = parse_styled_text(without_brace_commands(process_dialog_shorthand(plain_text_)), font_type, font_color);
  tagged_text_cache_.clear();
}

// Finds the widest line among the blocks between breaks, before any wrapping has happened. It runs
// over the entries, so tags and commands add no width.
int Dialog::natural_width() const {
  int natural = 0;
  int last_width = 0;
  std::size_t last_lines = 0;
  std::string block;
  std::size_t block_chars = 0;
  bool waited = false;
  const auto measure = [&](bool last) {
    std::vector<std::string> lines{block};
    // A block is split when it holds a wait or is the last one; `last` matters for "{no_wait}"
    // text, which gets no closing wait. Up to 24 characters ask for one line, 25 or more for
    // num_lines_. Other blocks are measured as one line.
    if (attempt_split_ && (waited || last))
      lines = split(font_type, block, block_chars <= 24 ? 1 : num_lines_, 224);
    last_width = 0;
    for (const std::string& line : lines) last_width = std::max(last_width, qv::text_width(font_type, line));
    last_lines = lines.size();
    natural = std::max(natural, last_width);
  };
  for (const std::string& entry : text_commands_) {
    if (entry == "{br}" || entry == "{break}" || entry == "{clear}" || entry == "{sub_break}") {
      measure(false);
      block.clear();
      block_chars = 0;
      waited = false;
    } else if (is_wait(entry)) {
      waited = true;
    } else if (!is_command(entry)) {
      block += entry;
      ++block_chars;
    }
  }
  // An empty tail, as after a final break, is not measured, so last_width and last_lines still
  // describe the block before it.
  if (!block.empty()) measure(true);
  // Room for the wait cursor after a last single line.
  if (last_lines == 1) natural += std::clamp(last_width - natural + 16, 0, 16);
  return natural;
}

void Dialog::size_and_place(const std::optional<BoxPosition>& position, std::optional<int> width) {
  const auto height_rule = [this] {
    text_height_ = std::max(16, font_height(font_type) * num_lines_);
    height_ = text_height_ + 16;
  };
  if (width) {
    // Rounded up to a multiple of 8: 100 gives a box of 104 and a text width of 88. A negative
    // width counts as 0, and the text width never drops below 8.
    width_ = (std::max(*width, 0) + 7) / 8 * 8;
    text_width_ = std::max(8, width_ - 16);
    height_rule();
  } else if (portrait_ || autosize_) {
    text_width_ = std::clamp(natural_width(), 48, kWinWidth - 32);
    // Again a multiple of 8 with at least the two insets to spare: a text width of 100 gives 120,
    // then 128 after the next line. The largest, 208, gives 232.
    width_ = text_width_ + 24 - text_width_ % 8;
    if (width_ <= 224) width_ += 8;
    height_rule();
  } else {
    text_width_ = 216;
    text_height_ = kRowHeight * num_lines_;
    width_ = 232;
    height_ = text_height_ + 16;
  }

  if (position) {
    if (const Point* point = std::get_if<Point>(&*position)) {
      position_ = *point;
    } else if (const auto align = from_text<Alignments>(std::get<std::string>(*position))) {
      position_ = ui_framework::calc_align({width_, height_}, *align, kWinWidth, kWinHeight);
    } else {
      // A name that is no known alignment falls back to the bottom left corner.
      position_ = {4, kWinHeight - height_ - 4};
    }
  } else if (portrait_) {
    int x = 4;
    if (width_ < 232) {
      const int centre = get_desired_center(portrait_->position().x + EventPortrait::width / 2);
      // Centres the box on the portrait within 8 and 232. The width is a multiple of 8 below 232,
      // so at most 224, and the right limit never falls below the left one.
      x = std::min(std::max(centre - width_ / 2, 8), 232 - width_);
      if (x % 8 != 0) x += 4;
    }
    // Puts the bottom edge at 76, above the portrait row: a box 48 high starts at y 28.
    position_ = {x, kWinHeight - height_ - kPortraitRow - 4};
  } else {
    position_ = {4, kWinHeight - height_ - 4};
  }
}

void Dialog::make_surfaces(const std::optional<std::string>& background, const std::string& message_tail,
                           const std::string& name_tag_bg) {
  // Without a window an empty surface of full size is still made, because the tail is placed by
  // the size of background_.
  Surface window = no_window(background) ? engine::create_surface({width_, height_}, true)
                                         : create_base_surf(width_, height_, *background);
  background_ = image_mods::make_translucent(window, dialog_transparency_);
  // Moved only after the translucent copy is made. The unfaded window is kept because draw()
  // applies a changing transparency while the box grows.
  raw_background_ = std::move(window);
  if (!message_tail.empty() && message_tail != "None")
    tail_ = image_mods::make_translucent(services_.sprites().get(message_tail), dialog_transparency_);
  // Lines fill text_width_ by their advances; a last letter whose ink leans
  // past its advance draws into the right inset instead of being cut.
  text_surf_ = engine::create_surface({text_width_ + kTextInset, std::max(text_height_, 1)}, true);
  // The tag stands in for a missing face, so a box with a portrait gets none.
  if (!portrait_ && !speaker_.empty() && speaker_ != "Narrator") {
    name_tag_surf_ = create_base_surf(64, 16, name_tag_bg);
    const int top = 8 - font_height(font_type) / 2;
    render_text(name_tag_surf_, {font_type}, {speaker_}, {font_color}, {32, top}, HAlignment::CENTER);
  }
}

double Dialog::ms_per_char() const {
  // A larger speed_ types more slowly: a setting of 32 with "{speed:2}" gives 64 ms per character.
  // Zero in either factor types without delay.
  return static_cast<double>(services_.settings().get(setting::text_speed)) * speed_;
}

void Dialog::start_processing() {
  // Calls after the opening do nothing, so typing is never restarted.
  if (state_ != DialogState::TRANSITION_IN) return;
  transition_progress_ = 1;
  state_ = DialogState::PROCESS;
  // The first empty line; show_char and wrap_at_blank use the last span unchecked and rely on it.
  if (text_indices_.empty()) text_indices_.push_back({0, 0});
}

void Dialog::pause() {
  if (portrait_) portrait_->stop_talking();
  state_ = DialogState::PAUSE;
  last_update_ = engine::get_time();
}

void Dialog::pause_before_wait() {
  if (portrait_) portrait_->stop_talking();
  state_ = DialogState::PAUSE_BEFORE_WAIT;
  last_update_ = engine::get_time();
}

void Dialog::command_pause() {
  if (portrait_) portrait_->stop_talking();
  // No time is noted because no timer ends this state. It lasts until command_unpause or
  // warp_speed; hurry_up leaves it alone.
  state_ = DialogState::COMMAND_PAUSE;
}

void Dialog::command_unpause() {
  if (state_ == DialogState::COMMAND_PAUSE) state_ = DialogState::PROCESS;
}

void Dialog::play_talk_boop(const std::optional<std::string>& boop) {
  const std::int64_t now = engine::get_true_time();
  // At most one boop in 32 ms: calls 20 ms apart sound every second time.
  if (!services_.settings().get(setting::talk_boop) || now - last_sound_update_ <= 32 || !should_speak_sound_) return;
  last_sound_update_ = now;
  if (boop) services_.sound().play_sfx(*boop);
}

void Dialog::add_new_line(bool after_blank) {
  // With two lines allowed, the third break finds two spans and scrolls. Old spans are kept, and
  // draw_text picks the last ones.
  const bool full = !text_indices_.empty() && static_cast<int>(text_indices_.size()) > num_lines_ - 1;
  if (full) {
    state_ = DialogState::NEW_LINE;
    y_offset_ = kRowHeight;
  } else {
    state_ = DialogState::PROCESS;
  }
  // A wrap skips the blank it happened at: after "Hello" as [0, 5) the next line starts at 6. A
  // break command has no display character, so nothing is skipped.
  const std::size_t start = text_indices_.empty() ? 0 : text_indices_.back().stop + (after_blank ? 1 : 0);
  text_indices_.push_back({start, start});
}

void Dialog::show_char() { ++text_indices_.back().stop; }

void Dialog::talk() {
  if (portrait_ && should_move_mouth_) portrait_->start_talking();
}

void Dialog::wrap_at_blank(bool sound) {
  std::size_t word = 0;
  // Looks ahead over the next word, up to a blank or a command, so the choice to wrap falls before
  // its first letter shows. Blanks are the only place lines wrap by themselves; a word wider than
  // the line is not broken.
  for (std::size_t i = text_index_ + 1; i < text_commands_.size(); ++i) {
    const std::string& e = text_commands_[i];
    if (e == " " || is_command(e)) break;
    ++word;
  }
  const TextIndex line = text_indices_.back();
  // The slice takes in the blank and the word: "Hello" as [0, 5) followed by "you" measures [0,
  // 9).
  const int needed = tagged_text_->slice(static_cast<std::int64_t>(line.start),
                                         static_cast<std::int64_t>(line.stop + 1 + word))
                         ->width();
  if (needed > text_width_) {
    add_new_line(true);
    return;
  }
  show_char();
  talk();
  if (sound) play_talk_boop(boop_sound_);
}

void Dialog::next_char(bool sound) {
  // A brace text that names no command is dropped without a typing step.
  while (text_index_ < text_commands_.size() && is_command(text_commands_[text_index_]) &&
         !is_known_command(text_commands_[text_index_]))
    ++text_index_;
  if (text_index_ >= text_commands_.size()) {
    // Reached when the entries run out, as with "{no_wait}" text; update() then ends the box after
    // the short pause.
    pause_before_wait();
    return;
  }
  if (portrait_) portrait_->stop_talking();
  const std::string& e = text_commands_[text_index_];
  if (is_break(e)) {
    add_new_line();
  } else if (is_wait(e)) {
    pause_before_wait();
  } else if (e == "{clear}") {
    // The new span starts where the typed text stopped, since positions count through the whole
    // text: [0, 5) and [5, 9) become the single [9, 9).
    const std::size_t at = text_indices_.empty() ? 0 : text_indices_.back().stop;
    text_indices_.assign(1, TextIndex{at, at});
  } else if (e == "{p}") {
    command_pause();
  } else if (e == "{tgm}") {
    should_move_mouth_ = !should_move_mouth_;
  } else if (e == "{tgs}") {
    should_speak_sound_ = !should_speak_sound_;
  } else if (e == "{max_speed}") {
    speed_ = 0;
  } else if (e == "{starting_speed}") {
    speed_ = starting_speed_;
  } else if (const std::optional<double> speed = speed_command(e)) {
    speed_ = *speed;
  } else if (e == " ") {
    wrap_at_blank(sound);
  } else if (is_punctuation(e)) {
    show_char();
    pause();
  } else {
    show_char();
    talk();
    if (sound) play_talk_boop(boop_sound_);
  }
  // Moves on even when the entry paused or stopped the typing, so it is not run again on resuming.
  // After the closing "{w}" the index equals the entry count, which is how hurry_up tells the last
  // wait from earlier ones.
  ++text_index_;
}

void Dialog::type_without_sound() {
  // Runs through punctuation pauses but stops at a wait, a scroll or a "{p}".
  while (state_ == DialogState::PROCESS) {
    next_char(false);
    if (state_ == DialogState::PAUSE) state_ = DialogState::PROCESS;
  }
}

void Dialog::update() {
  const std::int64_t now = engine::get_time();
  switch (state_) {
    case DialogState::TRANSITION_IN:
      transition_progress_ = std::clamp(static_cast<double>(now - last_update_) / transition_speed, 0.0, 1.0);
      if (transition_progress_ >= 1) start_processing();
      break;
    case DialogState::PROCESS:
      if (ms_per_char() > 0) {
        // Gathers fractions of a character over frames: 16 ms at 32 ms per character adds 0.5, so
        // one entry is taken every second frame.
        total_num_updates_ += static_cast<double>(engine::get_delta()) / ms_per_char();
        while (total_num_updates_ >= 1 && state_ == DialogState::PROCESS) {
          total_num_updates_ -= 1;
          // When a frame types several characters, just the last two may boop: with 4 due, the
          // remainders are 3, 2, 1 and 0.
          next_char(total_num_updates_ < 2);
          // The rest is dropped so that typing does not resume with a burst after a pause.
          if (state_ != DialogState::PROCESS) total_num_updates_ = 0;
        }
      } else {
        // The speed is checked at each step because a "{speed:N}" in the text can end the instant
        // typing. The whole run gets one boop, below.
        while (state_ == DialogState::PROCESS && ms_per_char() == 0) {
          next_char(false);
          if (state_ == DialogState::PAUSE) state_ = DialogState::PROCESS;
        }
        play_talk_boop(boop_sound_);
      }
      break;
    case DialogState::PAUSE_BEFORE_WAIT:
      if (now - last_update_ > pause_before_wait_time) state_ = no_wait_ ? DialogState::DONE : DialogState::WAIT;
      break;
    case DialogState::PAUSE:
      if (now - last_update_ > pause_time) state_ = DialogState::PROCESS;
      break;
    case DialogState::NEW_LINE:
      // Scrolls one row of 16 in 8 updates; typing stands still meanwhile.
      y_offset_ = std::max(0, y_offset_ - 2);
      if (y_offset_ == 0) state_ = DialogState::PROCESS;
      break;
    case DialogState::WAIT:
    case DialogState::DONE:
    case DialogState::COMMAND_PAUSE: break;
  }
  cursor_offset_index_ = (cursor_offset_index_ + 1) % static_cast<int>(cursor_offset.size());
}

void Dialog::hurry_up() {
  if (state_ == DialogState::PROCESS)
    type_without_sound();
  else if (state_ == DialogState::WAIT)
    state_ = text_index_ >= text_commands_.size() ? DialogState::DONE : DialogState::PROCESS;
}

void Dialog::warp_speed() {
  // Creates the first span if the box is still opening; next_char needs it.
  start_processing();
  while (state_ != DialogState::DONE) {
    switch (state_) {
      // Every pass uses up an entry or moves towards the final wait, so the loop ends. Waits,
      // pauses and "{p}" are all passed without the player.
      case DialogState::PROCESS:
        next_char(false);
        if (state_ == DialogState::PAUSE || state_ == DialogState::COMMAND_PAUSE) state_ = DialogState::PROCESS;
        break;
      case DialogState::PAUSE_BEFORE_WAIT: state_ = DialogState::WAIT; break;
      case DialogState::WAIT:
        state_ = text_index_ >= text_commands_.size() ? DialogState::DONE : DialogState::PROCESS;
        break;
      // Ends the scroll at once, or the finished text would be drawn out of place.
      case DialogState::NEW_LINE: y_offset_ = 0; [[fallthrough]];
      default: state_ = DialogState::PROCESS; break;
    }
  }
}

// Keyed by both ends, so a line being typed gets a new slice at each length, while a finished line
// reuses its last one on later frames.
std::shared_ptr<TaggedText> Dialog::line_slice(TextIndex span) {
  const auto key = std::make_pair(span.start, span.stop);
  if (auto found = tagged_text_cache_.find(key); found != tagged_text_cache_.end()) return found->second;
  auto piece = tagged_text_->slice(static_cast<std::int64_t>(span.start), static_cast<std::int64_t>(span.stop));
  piece->set_caching_if_recommended();
  return tagged_text_cache_.emplace(key, std::move(piece)).first->second;
}

std::optional<Point> Dialog::tail_position() const {
  if (!portrait_ || !tail_) return std::nullopt;
  const Point face = portrait_->position();
  const int px = face.x + EventPortrait::width / 2, py = face.y + EventPortrait::height / 2;
  // A box below the middle of the face has its tail on the top edge, otherwise on the bottom edge,
  // overlapping by 2 pixels to hide the seam.
  const bool flip_v = position_.y > py;
  const int y = flip_v ? position_.y - tail_.get_height() + 2 : position_.y + background_.get_height() - 2;
  int x = px < 120 ? px + 20 : px - 36;
  // Keeps the tail clear of the box's corners: for a box at x 8, 128 wide, a face centred at 180
  // asks for 144 and gets 112.
  x = std::min(std::max(x, position_.x + 8), position_.x + background_.get_width() - 24);
  return Point{x, y};
}

std::optional<Point> Dialog::name_tag_position() const {
  if (!name_tag_surf_) return std::nullopt;
  Point at{position_.x - 4, position_.y - 10};
  // With no room above, the tag hangs from the bottom edge: a box at y 4, 48 high, puts it at 46.
  if (position_.y < 10) at.y = position_.y + height_ - 6;
  if (position_.x - 4 < 0) at.x = position_.x + 16;
  return at;
}

void Dialog::draw_tail(Surface& surf) {
  const std::optional<Point> at = tail_position();
  if (!at) return;
  const Point face = portrait_->position();
  // Must use the same tests as tail_position, or the picture would face away from its place.
  const bool flip_h = face.x + EventPortrait::width / 2 < 120;
  const bool flip_v = position_.y > face.y + EventPortrait::height / 2;
  // Each way the tail faces is flipped once.
  Surface& tail = flipped_tails_[(flip_h ? 1 : 0) + (flip_v ? 2 : 0)];
  if (!tail) {
    tail = tail_;
    if (flip_h) tail = engine::flip_horiz(tail);
    if (flip_v) tail = engine::flip_vert(tail);
  }
  engine::blit(surf, tail, *at);
}

void Dialog::draw_nametag(Surface& surf) const {
  if (const std::optional<Point> at = name_tag_position()) engine::blit(surf, name_tag_surf_, *at);
}

void Dialog::draw_text(Surface& surf) {
  engine::fill(text_surf_, engine::Color{0, 0, 0, 0});
  tagged_text_->update_effects();
  const std::size_t n = text_indices_.size();
  const std::size_t shown = static_cast<std::size_t>(std::max(num_lines_, 1));
  const bool over = n > shown;
  // While scrolling, the line leaving the box is drawn too. With an offset of 10 it sits at -6 and
  // the two shown lines at 10 and 26; text_surf_ cuts off what lies outside.
  if (y_offset_ > 0 && over) {
    const TextIndex above = text_indices_[n - shown - 1];
    if (above.stop > above.start) line_slice(above)->draw(text_surf_, {0, y_offset_ - kRowHeight});
  }
  const std::size_t first = over ? n - shown : 0;
  for (std::size_t i = first; i < n; ++i) {
    const TextIndex line = text_indices_[i];
    // An empty line draws nothing but still takes its row.
    if (line.stop <= line.start) continue;
    const int y = kRowHeight * static_cast<int>(i - first) + (over ? y_offset_ : 0);
    line_slice(line)->draw(text_surf_, {0, y});
  }
  engine::blit(surf, text_surf_, {position_.x + kTextInset, position_.y + kTextInset});
  if (n > 0) {
    const TextIndex last = text_indices_.back();
    const int last_width = last.stop > last.start ? line_slice(last)->width() : 0;
    // Leaves out the scroll offset, as the cursor shows only in WAIT, which is reached after a
    // scroll has finished.
    end_point_ = {position_.x + kTextInset + last_width,
                  position_.y + kTextInset + kRowHeight * static_cast<int>(n - 1 - first)};
  }
}

void Dialog::draw(Surface& surf) {
  if (state_ == DialogState::TRANSITION_IN) {
    const double p = transition_progress_;
    // Grows the last 10 pixels with the bottom left corner fixed, while the transparency runs from
    // 0.75 to its final value. Halfway, the box is 5 short each way and a final 0.05 stands at
    // 0.4. The minimum of 1 keeps very small boxes scalable.
    const int w = std::max(1, width_ - 10 + static_cast<int>(std::floor(10 * p)));
    const int h = std::max(1, height_ - 10 + static_cast<int>(std::floor(10 * p)));
    const Surface grown = image_mods::make_translucent(
        engine::transform_scale(raw_background_, {w, h}),
        dialog_transparency_ + (0.75 - dialog_transparency_) * (1 - p));
    engine::blit(surf, grown, {position_.x, position_.y + height_ - h});
    return;
  }
  engine::blit(surf, background_, position_);
  if (portrait_ && tail_) draw_tail(surf);
  if (!portrait_) draw_nametag(surf);
  draw_text(surf);
  if (state_ == DialogState::WAIT && draw_cursor_flag)
    engine::blit(surf, cursor_,
                 {4 + end_point_.x, 6 + end_point_.y + cursor_offset[static_cast<std::size_t>(cursor_offset_index_)]});
}

void install_dialog_maker(const Services& services) {
  set_dialog_maker(
      [&services](const SpeakStyle& style, const std::string& text, int width) -> std::unique_ptr<DialogBox> {
        // The width is always passed on, so the style's own width has no effect here, and these
        // boxes have no portrait.
        return Dialog::from_style(services, style, text, nullptr, width);
      });
}

}  // namespace qv
