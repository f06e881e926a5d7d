#include "engine/state_context.h"

#include "engine/map_view_interfaces.h"

namespace qv {

// The stand-ins hold no state, so one of each serves every context.
MapCamera& StateContext::camera() {
  static StillCamera camera;
  return camera;
}

MapHighlights& StateContext::highlight() {
  static NoHighlights highlight;
  return highlight;
}

MapViewDrawer& StateContext::map_view() {
  static EmptyMapView map_view;
  return map_view;
}

}  // namespace qv
