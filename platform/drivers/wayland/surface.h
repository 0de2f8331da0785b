// A surface and the role that shows it, made and cleared in one place for
// every surface of ours: the full-screen run's, the covers over the other
// outputs, ordinary windows and the message box. Only the Wayland driver's
// sources include it.
#pragma once

#include <wayland-client.h>

struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace wayland {

enum class RoleKind {
  Layer,    // a layer surface on the overlay layer, anchored to every edge
  Toplevel, // an xdg_toplevel, full screen or an ordinary window
};

// What the owner of a role hears from the compositor.
struct RoleEvents {
  // A configure was acked: the size it asks for, in surface units; 0 along
  // an axis leaves that side to us.
  void (*configured)(void *owner, int width, int height);
  // The compositor or the user closed the surface.
  void (*closed)(void *owner);
};

// What a role is made with.
struct RoleSpec {
  RoleKind kind = RoleKind::Toplevel;
  const char *title = "";      // a toplevel's title
  wl_output *output = nullptr; // the output covered; null: the compositor's
  bool fullScreen = false;     // a toplevel asks to cover its output
  bool takesKeyboard = false;  // a layer surface takes every key
};

// A surface and its role's objects: `layer` for a layer surface,
// `xdgSurface` and `toplevel` for a toplevel, the others null. It must not
// move once made: the listeners hold its address.
struct SurfaceRole {
  RoleKind kind = RoleKind::Toplevel;
  wl_surface *surface = nullptr;
  zwlr_layer_surface_v1 *layer = nullptr;
  xdg_surface *xdgSurface = nullptr;
  xdg_toplevel *toplevel = nullptr;
  int askedWidth = 0; // a toplevel's last configure, till its surface's
  int askedHeight = 0;
  const RoleEvents *events = nullptr;
  void *owner = nullptr; // handed to `events`
};

// Makes the surface and its role, unmapped and uncommitted; the owner
// commits once it has set what else the surface needs. `surfaceData`
// becomes the surface's user data (the window it stands for, or null).
void MakeRole(SurfaceRole &role, const RoleSpec &spec, const RoleEvents &events,
              void *owner, void *surfaceData);
// Destroys the role and the surface, and forgets any focus on it; a role
// never made is left as it is.
void ClearRole(SurfaceRole &role);

} // namespace wayland
