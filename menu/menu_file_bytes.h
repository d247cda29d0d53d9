#pragma once
// Compiled menu files put together field by field, for tests.
#include <cstdint>
#include <string>
#include <vector>

inline std::string menuWord(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

struct MenuRecord {
  int command = 0, level = 0;
  uint32_t keys = 0;
  int flags = 0, offset = 0;
  std::string unused = std::string(14, '\0');
};

// The header, the records and the string area.
inline std::string menuFileBytes(int type, const std::vector<MenuRecord>& records, const std::string& strings,
                                 const std::string& headerUnused = std::string(12, '\0')) {
  std::string b = menuWord(type) + menuWord(static_cast<int>(records.size())) + headerUnused;
  for (const MenuRecord& r : records)
    b += menuWord(r.command) + menuWord(r.level) + menuWord(static_cast<int>(r.keys & 0xFFFF)) +
         menuWord(static_cast<int>(r.keys >> 16)) + menuWord(r.flags) + menuWord(r.offset) + r.unused;
  return b + strings;
}
