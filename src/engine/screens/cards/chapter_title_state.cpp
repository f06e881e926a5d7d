/*
 * Plays a timed card as a chain of phases: update() runs the current phase once per call, and
 * draw() paints from the fades and sizes that update() left behind. start() must run first, since
 * it loads the images, picks the song and title and sets the clock that go_to() restarts at a
 * phase change. Some phases run on elapsed milliseconds, others move by a fixed step per update
 * and so last longer when updates come slower. Both ways out, a button in take_input() or the end
 * of the closing phase, set Phase::end and request "transition_pop".
 */
#include "engine/screens/cards/chapter_title_state.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::int64_t kBeginMs = 800;
constexpr double kSigilMs = 1100;
constexpr std::int64_t kWaitMs = 5000;
constexpr int kScreenWidth = 240;
// The title keeps this far from the ribbon's ends.
constexpr int kRibbonMargin = 4;
// Applied once per update, so a full fade takes about 50 updates.
constexpr double kFadeStep = 0.02;

// The memory entry's text, or empty.
std::string memory_text(const Value& memory, std::string_view key) {
  // An entry that is not a string reads as empty, so start() needs one emptiness test to choose
  // its fallback.
  const Value found = memory.get(key);
  return found.is_string() ? found.as_string() : std::string();
}

// A copy of its own: the card sets its whole-surface alpha every frame,
// which must reach no other user of the sprite.
Surface own_copy(const Surface& image) { return image ? engine::copy_surface(image) : Surface(); }

// The image (or its area) at the translucency (0 opaque .. 1 invisible),
// centred on the offset. The fade is the image's whole-surface alpha, so
// no faded copy is made.
void draw_faded_center(Surface& surface, Surface& image, double translucency, engine::Point centre,
                       std::optional<engine::Rect> area = std::nullopt) {
  if (!image || translucency >= 1) return;
  // A translucency of 0.25 gives 255 - 63 = 192; negative input is clamped to opaque.
  const int alpha = 255 - static_cast<int>(std::trunc(255 * std::max(0.0, translucency)));
  // The alpha stays on the image after the blit, so a full 255 has to clear what an earlier,
  // fainter frame set.
  engine::set_alpha(image, alpha >= 255 ? std::nullopt : std::optional<int>(alpha));
  const engine::Size size = area ? engine::Size{area->w, area->h} : image.get_size();
  engine::blit(surface, image, {centre.x - size.w / 2, centre.y - size.h / 2}, area);
}

}  // namespace

ChapterTitleState::ChapterTitleState(std::string name, GameContext& context, MemoryObjects&)
    : State(std::move(name), context), context_(context) {}

HookResult ChapterTitleState::start() {
  phase_ = Phase::begin;
  phase_start_ = context_.get_time();
  bg_.emplace(context_.services().sprites().get("chapter_title_bg"), false);
  sigil_ = own_copy(context_.services().sprites().get("chapter_title_sigil"));
  sigil2_ = own_copy(context_.services().sprites().get("chapter_title_sigil2"));
  banner_ = own_copy(context_.services().sprites().get("chapter_title_banner"));

  const Value& memory = context_.memory();
  SoundController& sound = context_.services().sound();
  const std::string song = memory_text(memory, "chapter_title_music");
  SongPtr started = song.empty() ? nullptr : sound.fade_in(song);
  // A named song that yields nothing falls back just like a missing name.
  if (!started) started = sound.fade_in("Chapter Sound");
  // Remembered so that the later stop or fade is asked for only when this card started a song.
  music_flag_ = started != nullptr;

  title_ = memory_text(memory, "chapter_title_title");
  if (title_.empty()) {
    const LevelObject* level = context_.game_state().level();
    title_ = level ? level->name : std::string();
  }
  ribbon_ = engine::copy_surface(context_.services().sprites().get("chapter_title_ribbon"));
  if (ribbon_) {
    const engine::Size size = ribbon_.get_size();
    // A title too long for the ribbon in the chapter face is drawn in the
    // plain one; either is centred on the ribbon, across by its ink (the
    // chapter face's letters lean past their advances) and down by the
    // font's cell, so a face taller than the ribbon's half keeps inside.
    const bool fits = text_ink_width("chapter-yellow", title_) <= size.w - 2 * kRibbonMargin;
    // On a ribbon 200 wide the limit is 192: a title of 192 keeps the first font, one of 193 gets
    // the second.
    const std::string_view font = fits ? "chapter-yellow" : "text-yellow";
    const int left = (size.w - text_ink_width(font, title_)) / 2;
    render_text(ribbon_, {font}, {title_}, {}, {left, (size.h - font_height(font)) / 2});
  }
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

void ChapterTitleState::go_to(Phase next) {
  phase_ = next;
  phase_start_ = context_.get_time();
}

HookResult ChapterTitleState::take_input(std::string_view event) {
  // Once the phase is end, further presses are ignored, so the pop is not requested twice.
  if (phase_ == Phase::end || (event != "START" && event != "SELECT" && event != "BACK")) return HookResult::None;
  if (music_flag_) context_.services().sound().stop();
  context_.state().change("transition_pop");
  phase_ = Phase::end;
  return HookResult::Repeat;
}

HookResult ChapterTitleState::update() {
  const std::int64_t elapsed = context_.get_time() - phase_start_;
  // Without a ribbon the height is 0 and the vertical growth is over on its first update.
  const int ribbon_height = ribbon_ ? ribbon_.get_size().h : 0;
  switch (phase_) {
    case Phase::begin:
      if (elapsed > kBeginMs) go_to(Phase::sigil);
      break;
    case Phase::sigil:
      sigil_fade_ = std::min(1.0, static_cast<double>(elapsed) / kSigilMs);
      if (sigil_fade_ >= 1) go_to(Phase::banner_grow_x);
      break;
    case Phase::banner_grow_x:
      // From 0 to 240 in steps of 10 takes 24 updates.
      banner_grow_x_ += 10;
      if (banner_grow_x_ >= kScreenWidth) {
        banner_grow_x_ = kScreenWidth;
        go_to(Phase::banner_grow_y);
      }
      break;
    case Phase::banner_grow_y:
      banner_grow_y_ = std::min(ribbon_height, banner_grow_y_ + 2);
      if (banner_grow_y_ >= ribbon_height) go_to(Phase::ribbon_fade_in);
      break;
    case Phase::ribbon_fade_in:
      banner_fade_ = std::min(1.0, banner_fade_ + kFadeStep);
      if (banner_fade_ >= 1) go_to(Phase::wait);
      break;
    case Phase::wait:
      if (elapsed > kWaitMs) go_to(Phase::sigil_out);
      break;
    case Phase::sigil_out:
      sigil_fade_ = std::max(0.0, sigil_fade_ - kFadeStep);
      if (sigil_fade_ <= 0) {
        go_to(Phase::ribbon_close);
        if (music_flag_) context_.services().sound().fade_to_stop();
      }
      break;
    case Phase::ribbon_close:
      // The strip's height now serves as the height of the visible ribbon band, shrinking by 2 per
      // update.
      banner_grow_y_ = std::max(0, banner_grow_y_ - 2);
      if (banner_grow_y_ <= 0) {
        go_to(Phase::end);
        context_.state().change("transition_pop");
      }
      break;
    case Phase::end:
      break;
  }
  return HookResult::None;
}

Surface ChapterTitleState::draw(Surface surface) {
  if (bg_) {
    bg_->update();
    bg_->draw_on_black(surface);
  } else {
    engine::fill(surface, {0, 0, 0, 255});
  }
  draw_faded_center(surface, sigil_, 1 - sigil_fade_, {121, 81});
  draw_faded_center(surface, sigil2_, 1 - sigil_fade_, {120, 80});
  // This comparison relies on the declaration order of Phase. It includes end, so after a button
  // press the ribbon stays in the picture if it was already showing.
  if (ribbon_ && phase_ >= Phase::ribbon_fade_in && banner_grow_y_ > 0) {
    const engine::Size size = ribbon_.get_size();
    const int band = std::min(banner_grow_y_, size.h);
    // The band is cut from the ribbon's middle: with a height of 40 and a band of 20 it starts at
    // row 10, so the ribbon closes towards its centre line.
    draw_faded_center(surface, ribbon_, 0, {120, 80}, engine::Rect{0, (size.h - band) / 2, size.w, band});
  }
  // Drawn after the ribbon, so the fading strip uncovers the title beneath it; the area is clamped
  // to the image's own size.
  if (banner_ && banner_grow_x_ > 0 && banner_grow_y_ > 0 && banner_fade_ < 1) {
    const engine::Size size = banner_.get_size();
    draw_faded_center(surface, banner_, banner_fade_, {120, 80},
                      engine::Rect{0, 0, std::min(banner_grow_x_, size.w), std::min(banner_grow_y_, size.h)});
  }
  return surface;
}

}  // namespace qv
