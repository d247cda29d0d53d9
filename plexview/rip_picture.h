#pragma once
#include <string>

#include "plexview/rip_scene.h"

namespace plexbar {

// The RIP screen drawn by the cairo graphics library, 640 by 350 pixels in
// the EGA palette, without smoothing so that each pixel shows one colour as
// on the terminal: as PNG bytes, or as an SVG picture of the same shapes.
std::string ripPng(const RipScene& scene);
std::string ripSvg(const RipScene& scene);

}  // namespace plexbar
