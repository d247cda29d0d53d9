#pragma once
#include <map>
#include <string>
#include <vector>

#include "picture/rip_parse.h"

namespace plexbar {

// The host fills its text codes (0x17, the area kind, a letter) into RIP
// labels before a caller sees them: the message area's number [A], name [N],
// last message read [L] and highest message [#], the file area's [A] and [N].
// A picture shows plausible sample texts in their place.
struct HostTextSamples {
  // By area kind (0x0D message, 0x06 file), then letter.
  std::map<char, std::map<char, std::string>> byKind = {
      {'\x0D', {{'A', "3"}, {'N', "General Chat"}, {'L', "120"}, {'#', "245"}}},
      {'\x06', {{'A', "2"}, {'N', "Uploads"}}},
  };
};

// Sets the sample of a code from --sample-text's value CODE=TEXT, CODE as
// the picture shows it (A, N, L or #), for every area kind that has it;
// false, with `err`, for another.
bool setSampleText(const std::string& value, HostTextSamples* samples, std::string* err);

// Puts the samples in the place of the codes in the stream's button labels.
// Returns the samples used, in the order first met ("[N] General Chat"), for
// the picture's caption; codes without a sample stay.
std::vector<std::string> fillSampleText(RipStream& stream, const HostTextSamples& samples);

// The samples used, for a caption: "[A] 3, [N] General Chat".
std::string joinSamples(const std::vector<std::string>& used);

}  // namespace plexbar
