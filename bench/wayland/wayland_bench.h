// What the Wayland benchmark's files share: the screen it runs on.
#pragma once

namespace bench {

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

} // namespace bench
