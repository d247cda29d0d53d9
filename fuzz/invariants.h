#pragma once
// What must hold for any input, whatever its bytes: shared by the libFuzzer
// targets and by the test that replays their corpora. Each check runs one
// input and returns "" when everything holds, or what broke.
#include <cstdint>
#include <string>

#include "testsupport/display_checks.h"

namespace plexbar {

// The menu loader on arbitrary bytes.
std::string checkMenuBytes(const std::string& bytes);

// The configuration reader on arbitrary bytes.
std::string checkConfigurationBytes(const std::string& bytes);

// One whole run in memory. The input packs a small scenario (see
// GenerationInput) with the configuration and the menu file.
std::string checkGeneration(const std::string& bytes);

// The layout of a whole-run input: five bytes, then the configuration, then
// the menu file.
//   byte 0  scenario bits: 1 plexbars.cfg exists, 2 an old MAIN.BBS exists,
//           4 MAIL.ICN exists, 8 a file operation fails
//   byte 1  which counted file operation fails (FakeFileSystem::failIndex)
//   byte 2  the error code it fails with, an index into kInjectedCodes
//   byte 3, 4  length of the configuration, little-endian (cut to what is there)
struct GenerationInput {
  bool hasConfiguration = false;
  bool hasOldDisplay = false;
  bool hasIcon = false;
  bool injectFault = false;
  uint8_t failIndex = 0;
  int failCode = 0;
  std::string configuration;
  std::string menu;
};

GenerationInput decodeGenerationInput(const std::string& bytes);
std::string encodeGenerationInput(const GenerationInput& input);

// The bytes an old display file holds before a run.
inline const std::string kOldDisplay = "old display file\r\n";

}  // namespace plexbar
