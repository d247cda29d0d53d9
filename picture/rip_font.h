#pragma once
#include <cstdint>

namespace plexbar {

// The PC's 8x8 character set, used for the labels of the RIP pictures.
extern const uint8_t kFont8x8[256][8];

}  // namespace plexbar
