/*
 * Holds compile-time sizes, timing and naming values; the window size follows from the tile size
 * and tile counts, so changing those changes it too.
 */
#pragma once
// Fixed engine constants shared by every subsystem.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

inline constexpr int TILEWIDTH = 16;
inline constexpr int TILEHEIGHT = 16;
inline constexpr int TILEX = 15;
inline constexpr int TILEY = 10;
inline constexpr int WINWIDTH = TILEX * TILEWIDTH;    // 240
inline constexpr int WINHEIGHT = TILEY * TILEHEIGHT;  // 160
inline constexpr int PORTRAIT_WIDTH = 128;
inline constexpr int PORTRAIT_HEIGHT = 112;
inline constexpr std::array<std::uint8_t, 3> COLORKEY = {128, 160, 128};
inline constexpr int FPS = 60;
// Sixty such steps make 960 ms, not a full second.
inline constexpr int FRAMERATE = 1000 / FPS;  // 16 ms in integer arithmetic, not 16.67
inline constexpr int AUTOTILE_FRAMES = 16;
inline constexpr std::string_view VERSION = "2026.02.17a";
// Also a folder name in user_log_dir, so changing it moves the logs.
inline constexpr std::string_view APP_NAME = "Quorvane";
inline constexpr std::string_view APP_AUTHOR = "Tovrel";

}  // namespace qv
