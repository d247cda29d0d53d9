#include "platform/run_error.h"

#include <cerrno>

#include <gtest/gtest.h>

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

TEST(RunError, LinuxErrorsMapOntoTheCodes) {
  struct {
    int err, code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
               {EROFS, 5},  {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101}, {EBADF, 103}, {ENOMEM, 203},
               {EIO, EIO}};
  for (auto c : cases) EXPECT_EQ(errorCodeFromErrno(c.err), c.code) << c.err;
}
