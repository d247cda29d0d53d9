#pragma once
#include <bit>
#include <cstdint>
#include <string>

namespace plexbar {

// The letters an option's keys are known by: bit 0 is "1", bit 7 "8", bit 8
// "A", bit 31 "X".
inline constexpr char kKeyLetters[] = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";

// The letters of the set bits, lowest first.
inline std::string keyLetters(uint32_t keys) {
  std::string letters;
  for (uint32_t left = keys; left != 0; left &= left - 1)
    letters += kKeyLetters[std::countr_zero(left)];
  return letters;
}

}  // namespace plexbar
