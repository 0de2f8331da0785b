// A top-level window on the compositor while it is shown: its surface in
// the role that fits (a layer surface on the overlay layer for the
// full-screen run where the compositor offers one, else a full-screen
// xdg_toplevel; an ordinary xdg_toplevel for any other), and for a
// full-screen run a black cover over every other output.
#include <algorithm>

#include "wayland_driver.h"

namespace wayland {

namespace {

// How long a show waits for the compositor's size before going on; the
// surface then appears whenever the size comes.
const long long ConfigureWaitNs = 2000000000LL;

void QueueClose(const Window &window) {
  MSG msg = {};
  msg.hwnd = reinterpret_cast<HWND>(window.id);
  msg.message = WM_CLOSE;
  core::QueueInput(msg);
}

// ---- The window's own surface ----

// A configure's size, once final: a full-screen surface of size zero along
// an axis is the compositor leaving it to us, so it takes the output's, and
// an ordinary window takes its own.
void WindowConfigured(void *owner, int width, int height) {
  Window &window = *static_cast<Window *>(owner);
  ShownWindow &shown = *window.shown;
  const Output *output = PrimaryOutput();
  const int scale = output != nullptr ? output->scale : 1;
  shown.scale = scale;
  if (width <= 0 || height <= 0) {
    if (shown.fullScreen && output != nullptr && output->width > 0) {
      width = output->width / scale;
      height = output->height / scale;
    } else {
      width = std::max(1, (window.width + scale - 1) / scale);
      height = std::max(1, (window.height + scale - 1) / scale);
    }
  }
  shown.configured = true;
  wl_surface_set_buffer_scale(shown.role.surface, scale);
  FitPicture(window, width * scale, height * scale);
  CommitFrames();
}

// The compositor took the surface away (its output went, say) or the user
// closed it: the run is over.
void WindowClosed(void *owner) { QueueClose(*static_cast<Window *>(owner)); }

const RoleEvents WindowEvents = {
    .configured = WindowConfigured,
    .closed = WindowClosed,
};

// ---- Covers over the other outputs ----

void CoverConfigured(void *owner, int width, int height) {
  OutputCover &cover = *static_cast<OutputCover *>(owner);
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
  wl_surface *surface = cover.role.surface;
  wl_surface_set_buffer_scale(surface, scale);
  wl_surface_attach(surface, cover.buffer.buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, width, height);
  wl_surface_commit(surface);
}

// A cover's layer surface closes when its output goes; the window's own
// surface is what a run ends with. Closing a cover's toplevel closes the
// run, as closing any of the run's surfaces does.
void CoverClosed(void *owner) {
  const OutputCover &cover = *static_cast<OutputCover *>(owner);
  const Window *window = FindWindowRecord(cover.window);
  if (cover.role.kind == RoleKind::Toplevel && window != nullptr) {
    QueueClose(*window);
  }
}

const RoleEvents CoverEvents = {
    .configured = CoverConfigured,
    .closed = CoverClosed,
};

RoleKind FullScreenKind() {
  return State.layerShell != nullptr ? RoleKind::Layer : RoleKind::Toplevel;
}

// Takes no keyboard of its own: the window's surface has it.
void MakeCover(Window &window, const Output &output) {
  auto cover = std::make_unique<OutputCover>();
  cover->window = window.id;
  cover->output = output.name;
  RoleSpec spec;
  spec.kind = FullScreenKind();
  spec.title = window.title.c_str();
  spec.output = output.output;
  spec.fullScreen = true;
  MakeRole(cover->role, spec, CoverEvents, cover.get(), &window);
  wl_surface_commit(cover->role.surface);
  window.shown->covers.push_back(std::move(cover));
}

void DropCover(OutputCover &cover) {
  ClearRole(cover.role);
  FreeBuffer(cover.buffer);
}

// Plotting waits for the final size: until then no buffer is committed,
// and the pointer enters as soon as the surface is mapped.
void AwaitFirstFrame(const ShownWindow &shown) {
  const long long deadline = MonotonicNs() + ConfigureWaitNs;
  while (!shown.mapped) {
    const long long left = deadline - MonotonicNs();
    if (left <= 0) {
      break;
    }
    Wait(left);
  }
}

} // namespace

// The first commit has no buffer: it asks for the configure. A full-screen
// window covers every other output too.
bool Present(Window &window, bool fullScreen) {
  if (State.compositor == nullptr ||
      (State.layerShell == nullptr && State.wmBase == nullptr) ||
      (!fullScreen && State.wmBase == nullptr)) {
    return false;
  }
  window.shown = std::make_unique<ShownWindow>();
  ShownWindow &shown = *window.shown;
  shown.fullScreen = fullScreen;
  const Output *primary = PrimaryOutput();
  RoleSpec spec;
  spec.kind = fullScreen ? FullScreenKind() : RoleKind::Toplevel;
  spec.title = window.title.c_str();
  spec.output = primary != nullptr ? primary->output : nullptr;
  spec.fullScreen = fullScreen;
  spec.takesKeyboard = fullScreen;
  MakeRole(shown.role, spec, WindowEvents, &window, &window);
  if (fullScreen) {
    WatchFocus(window);
  }
  wl_surface_commit(shown.role.surface);
  for (const Output &output : State.outputs) {
    if (fullScreen && &output != primary) {
      MakeCover(window, output);
    }
  }
  AwaitFirstFrame(shown);
  return true;
}

void Withdraw(Window &window) {
  if (window.shown == nullptr) {
    return;
  }
  ShownWindow &shown = *window.shown;
  for (const std::unique_ptr<OutputCover> &cover : shown.covers) {
    DropCover(*cover);
  }
  if (shown.frame != nullptr) {
    wl_callback_destroy(shown.frame);
  }
  StopWatchingFocus(window);
  ClearRole(shown.role);
  // Buffers attached to a surface now gone may never be released; the next
  // show makes its own.
  FreePool(window.frames);
  window.shown.reset();
  wl_display_flush(State.display);
}

Window *WindowOfSurface(wl_surface *surface) {
  if (surface == nullptr || IsMessageBoxSurface(surface)) {
    return nullptr;
  }
  return static_cast<Window *>(wl_surface_get_user_data(surface));
}

bool SurfacePlace(wl_surface *surface, int *scale, int *offsetX, int *offsetY) {
  *scale = 1;
  *offsetX = 0;
  *offsetY = 0;
  const Window *window = WindowOfSurface(surface);
  if (window == nullptr || window->shown == nullptr) {
    return false;
  }
  const ShownWindow &shown = *window->shown;
  if (surface == shown.role.surface) {
    *scale = shown.scale;
    return true;
  }
  const Output *primary = PrimaryOutput();
  for (const std::unique_ptr<OutputCover> &cover : shown.covers) {
    const Output *output = FindOutputByName(cover->output);
    if (cover->role.surface == surface && output != nullptr &&
        primary != nullptr) {
      *scale = output->scale;
      *offsetX = (output->x - primary->x) * output->scale;
      *offsetY = (output->y - primary->y) * output->scale;
    }
  }
  return false;
}

} // namespace wayland
