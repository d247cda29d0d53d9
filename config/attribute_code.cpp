/*
 * Encodes text attributes as display bytes, escaping those below 0x20: 0x05 becomes 0x10 0x85.
 */
#include "config/attribute_code.h"

namespace plexbar {

std::string attributeCode(uint8_t attr) {
  if (attr >= 0x20) return std::string(1, static_cast<char>(attr));
  return std::string{'\x10', static_cast<char>(attr + 0x80)};
}

std::string setAttributeCode(uint8_t attr) {
  return std::string("\x16\x01", 2) + attributeCode(attr);
}

}  // namespace plexbar
