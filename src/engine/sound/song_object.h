#pragma once
// One loaded song: its main track, and the intro and battle variant when the
// song has them, each decoded whole into a mixer sample. Songs are compared
// by identity: the same song is the same cached object.

#include <memory>
#include <string>

#include "engine/sound/mixer.h"
#include "utilities/types.h"

namespace qv {

class ChannelPair;

struct SongObject {
  NID nid;
  SamplePtr song;
  SamplePtr battle;  // null when the song has no battle variant
  SamplePtr intro;   // null when the song has no intro
  // The pair that holds the song, or null. Set when a pair takes the song,
  // cleared when that pair is cleared or destroyed. Main thread only.
  ChannelPair* channel = nullptr;
};

using SongPtr = std::shared_ptr<SongObject>;

}  // namespace qv
