#include "studio/base64.h"

#include <gtest/gtest.h>

namespace plexbar {

// RFC 4648's own examples, and bytes above 127 (CP437 cells, PNG data).
TEST(Base64, EncodesAsTheRfcDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {"\x89PNG", "iVBORw=="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << bytes;
}

}  // namespace plexbar
