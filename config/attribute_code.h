#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// An attribute of 0x20 and above as its own byte; below, 0x10 then attr + 0x80.
std::string attributeCode(uint8_t attr);

// The display code that sets an attribute: 0x16 0x01 then attributeCode.
std::string setAttributeCode(uint8_t attr);

}  // namespace plexbar
