#include "platform/run_error.h"

#include <algorithm>
#include <cerrno>

#include <gtest/gtest.h>

namespace plexbar {

TEST(RunError, MessageFormatOfEachBuild) {
  RuntimeError e{5, {0x0001, 0x002A}};
  EXPECT_EQ(runtimeErrorMessage(Build::Dos, e), "Runtime error 005 at 0001:002A.\n");
  EXPECT_EQ(runtimeErrorMessage(Build::Os2, e), "Runtime error     5 at 0001:002A.");
  RuntimeError full{101, {0x00BC, 0xFFFF}};
  EXPECT_EQ(runtimeErrorMessage(Build::Dos, full), "Runtime error 101 at 00BC:FFFF.\n");
  EXPECT_EQ(runtimeErrorMessage(Build::Os2, full), "Runtime error   101 at 00BC:FFFF.");
}

TEST(RunError, EachOperationOfASiteHasItsOwnLocation) {
  ErrorSite site{0x0002, 0x0010};
  try {
    runtimeErrorStop(IoStatus{2, FileOp::Read}, site);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.site.segment, 0x0002);
    EXPECT_EQ(e.site.offset, 0x0011);
  }
  EXPECT_NO_THROW(checkIo(IoStatus{}, site));
  EXPECT_THROW(checkIo(IoStatus{5, FileOp::Open}, site), RuntimeError);
}

TEST(RunError, EveryLinuxErrorMapsOntoADocumentedCode) {
  struct {
    int err;
    IoSide side;
    int code;
  } cases[] = {
      {ENOENT, IoSide::Reading, 2},      {ENOTDIR, IoSide::Reading, 3},   {ENAMETOOLONG, IoSide::Writing, 3},
      {ELOOP, IoSide::Reading, 3},       {ENXIO, IoSide::Writing, 3},     {EMFILE, IoSide::Reading, 4},
      {ENFILE, IoSide::Writing, 4},      {EACCES, IoSide::Reading, 5},    {EPERM, IoSide::Writing, 5},
      {EROFS, IoSide::Writing, 5},       {EISDIR, IoSide::Reading, 5},    {EBUSY, IoSide::Writing, 5},
      {EXDEV, IoSide::Writing, 5},       {ENOSPC, IoSide::Writing, 101},  {EDQUOT, IoSide::Writing, 101},
      {EFBIG, IoSide::Writing, 101},     {EBADF, IoSide::Reading, 103},   {ENOMEM, IoSide::Reading, 203},
      {EIO, IoSide::Reading, 100},       {EIO, IoSide::Writing, 101},     {EPIPE, IoSide::Writing, 101},
      {ESTALE, IoSide::Reading, 100},    {EOVERFLOW, IoSide::Reading, 100}, {EINVAL, IoSide::Writing, 101},
  };
  for (auto c : cases) EXPECT_EQ(errorCodeFromErrno(c.err, c.side), c.code) << c.err;

  // No errno, whatever its number, comes out as a code outside the table.
  const int documented[] = {2, 3, 4, 5, 100, 101, 103, 203};
  for (int err = 1; err < 200; ++err)
    for (IoSide side : {IoSide::Reading, IoSide::Writing}) {
      int code = errorCodeFromErrno(err, side);
      EXPECT_NE(std::find(std::begin(documented), std::end(documented), code), std::end(documented)) << err;
    }
}

TEST(RunError, TheStopCarriesTheFileAndTheSystemsCause) {
  try {
    runtimeErrorStop(ioFailure(EACCES, FileOp::Rename, IoSide::Writing, "MAIN.BBS"), ErrorSite{1, 0x10});
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(e.path, "MAIN.BBS");
    EXPECT_EQ(e.err, EACCES);
    EXPECT_EQ(runtimeErrorCause(e), "Permission denied");
  }
  // A failure without an errno (an injected one, a short write) reads as the
  // errno its code stands for.
  struct {
    int code;
    const char* cause;
  } cases[] = {{2, "No such file or directory"}, {5, "Permission denied"}, {100, "Input/output error"},
               {101, "No space left on device"}, {203, "Cannot allocate memory"}};
  for (auto c : cases) EXPECT_EQ(runtimeErrorCause(RuntimeError{c.code, {1, 0}}), c.cause) << c.code;
}

}  // namespace plexbar
