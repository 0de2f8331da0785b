// Surfaces and their roles: the layer shell's or xdg-shell's, with one set
// of listeners for every surface of ours.
#include "surface.h"

#include "wayland_driver.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The namespace a layer surface announces to the compositor.
const char *const SurfaceScope = "vorlantis";

// Both kinds of role end up here, so an owner gets a final size without knowing which shell it
// came from.
void Configured(SurfaceRole &role, int width, int height) {
  role.events->configured(role.owner, width, height);
}

void LayerConfigure(void *data, zwlr_layer_surface_v1 *layer,
                    std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
  // Acknowledged before the owner is told, because the owner may commit a frame at once and that
  // commit has to come after the acknowledgement.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  Configured(*static_cast<SurfaceRole *>(data), static_cast<int>(width),
             static_cast<int>(height));
}

void LayerClosed(void *data, zwlr_layer_surface_v1 *) {
  SurfaceRole &role = *static_cast<SurfaceRole *>(data);
  // Only the owner is told; the role's objects live on until ClearRole.
  role.events->closed(role.owner);
}

const zwlr_layer_surface_v1_listener LayerListener = {
    .configure = LayerConfigure,
    .closed = LayerClosed,
};

// The size comes in the toplevel's configure and counts once the surface's
// configure closes the sequence.
void ToplevelConfigure(void *data, xdg_toplevel *, std::int32_t width,
                       std::int32_t height, wl_array *states) {
  SurfaceRole &role = *static_cast<SurfaceRole *>(data);
  NoteToplevelStates(role.surface, states);
  // Only noted here, and kept for SurfaceConfigure. A size of 0 means the choice is left to us,
  // which the owner's handler has to deal with.
  role.askedWidth = width;
  role.askedHeight = height;
}

void ToplevelClose(void *data, xdg_toplevel *) {
  SurfaceRole &role = *static_cast<SurfaceRole *>(data);
  role.events->closed(role.owner);
}

// Bounds and capabilities come from version 4 and 5; xdg_wm_base is bound
// at 1.
const xdg_toplevel_listener ToplevelListener = {
    .configure = ToplevelConfigure,
    .close = ToplevelClose,
    .configure_bounds = nullptr,
    .wm_capabilities = nullptr,
};

void SurfaceConfigure(void *data, xdg_surface *surface, std::uint32_t serial) {
  SurfaceRole &role = *static_cast<SurfaceRole *>(data);
  xdg_surface_ack_configure(surface, serial);
  Configured(role, role.askedWidth, role.askedHeight);
}

const xdg_surface_listener SurfaceListener = {.configure = SurfaceConfigure};

// Anchored to every edge with no size of its own, it takes the output's;
// a zone of -1 covers panels too.
void MakeLayer(SurfaceRole &role, const RoleSpec &spec) {
  role.layer = zwlr_layer_shell_v1_get_layer_surface(
      State.layerShell, role.surface, spec.output,
      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, SurfaceScope);
  // The listeners keep the role's address, so the role must stay in place until it is cleared.
  zwlr_layer_surface_v1_add_listener(role.layer, &LayerListener, &role);
  zwlr_layer_surface_v1_set_anchor(role.layer,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // The protocol accepts a size of 0 only along an axis anchored at both edges, so this relies on
  // the anchors set above.
  zwlr_layer_surface_v1_set_size(role.layer, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(role.layer, -1);
  // Exclusive interactivity sends the keyboard to this surface; a surface that does not ask keeps
  // the default of none.
  if (spec.takesKeyboard) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        role.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  }
}

void MakeToplevel(SurfaceRole &role, const RoleSpec &spec) {
  role.xdgSurface = xdg_wm_base_get_xdg_surface(State.wmBase, role.surface);
  xdg_surface_add_listener(role.xdgSurface, &SurfaceListener, &role);
  role.toplevel = xdg_surface_get_toplevel(role.xdgSurface);
  xdg_toplevel_add_listener(role.toplevel, &ToplevelListener, &role);
  xdg_toplevel_set_title(role.toplevel, spec.title);
  xdg_toplevel_set_app_id(role.toplevel, "vorlantis");
  if (spec.fullScreen) {
    // A null output leaves the choice of output to the compositor.
    xdg_toplevel_set_fullscreen(role.toplevel, spec.output);
  }
}

// Without this State would keep pointers to a destroyed surface, and later input would be matched
// against them.
void ForgetFocus(wl_surface *surface) {
  if (State.keyboardFocus == surface) {
    State.keyboardFocus = nullptr;
  }
  if (State.pointerFocus == surface) {
    State.pointerFocus = nullptr;
  }
}

} // namespace

// Overwrites the role without destroying what it held, so a used one must be cleared first. The
// events and the owner must outlive the role. Nothing is committed here: the caller adds its own
// settings and then commits, which asks for the first configure.
void MakeRole(SurfaceRole &role, const RoleSpec &spec, const RoleEvents &events,
              void *owner, void *surfaceData) {
  role = SurfaceRole();
  role.kind = spec.kind;
  role.events = &events;
  role.owner = owner;
  role.surface = wl_compositor_create_surface(State.compositor);
  // Separate from the owner: a cover's handlers get the cover, while its surface leads to the
  // window, so WindowOfSurface finds the window from either.
  wl_surface_set_user_data(role.surface, surfaceData);
  if (spec.kind == RoleKind::Layer) {
    MakeLayer(role, spec);
  } else {
    MakeToplevel(role, spec);
  }
}

// Does nothing on a role that was never made or is already cleared. The role objects must go
// before the surface, and the toplevel before its xdg_surface; the other order is a protocol
// error, which ends the connection.
void ClearRole(SurfaceRole &role) {
  if (role.surface == nullptr) {
    return;
  }
  ForgetFocus(role.surface);
  if (role.layer != nullptr) {
    zwlr_layer_surface_v1_destroy(role.layer);
  }
  if (role.toplevel != nullptr) {
    xdg_toplevel_destroy(role.toplevel);
  }
  if (role.xdgSurface != nullptr) {
    xdg_surface_destroy(role.xdgSurface);
  }
  wl_surface_destroy(role.surface);
  role = SurfaceRole();
}

} // namespace wayland
