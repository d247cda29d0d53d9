#include "platform/upper_case.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(UpperCase, PlainChangesOnlyAsciiLetters) {
  EXPECT_EQ(plainUpper("\x61\x7A\x7B\x40\x81"), "\x41\x5A\x7B\x40\x81");
  EXPECT_EQ(plainUpper("main.mnu"), "MAIN.MNU");
  EXPECT_EQ(plainUpper(""), "");
}

TEST(UpperCase, CodePageMapsItsLettersAndSharpS) {
  EXPECT_EQ(codePageUpper("\x81\x94\xE1\x61"), "\x9A\x99\x53\x41");
  EXPECT_EQ(codePageUpper("\x82\x84\x86\x87\x91\xA4"), "\x90\x8E\x8F\x80\x92\xA5");
  // Accented letters without an upper-case form in the code page stay.
  EXPECT_EQ(codePageUpper("\x83\x85\x88\x93\xA0"), "\x83\x85\x88\x93\xA0");
  EXPECT_EQ(codePageUpper(""), "");
}

}  // namespace plexbar
