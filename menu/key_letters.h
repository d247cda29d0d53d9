#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// The letters an option's keys are known by: bit 0 is "1", bit 7 "8", bit 8
// "A", bit 31 "X".
inline constexpr char kKeyLetters[] = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";

// The letters of the set bits, lowest first.
inline std::string keyLetters(uint32_t keys) {
  std::string letters;
  for (int bit = 0; bit < 32; ++bit)
    if (keys & (1u << bit)) letters += kKeyLetters[bit];
  return letters;
}

}  // namespace plexbar
