/*
 * Checks that a key mask gives its letters from the lowest bit up, from no bits set to all 32.
 */
#include "menu/key_letters.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(KeyLetters, InBitOrder) {
  struct Case {
    uint32_t keys;
    std::string letters;
  } cases[] = {
      {0, ""},
      {(1u << 0) | (1u << 8) | (1u << 31), "1AX"},
      {1u << 7, "8"},
      {0xFFFFFFFFu, "12345678ABCDEFGHIJKLMNOPQRSTUVWX"},
  };
  for (const Case& c : cases) EXPECT_EQ(keyLetters(c.keys), c.letters) << std::hex << c.keys;
}

}  // namespace plexbar
