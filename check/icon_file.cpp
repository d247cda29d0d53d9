/*
 * Weighs an icon's real length against the size its header gives. judgeIconFile gathers the header
 * and a running length from the pieces read, and judgeIconBytes works from those two alone. Its
 * checks go from header to screen size to rows, and the first to fail sets the state.
 */
#include "check/icon_file.h"

#include <algorithm>

#include "rip/rip_screen.h"

namespace plexbar {

namespace {

constexpr uint64_t kHeaderBytes = 4;
constexpr uint64_t kPlanes = 4;

}  // namespace

IconFileJudgement judgeIconBytes(const std::string& start, uint64_t length) {
  IconFileJudgement j;
  j.length = length;
  if (length < kHeaderBytes || start.size() < kHeaderBytes) {
    j.state = IconFileState::TooShort;
    return j;
  }
  auto byte = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(start[i])); };
  j.width = (byte(0) | byte(1) << 8) + 1;
  j.height = (byte(2) | byte(3) << 8) + 1;
  // Bytes 08 00 01 00 give 9 by 2, so 4 + 4 * 2 * 2 = 20. The casts matter: 65536 by 65536 would
  // overflow a 32-bit int.
  j.needed = kHeaderBytes +
             kPlanes * static_cast<uint64_t>((j.width + 7) / 8) * static_cast<uint64_t>(j.height);
  if (j.width > kRipScreenWidth || j.height > kRipScreenHeight)
    j.state = IconFileState::TooLarge;
  else if (length < j.needed)
    j.state = IconFileState::CutShort;
  return j;
}

std::optional<IconFileJudgement> judgeIconFile(FileSystem& fs, const std::string& path) {
  std::string start;
  uint64_t length = 0;
  // The largest icon the screen holds needs 112,004 bytes: a longer file is
  // counted no further.
  const uint64_t enough =
      kHeaderBytes + kPlanes * ((kRipScreenWidth + 7) / 8) * uint64_t{kRipScreenHeight};
  IoStatus status = fs.readPieces(path, [&](const char* bytes, size_t size) {
    // The header may arrive split over several pieces.
    if (start.size() < kHeaderBytes)
      start.append(bytes, std::min<size_t>(size, kHeaderBytes - start.size()));
    length += size;
    return length < enough;
  });
  if (!status.ok()) return std::nullopt;
  return judgeIconBytes(start, length);
}

}  // namespace plexbar
