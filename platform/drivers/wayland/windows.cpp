// Windows over Wayland: a handle is a number of ours, since a client sees
// no other client's windows. A shown top-level window gets a surface: the
// full-screen one a layer surface on the overlay layer where the compositor
// offers one, else a full-screen xdg_toplevel; any other an ordinary
// xdg_toplevel. Child windows keep their pixels but are not shown; only a
// preview makes them, and a preview always runs on X11.
#include <strings.h>

#include <algorithm>

#include "wayland_driver.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// How long a show waits for the compositor's size before going on; the
// surface then appears whenever the size comes.
const long long ConfigureWaitNs = 2000000000LL;

const char *const SurfaceScope = "vorlantis";

// A configure's size, once final: a full-screen surface of size zero along
// an axis is the compositor leaving it to us, so it takes the output's, and
// an ordinary window takes its own.
void TakeConfiguredSize(Window &window, int width, int height) {
  Presence &presence = *window.presence;
  const Output *output = PrimaryOutput();
  const int scale = output != nullptr ? output->scale : 1;
  presence.scale = scale;
  if (width <= 0 || height <= 0) {
    if (presence.fullScreen && output != nullptr && output->width > 0) {
      width = output->width / scale;
      height = output->height / scale;
    } else {
      width = std::max(1, (window.width + scale - 1) / scale);
      height = std::max(1, (window.height + scale - 1) / scale);
    }
  }
  presence.askedWidth = width;
  presence.askedHeight = height;
  presence.configured = true;
  wl_surface_set_buffer_scale(presence.surface, scale);
  ResizeBuffer(window, width * scale, height * scale);
}

void LayerConfigure(void *data, zwlr_layer_surface_v1 *layer,
                    std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
  Window &window = *static_cast<Window *>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  TakeConfiguredSize(window, static_cast<int>(width), static_cast<int>(height));
  CommitFrames();
}

void QueueClose(const Window &window) {
  MSG msg = {};
  msg.hwnd = reinterpret_cast<HWND>(window.id);
  msg.message = WM_CLOSE;
  core::QueueInput(msg);
}

// The compositor took the surface away (its output went, say): the run is
// over, as when the user closes a window.
void LayerClosed(void *data, zwlr_layer_surface_v1 *) {
  QueueClose(*static_cast<Window *>(data));
}

const zwlr_layer_surface_v1_listener LayerListener = {LayerConfigure,
                                                      LayerClosed};

// The size comes in the toplevel's configure and counts once the surface's
// configure closes the sequence.
void ToplevelConfigure(void *data, xdg_toplevel *, std::int32_t width,
                       std::int32_t height, wl_array *states) {
  NoteToplevelStates(*static_cast<Window *>(data), states);
  Presence &presence = *static_cast<Window *>(data)->presence;
  presence.askedWidth = width;
  presence.askedHeight = height;
}

void ToplevelClose(void *data, xdg_toplevel *) {
  QueueClose(*static_cast<Window *>(data));
}

xdg_toplevel_listener MakeToplevelListener() {
  xdg_toplevel_listener listener = {};
  listener.configure = ToplevelConfigure;
  listener.close = ToplevelClose;
  return listener;
}

const xdg_toplevel_listener ToplevelListener = MakeToplevelListener();

void SurfaceConfigure(void *data, xdg_surface *surface, std::uint32_t serial) {
  Window &window = *static_cast<Window *>(data);
  xdg_surface_ack_configure(surface, serial);
  TakeConfiguredSize(window, window.presence->askedWidth,
                     window.presence->askedHeight);
  CommitFrames();
}

const xdg_surface_listener SurfaceListener = {SurfaceConfigure};

void MakeLayerSurface(Window &window) {
  Presence &presence = *window.presence;
  const Output *output = PrimaryOutput();
  presence.layer = zwlr_layer_shell_v1_get_layer_surface(
      State.layerShell, presence.surface,
      output != nullptr ? output->output : nullptr,
      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, SurfaceScope);
  zwlr_layer_surface_v1_add_listener(presence.layer, &LayerListener, &window);
  zwlr_layer_surface_v1_set_anchor(presence.layer,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(presence.layer, 0, 0);
  // Panels' zones are covered too, and every key comes to us.
  zwlr_layer_surface_v1_set_exclusive_zone(presence.layer, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      presence.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void MakeToplevel(Window &window) {
  Presence &presence = *window.presence;
  presence.xdgSurface =
      xdg_wm_base_get_xdg_surface(State.wmBase, presence.surface);
  xdg_surface_add_listener(presence.xdgSurface, &SurfaceListener, &window);
  presence.toplevel = xdg_surface_get_toplevel(presence.xdgSurface);
  xdg_toplevel_add_listener(presence.toplevel, &ToplevelListener, &window);
  xdg_toplevel_set_title(presence.toplevel, window.title.c_str());
  xdg_toplevel_set_app_id(presence.toplevel, "vorlantis");
  if (presence.fullScreen) {
    const Output *output = PrimaryOutput();
    xdg_toplevel_set_fullscreen(presence.toplevel,
                                output != nullptr ? output->output : nullptr);
  }
}

// ---- Covers over the other outputs ----

void ShowCover(Cover &cover, int width, int height) {
  const Output *output = FindOutputByName(cover.output);
  const int scale = output != nullptr ? output->scale : 1;
  if (width <= 0 || height <= 0) {
    if (output == nullptr || output->width <= 0) {
      return;
    }
    width = output->width / scale;
    height = output->height / scale;
  }
  if (cover.buffer.width != width * scale ||
      cover.buffer.height != height * scale) {
    FreeBuffer(cover.buffer);
    if (!MakeBuffer(cover.buffer, width * scale, height * scale)) {
      return;
    }
  }
  wl_surface_set_buffer_scale(cover.surface, scale);
  wl_surface_attach(cover.surface, cover.buffer.buffer, 0, 0);
  wl_surface_damage(cover.surface, 0, 0, width, height);
  wl_surface_commit(cover.surface);
}

void CoverLayerConfigure(void *data, zwlr_layer_surface_v1 *layer,
                         std::uint32_t serial, std::uint32_t width,
                         std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  ShowCover(*static_cast<Cover *>(data), static_cast<int>(width),
            static_cast<int>(height));
}

// Its output is gone; the window's own surface is what a run ends with.
void CoverLayerClosed(void *, zwlr_layer_surface_v1 *) {}

const zwlr_layer_surface_v1_listener CoverLayerListener = {CoverLayerConfigure,
                                                           CoverLayerClosed};

void CoverToplevelConfigure(void *data, xdg_toplevel *, std::int32_t width,
                            std::int32_t height, wl_array *) {
  Cover &cover = *static_cast<Cover *>(data);
  cover.askedWidth = width;
  cover.askedHeight = height;
}

// Closing any of the run's surfaces closes the run.
void CoverToplevelClose(void *data, xdg_toplevel *) {
  const Window *window = FindWindowRecord(static_cast<Cover *>(data)->window);
  if (window != nullptr) {
    QueueClose(*window);
  }
}

xdg_toplevel_listener MakeCoverToplevelListener() {
  xdg_toplevel_listener listener = {};
  listener.configure = CoverToplevelConfigure;
  listener.close = CoverToplevelClose;
  return listener;
}

const xdg_toplevel_listener CoverToplevelListener = MakeCoverToplevelListener();

void CoverSurfaceConfigure(void *data, xdg_surface *surface,
                           std::uint32_t serial) {
  Cover &cover = *static_cast<Cover *>(data);
  xdg_surface_ack_configure(surface, serial);
  ShowCover(cover, cover.askedWidth, cover.askedHeight);
}

const xdg_surface_listener CoverSurfaceListener = {CoverSurfaceConfigure};

// Takes no keyboard of its own: the window's surface has it.
void MakeCover(Window &window, const Output &output) {
  auto cover = std::make_unique<Cover>();
  cover->window = window.id;
  cover->output = output.name;
  cover->surface = wl_compositor_create_surface(State.compositor);
  wl_surface_set_user_data(cover->surface, &window);
  if (State.layerShell != nullptr) {
    cover->layer = zwlr_layer_shell_v1_get_layer_surface(
        State.layerShell, cover->surface, output.output,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, SurfaceScope);
    zwlr_layer_surface_v1_add_listener(cover->layer, &CoverLayerListener,
                                       cover.get());
    zwlr_layer_surface_v1_set_anchor(cover->layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(cover->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(cover->layer, -1);
  } else {
    cover->xdgSurface =
        xdg_wm_base_get_xdg_surface(State.wmBase, cover->surface);
    xdg_surface_add_listener(cover->xdgSurface, &CoverSurfaceListener,
                             cover.get());
    cover->toplevel = xdg_surface_get_toplevel(cover->xdgSurface);
    xdg_toplevel_add_listener(cover->toplevel, &CoverToplevelListener,
                              cover.get());
    xdg_toplevel_set_title(cover->toplevel, window.title.c_str());
    xdg_toplevel_set_app_id(cover->toplevel, "vorlantis");
    xdg_toplevel_set_fullscreen(cover->toplevel, output.output);
  }
  wl_surface_commit(cover->surface);
  window.presence->covers.push_back(std::move(cover));
}

void ForgetFocus(wl_surface *surface) {
  if (State.keyboardFocus == surface) {
    State.keyboardFocus = nullptr;
  }
  if (State.pointerFocus == surface) {
    State.pointerFocus = nullptr;
  }
}

void DropCover(Cover &cover) {
  ForgetFocus(cover.surface);
  if (cover.layer != nullptr) {
    zwlr_layer_surface_v1_destroy(cover.layer);
  }
  if (cover.toplevel != nullptr) {
    xdg_toplevel_destroy(cover.toplevel);
  }
  if (cover.xdgSurface != nullptr) {
    xdg_surface_destroy(cover.xdgSurface);
  }
  wl_surface_destroy(cover.surface);
  FreeBuffer(cover.buffer);
}

// ---- The window's own surface ----

// The first commit has no buffer: it asks for the configure. A full-screen
// window covers every other output too.
bool Present(Window &window, bool fullScreen) {
  if (State.compositor == nullptr ||
      (State.layerShell == nullptr && State.wmBase == nullptr) ||
      (!fullScreen && State.wmBase == nullptr)) {
    return false;
  }
  window.presence = std::make_unique<Presence>();
  Presence &presence = *window.presence;
  presence.fullScreen = fullScreen;
  presence.surface = wl_compositor_create_surface(State.compositor);
  wl_surface_set_user_data(presence.surface, &window);
  if (fullScreen && State.layerShell != nullptr) {
    MakeLayerSurface(window);
  } else {
    MakeToplevel(window);
  }
  if (fullScreen) {
    WatchFocus(window);
  }
  wl_surface_commit(presence.surface);
  const Output *primary = PrimaryOutput();
  for (const Output &output : State.outputs) {
    if (fullScreen && &output != primary) {
      MakeCover(window, output);
    }
  }
  // Plotting waits for the final size: until then no buffer is committed,
  // and the pointer enters as soon as the surface is mapped.
  const long long deadline = MonotonicNs() + ConfigureWaitNs;
  while (!presence.mapped) {
    const long long left = deadline - MonotonicNs();
    if (left <= 0) {
      break;
    }
    Wait(left);
  }
  return true;
}

void Withdraw(Window &window) {
  if (window.presence == nullptr) {
    return;
  }
  Presence &presence = *window.presence;
  for (const std::unique_ptr<Cover> &cover : presence.covers) {
    DropCover(*cover);
  }
  StopWatchingFocus(window);
  ForgetFocus(presence.surface);
  if (presence.frame != nullptr) {
    wl_callback_destroy(presence.frame);
  }
  if (presence.layer != nullptr) {
    zwlr_layer_surface_v1_destroy(presence.layer);
  }
  if (presence.toplevel != nullptr) {
    xdg_toplevel_destroy(presence.toplevel);
  }
  if (presence.xdgSurface != nullptr) {
    xdg_surface_destroy(presence.xdgSurface);
  }
  wl_surface_destroy(presence.surface);
  window.presence.reset();
  wl_display_flush(State.display);
}

bool IsBelow(const Window &window, core::NativeWindow ancestor) {
  for (const Window *at = &window; at != nullptr;
       at = FindWindowRecord(at->parent)) {
    if (at->parent == ancestor) {
      return true;
    }
  }
  return false;
}

bool Matches(const Window &window, const char *className, const char *title) {
  return window.parent == 0 &&
         (className == nullptr ||
          strcasecmp(window.className.c_str(), className) == 0) &&
         (title == nullptr || strcasecmp(window.title.c_str(), title) == 0);
}

} // namespace

Window *FindWindowRecord(core::NativeWindow id) {
  for (const std::unique_ptr<Window> &window : State.windows) {
    if (window->id == id) {
      return window.get();
    }
  }
  return nullptr;
}

Window *WindowOfSurface(wl_surface *surface) {
  if (surface == nullptr || IsBoxSurface(surface)) {
    return nullptr;
  }
  return static_cast<Window *>(wl_surface_get_user_data(surface));
}

bool SurfacePlace(wl_surface *surface, int *scale, int *offsetX, int *offsetY) {
  *scale = 1;
  *offsetX = 0;
  *offsetY = 0;
  const Window *window = WindowOfSurface(surface);
  if (window == nullptr || window->presence == nullptr) {
    return false;
  }
  const Presence &presence = *window->presence;
  if (surface == presence.surface) {
    *scale = presence.scale;
    return true;
  }
  const Output *primary = PrimaryOutput();
  for (const std::unique_ptr<Cover> &cover : presence.covers) {
    const Output *output = FindOutputByName(cover->output);
    if (cover->surface == surface && output != nullptr && primary != nullptr) {
      *scale = output->scale;
      *offsetX = (output->x - primary->x) * output->scale;
      *offsetY = (output->y - primary->y) * output->scale;
    }
  }
  return false;
}

core::NativeWindow CreateWindow(const core::WindowSpec &spec) {
  if (State.display == nullptr ||
      (spec.parent != 0 && FindWindowRecord(spec.parent) == nullptr)) {
    return 0;
  }
  auto window = std::make_unique<Window>();
  window->id = State.nextId++;
  window->parent = spec.parent;
  window->className = spec.className;
  window->title = spec.title;
  window->width = std::max(1, spec.width);
  window->height = std::max(1, spec.height);
  window->canvas = std::make_shared<Canvas>();
  if (!MakeBuffer(window->buffer, window->width, window->height)) {
    return 0;
  }
  FitCanvas(*window);
  State.windows.push_back(std::move(window));
  return State.windows.back()->id;
}

void DestroyWindow(core::NativeWindow id) {
  std::vector<core::NativeWindow> family = {id};
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (const std::unique_ptr<Window> &window : State.windows) {
      if (window->parent == family[i]) {
        family.push_back(window->id);
      }
    }
  }
  for (const core::NativeWindow member : family) {
    auto it = std::find_if(
        State.windows.begin(), State.windows.end(),
        [member](const std::unique_ptr<Window> &w) { return w->id == member; });
    if (it == State.windows.end()) {
      continue;
    }
    Withdraw(**it);
    *(*it)->canvas = Canvas();
    FreeBuffer((*it)->buffer);
    State.windows.erase(it);
  }
}

bool WindowExists(core::NativeWindow id) {
  return id == DesktopId || FindWindowRecord(id) != nullptr;
}

bool ShowWindow(core::NativeWindow id, bool show, bool takeInput) {
  Window *window = FindWindowRecord(id);
  if (window == nullptr) {
    return id == DesktopId;
  }
  const bool wasShown = window->presence != nullptr;
  if (!show) {
    Withdraw(*window);
  } else if (!wasShown && window->parent == 0) {
    Present(*window, takeInput);
  }
  return wasShown;
}

core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent) {
  Window *window = FindWindowRecord(child);
  if (window == nullptr || (parent != 0 && parent != DesktopId &&
                            FindWindowRecord(parent) == nullptr)) {
    return 0;
  }
  const core::NativeWindow newParent = parent == DesktopId ? 0 : parent;
  if (newParent == child ||
      (newParent != 0 && IsBelow(*FindWindowRecord(newParent), child))) {
    return 0;
  }
  const core::NativeWindow previous =
      window->parent == 0 ? DesktopId : window->parent;
  if (newParent != 0) {
    Withdraw(*window);
  }
  window->parent = newParent;
  return previous;
}

// Only our own windows can be seen; another instance is found through the
// session's guard.
core::NativeWindow FindWindow(const char *className, const char *title) {
  for (const std::unique_ptr<Window> &window : State.windows) {
    if (Matches(*window, className, title)) {
      return window->id;
    }
  }
  return 0;
}

bool ClientSize(core::NativeWindow id, int *width, int *height) {
  if (id == DesktopId) {
    ScreenSize(width, height);
    return true;
  }
  const Window *window = FindWindowRecord(id);
  if (window == nullptr) {
    return false;
  }
  *width = window->width;
  *height = window->height;
  return true;
}

} // namespace wayland
