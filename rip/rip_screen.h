#pragma once

namespace plexbar {

// RIPscrip's screen, the EGA's 640 by 350 pixels: what the RIP menus are
// laid out for and what a RIP terminal shows of them.
constexpr int kRipScreenWidth = 640;
constexpr int kRipScreenHeight = 350;

}  // namespace plexbar
