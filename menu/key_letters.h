#pragma once

namespace plexbar {

// The letters an option's keys are known by: bit 0 is "1", bit 7 "8", bit 8
// "A", bit 31 "X".
inline constexpr char kKeyLetters[] = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";

}  // namespace plexbar
