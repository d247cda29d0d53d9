/*
 * Replaces the host's three-byte text codes in button labels with sample texts, so that a label
 * reads as it would with the host's values in it. setSampleText alters the table of samples
 * beforehand, fillSampleText applies it to a stream and lists what it put in, and joinSamples
 * turns that list into caption text.
 */
#include "picture/host_text_samples.h"

#include <algorithm>

namespace plexbar {

bool setSampleText(const std::string& value, HostTextSamples* samples, std::string* err) {
  const size_t equals = value.find('=');
  const std::string code = value.substr(0, equals);
  bool known = false;
  if (equals != std::string::npos && code.size() == 1)
    for (auto& [kind, letters] : samples->byKind)
      if (auto it = letters.find(code[0]); it != letters.end()) {
        // Only the first '=' splits the value, so N=a=b gives the text "a=b".
        it->second = value.substr(equals + 1);
        known = true;
      }
  if (!known) *err = "--sample-text takes CODE=TEXT, CODE one of A N L # ('" + value + "')";
  return known;
}

std::vector<std::string> fillSampleText(RipStream& stream, const HostTextSamples& samples) {
  std::vector<std::string> used;
  for (RipCommand& command : stream.commands) {
    std::string& label = command.label;
    // A code cut short by the label's end has no letter to look up and stays.
    for (size_t at = label.find('\x17'); at != std::string::npos && at + 2 < label.size();
         at = label.find('\x17', at)) {
      const std::string* sample = nullptr;
      if (auto kind = samples.byKind.find(label[at + 1]); kind != samples.byKind.end())
        if (auto it = kind->second.find(label[at + 2]); it != kind->second.end())
          sample = &it->second;
      if (!sample) {
        at += 3;
        continue;
      }
      std::string shown = std::string("[") + label[at + 2] + "] " + *sample;
      if (std::find(used.begin(), used.end(), shown) == used.end()) used.push_back(shown);
      label.replace(at, 3, *sample);
      // Steps past the inserted text, so that a 0x17 inside a sample is not expanded in turn.
      at += sample->size();
    }
  }
  return used;
}

std::string joinSamples(const std::vector<std::string>& used) {
  std::string out;
  for (const std::string& s : used) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace plexbar
