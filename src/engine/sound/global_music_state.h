/*
 * Names the phases of music playback in one enum, ties each to a text name, and groups the
 * fade-outs under one predicate. A new phase needs its own line in the entries table, and a place
 * in the predicate if it is a fade-out.
 */
#pragma once
// The music state of the whole controller.

#include "utilities/text_enum.h"

namespace qv {

enum class GlobalMusicState {
  STOPPED,
  PLAYING,
  FADE_IN,
  FADE_OUT_TO_PAUSE,
  FADE_OUT_TO_STOP,
  FADE_OUT_TO_FADE_IN,
  PAUSED,
};

template <>
struct TextEnumTraits<GlobalMusicState> {
  static constexpr std::string_view type_name = "GlobalMusicState";
  static constexpr TextEnumEntry<GlobalMusicState> entries[] = {
      QV_ENUM_ENTRY(GlobalMusicState, STOPPED, "stopped"),
      QV_ENUM_ENTRY(GlobalMusicState, PLAYING, "playing"),
      QV_ENUM_ENTRY(GlobalMusicState, FADE_IN, "fade_in"),
      QV_ENUM_ENTRY(GlobalMusicState, FADE_OUT_TO_PAUSE, "fade_out_to_pause"),
      QV_ENUM_ENTRY(GlobalMusicState, FADE_OUT_TO_STOP, "fade_out_to_stop"),
      QV_ENUM_ENTRY(GlobalMusicState, FADE_OUT_TO_FADE_IN, "fade_out_to_fade_in"),
      QV_ENUM_ENTRY(GlobalMusicState, PAUSED, "paused"),
  };
};

// True for the three FADE_OUT_TO_ states alone; FADE_IN and PAUSED give false.
constexpr bool is_fade_out_state(GlobalMusicState state) {
  return state == GlobalMusicState::FADE_OUT_TO_STOP || state == GlobalMusicState::FADE_OUT_TO_PAUSE ||
         state == GlobalMusicState::FADE_OUT_TO_FADE_IN;
}

}  // namespace qv
