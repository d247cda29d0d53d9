/*
 * Checks how a failure becomes a RuntimeError, and what message and cause are made from it. The
 * stops are called directly inside try blocks, so that the fields of the thrown error can be
 * compared one by one.
 */
#include "platform/run_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace plexbar {

// The codes 5 and 101 show the padding: zeros to three digits for DOS, spaces to five positions
// for OS/2.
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
    // Reached only if the stop returned instead of throwing.
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.site.segment, 0x0002);
    EXPECT_EQ(e.site.offset, 0x0011);
  }
  // A default IoStatus counts as success, so checkIo lets it pass.
  EXPECT_NO_THROW(checkIo(IoStatus{}, site));
  EXPECT_THROW(checkIo(IoStatus{5, FileOp::Open}, site), RuntimeError);
}

TEST(RunError, TheStopCarriesTheFileAndTheSystemsCause) {
  try {
    runtimeErrorStop(ioFailure(EACCES, FileOp::Rename, IoSide::Writing, "MAIN.BBS"),
                     ErrorSite{1, 0x10});
    FAIL();
  } catch (const RuntimeError& e) {
    // ioFailure has turned EACCES into code 5 and kept the errno beside it.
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
  } cases[] = {{2, "No such file or directory"},
               {5, "Permission denied"},
               {100, "Input/output error"},
               {101, "No space left on device"},
               {203, "Cannot allocate memory"}};
  // `err` keeps its default of 0 here, which forces the way through the code.
  for (auto c : cases)
    EXPECT_EQ(runtimeErrorCause(RuntimeError{c.code, {1, 0}}), c.cause) << c.code;
}

}  // namespace plexbar
