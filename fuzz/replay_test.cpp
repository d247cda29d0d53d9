// Replays the seed corpora and every reproducer a fuzz run has kept through
// the targets' checks, so that a fixed crash stays fixed in the ordinary build.
#include <gtest/gtest.h>

#include "fuzz/invariants.h"
#include "fuzz/replay.h"

namespace plexbar {

TEST(FuzzReplay, Menu) { EXPECT_GT(replayCorpus("menu", checkMenuBytes), 0u); }

TEST(FuzzReplay, Configuration) {
  EXPECT_GT(replayCorpus("configuration", checkConfigurationBytes), 0u);
}

TEST(FuzzReplay, Generation) { EXPECT_GT(replayCorpus("generation", checkGeneration), 0u); }

TEST(FuzzReplay, GenerationInputRoundTrip) {
  GenerationInput in;
  in.hasConfiguration = in.hasIcon = in.injectFault = true;
  in.failIndex = 7;
  in.failCode = 101;
  in.configuration = "NO_RIP\r\n";
  in.menu = std::string("\x01\x00\x00\x00", 4);
  GenerationInput out = decodeGenerationInput(encodeGenerationInput(in));
  EXPECT_TRUE(out.hasConfiguration && out.hasIcon && out.injectFault && !out.hasOldDisplay);
  EXPECT_EQ(out.failIndex, 7);
  EXPECT_EQ(out.failCode, 101);
  EXPECT_EQ(out.configuration, in.configuration);
  EXPECT_EQ(out.menu, in.menu);
  // A short input is a run with nothing but an empty menu file.
  EXPECT_EQ(decodeGenerationInput("").menu, "");
}

}  // namespace plexbar
