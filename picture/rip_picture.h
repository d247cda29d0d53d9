#pragma once
#include <string>

#include "picture/rip_scene.h"

namespace plexbar {

// The RIP screen drawn by the cairo graphics library, 640 by 350 pixels in
// the EGA palette, without smoothing so that each pixel shows one colour as
// on the terminal: as PNG bytes, or as an SVG picture of the same pixels.
// False, with the cause in `err`, when cairo fails. `rowsDrawn`, when given,
// is set to the pixel rows down to the last one that is not all black.
bool ripPng(const RipScene& scene, std::string* png, std::string* err, int* rowsDrawn = nullptr);
bool ripSvg(const RipScene& scene, std::string* svg, std::string* err);

}  // namespace plexbar
