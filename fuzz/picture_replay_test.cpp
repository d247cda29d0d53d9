// Replays the RIP picture target's seeds and kept reproducers through its
// check in the ordinary build.
#include <gtest/gtest.h>

#include "fuzz/picture_invariants.h"
#include "fuzz/replay.h"

namespace plexbar {

TEST(FuzzReplay, RipPicture) { EXPECT_GT(replayCorpus("picture", checkRipPicture), 0u); }

// A hostile stream: a lone CR outside a command, buttons far off the screen
// and over all of it in bevels of 1295 pixels, icons that are none.
TEST(FuzzReplay, RipPictureHostileStreams) {
  std::string wide = "!|1B00000201DSZZ0F000F000D00000E07000000\r\n";
  for (int i = 0; i < 200; ++i) wide += "!|1UZZZZ0000000000<><>|1U00ZZZZ00001000<><>\r\n";
  const std::string icons =
      "!|1B00000201A8020F000F080D00000E0C000000\r\n"
      "!|1U2S2S5K3W2C00TEXT<>Test<>t|1U2S2S5K3W2C10CUT<>Test<>t|1U2S2S5K3W2C00MAIL<>Test<>t\r\n";
  for (const std::string& stream : {std::string("!\r!|#|#|#"), wide, icons})
    EXPECT_EQ(checkRipPicture(stream), "") << stream.substr(0, 60);
}

}  // namespace plexbar
