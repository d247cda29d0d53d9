/*
 * Checks errorCodeFromErrno in two passes: chosen errno values against the exact number expected,
 * then a sweep over a range of numbers that only asks for a result from the documented list.
 */
#include <algorithm>
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace plexbar {
namespace {

TEST(RunError, EveryLinuxErrorMapsOntoADocumentedCode) {
  // EIO stands here twice because the side decides its code: 100 when reading, 101 when writing.
  struct {
    int err;
    IoSide side;
    int code;
  } cases[] = {
      {ENOENT, IoSide::Reading, 2},       {ENOTDIR, IoSide::Reading, 3},
      {ENAMETOOLONG, IoSide::Writing, 3}, {ELOOP, IoSide::Reading, 3},
      {ENXIO, IoSide::Writing, 3},        {EMFILE, IoSide::Reading, 4},
      {ENFILE, IoSide::Writing, 4},       {EACCES, IoSide::Reading, 5},
      {EPERM, IoSide::Writing, 5},        {EROFS, IoSide::Writing, 5},
      {EISDIR, IoSide::Reading, 5},       {EBUSY, IoSide::Writing, 5},
      {EXDEV, IoSide::Writing, 5},        {ENOSPC, IoSide::Writing, 101},
      {EDQUOT, IoSide::Writing, 101},     {EFBIG, IoSide::Writing, 101},
      {EBADF, IoSide::Reading, 103},      {ENOMEM, IoSide::Reading, 203},
      {EIO, IoSide::Reading, 100},        {EIO, IoSide::Writing, 101},
      {EPIPE, IoSide::Writing, 101},      {ESTALE, IoSide::Reading, 100},
      {EOVERFLOW, IoSide::Reading, 100},  {EINVAL, IoSide::Writing, 101},
  };
  for (auto c : cases) EXPECT_EQ(errorCodeFromErrno(c.err, c.side), c.code) << c.err;

  // No errno, whatever its number, comes out as a code outside the table.
  const int documented[] = {2, 3, 4, 5, 100, 101, 103, 203};
  // Numbers without a case of their own take the mapping's default and come out as 100 or 101. A
  // new code given to an errno in this range must be added to the list above, or the sweep fails.
  for (int err = 1; err < 200; ++err)
    for (IoSide side : {IoSide::Reading, IoSide::Writing}) {
      int code = errorCodeFromErrno(err, side);
      EXPECT_NE(std::find(std::begin(documented), std::end(documented), code), std::end(documented))
          << err;
    }
}

}  // namespace
}  // namespace plexbar
