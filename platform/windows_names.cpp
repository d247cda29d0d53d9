/*
 * Converts names between UTF-8 and UTF-16, each way with two calls: the first measures, the second
 * fills a string of that size.
 */
#include "platform/windows_names.h"

#include <windows.h>

namespace plexbar {

bool wideName(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  // The explicit length keeps a terminator out of the count: "ab" gives n = 2. Invalid UTF-8 gives
  // 0, so wideName fails.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide->data(), n);
  // A NUL would end the name early and name another file.
  return wide->find(L'\0') == std::wstring::npos;
}

std::string narrowName(const std::wstring& wide) {
  if (wide.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  // A failed measuring call gives an empty name, just as an empty input does.
  std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

}  // namespace plexbar
