#pragma once
// The platform layer in one include: surfaces and drawing, the window, the
// engine clock, raw events and the system message writer. Its functions
// live in namespace qv::engine (engine::blit, engine::get_time, ...).

#include "engine/platform/blend.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"
#include "engine/platform/window.h"
