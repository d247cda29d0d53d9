#pragma once
#include <optional>
#include <string>
#include <vector>

#include "picture/host_text_samples.h"
#include "reader/host_reader.h"

namespace plexbar {

// plexview's command line.
struct ViewOptions {
  std::string display;
  std::string menu;
  std::string allDir;
  std::string png;
  std::string svg;
  std::string buttons;
  std::string fonts;  // --fonts: the folder of the BGI stroke fonts
  HostTextSamples samples;
  Caller caller;
  bool rip = false;
  std::string ripKey = "R";
  std::optional<bool> colours;
  bool screenOnly = false;  // --screen
  bool levelGiven = false;  // --level or --help-level
  bool usage = false;
  bool version = false;
};

// Reads plexview's arguments (without the program name); false, with what to
// print on standard error in `err` (the mistake, then the pointer to
// --help), when they make no command.
bool parseViewOptions(const std::vector<std::string>& args, ViewOptions* options, std::string* err);

// What --help shows, without a final newline.
std::string plexviewUsage();

}  // namespace plexbar
