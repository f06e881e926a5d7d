#pragma once

namespace qv {

// The project folder format this engine writes and reads without migration.
inline constexpr int CURRENT_SERIALIZATION_VERSION = 0;

}  // namespace qv
