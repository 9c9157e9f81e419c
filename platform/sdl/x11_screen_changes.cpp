/*
 * Asks the X server's DAMAGE extension what was drawn on the root window and turns the answer into
 * a set of row bands to read again. The server gathers the changes, and each Take moves them into
 * an XFIXES region, fetches its rectangles and marks the bands they touch. A zero damage_ means no
 * accounting, and Take then reports every band.
 */
#include "platform/sdl/x11_screen_changes.h"

#include <X11/Xlib-xcb.h>
#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>

namespace sdl {
namespace {

// Whether the server has the extension. It answers other requests only once a
// version is agreed with it.
bool Present(xcb_connection_t* connection, xcb_extension_t* extension) {
  // xcb caches this reply and owns it, so it must not be freed, unlike the version replies.
  const xcb_query_extension_reply_t* present = xcb_get_extension_data(connection, extension);
  return present != nullptr && present->present;
}

}  // namespace

ScreenChanges::ScreenChanges(Display* display, Window root) : display_(display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  if (!Present(connection, &xcb_damage_id) || !Present(connection, &xcb_xfixes_id)) return;
  xcb_damage_query_version_reply_t* damage = xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, 1, 1), nullptr);
  // Regions came with the second version of XFIXES.
  xcb_xfixes_query_version_reply_t* fixes = xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, 2, 0), nullptr);
  if (damage != nullptr && fixes != nullptr && fixes->major_version >= 2) {
    damage_ = xcb_generate_id(connection);
    xcb_damage_create(connection, damage_, xcb_window_t(root), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    region_ = xcb_generate_id(connection);
    xcb_xfixes_create_region(connection, region_, 0, nullptr);
  }
  std::free(damage);
  std::free(fixes);
}

ScreenChanges::~ScreenChanges() {
  if (damage_ == 0) return;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  xcb_damage_destroy(connection, damage_);
  xcb_xfixes_destroy_region(connection, region_);
  xcb_flush(connection);
}

ScreenBands ScreenChanges::Take(size_t rows) {
  ScreenBands changed;
  if (damage_ == 0) return changed.set();
  xcb_connection_t* connection = XGetXCBConnection(display_);
  if (allChanged_) {
    // Forgets what the server has noted so far, which the whole read covers.
    xcb_damage_subtract(connection, damage_, XCB_NONE, XCB_NONE);
    allChanged_ = false;
    return changed.set();
  }
  // Moves the noted changes into region_ and empties the server's record in one request, so later
  // drawing counts for the next Take. The pixels must therefore be read after this call.
  xcb_damage_subtract(connection, damage_, XCB_NONE, region_);
  xcb_xfixes_fetch_region_reply_t* region = xcb_xfixes_fetch_region_reply(
      connection, xcb_xfixes_fetch_region(connection, region_), nullptr);
  // The record may already be emptied, so only a whole read is sure to miss nothing.
  if (region == nullptr) return changed.set();
  const xcb_rectangle_t* rectangles = xcb_xfixes_fetch_region_rectangles(region);
  for (int i = 0; i < xcb_xfixes_fetch_region_rectangles_length(region); ++i) {
    const xcb_rectangle_t& rectangle = rectangles[i];
    if (rectangle.height == 0) continue;
    const size_t top = size_t(std::max<int>(rectangle.y, 0));
    // At least 1, so that bottom - 1 cannot wrap. With 68 rows a band, y 60 and height 20 give
    // rows 60 to 79, bands 0 and 1.
    const size_t bottom = size_t(std::max<int>(rectangle.y + rectangle.height, 1));
    for (size_t band = top / rows; band <= (bottom - 1) / rows && band < kScreenBands; ++band) {
      changed.set(band);
    }
  }
  std::free(region);
  // Each change was announced by an event too, which nothing waits for.
  while (XPending(display_) > 0) {
    // Drops whatever event is queued on this connection, not just damage notices.
    XEvent event;
    XNextEvent(display_, &event);
  }
  return changed;
}

}  // namespace sdl
