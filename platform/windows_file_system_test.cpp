// The Win32 side of the file system seam, on real files.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/path_lookup.h"
#include "platform/real_file_system.h"
#include "platform/run_error.h"
#include "platform/windows_error.h"
#include "testsupport/stepped_file_system.h"

namespace plexbar {
namespace {

// A fresh directory for one test, removed with its contents when the test's scope ends. A handle
// still open on a file inside can keep that file from going, so the tests close theirs first.
struct TempDir {
  std::string path;  // UTF-8, with '/' as the separator the program uses
  TempDir() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    // Tick count and process id make a first guess at a free number. create_directory returns
    // false for a directory that already exists, which moves the loop on to the next number; other
    // failures throw, so they cannot make it run for ever.
    for (unsigned i = GetTickCount() ^ GetCurrentProcessId();; ++i) {
      std::filesystem::path p = base / ("plexbar-fs-" + std::to_string(i));
      if (std::filesystem::create_directory(p)) {
        // u8string holds char8_t and path holds char, hence the copy through iterators rather than
        // an assignment.
        std::u8string name = p.generic_u8string();
        path.assign(name.begin(), name.end());
        break;
      }
    }
  }
  ~TempDir() {
    // The overload with an error code does not report a failed removal by throwing, which would
    // end the process when it came out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
  }
};

// For the Win32 calls the tests make themselves. It converts through the standard library, not
// through wideName, so these calls do not depend on the conversion being tested.
std::wstring wide(const std::string& utf8) { return std::filesystem::u8path(utf8).wstring(); }

TEST(WindowsFileSystem, ReplaceWritesAndKeepsNoTemporaryFile) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/MAIN.BBS";
  // The explicit length of 6 counts a, NUL, b, CR, LF and 0x1A; without it the string would end at
  // the NUL.
  ASSERT_TRUE(fs.replaceFile(file, std::string("a\0b\r\n\x1A", 6)).ok());
  ASSERT_TRUE(fs.replaceFile(file, "second").ok());
  std::string contents;
  ASSERT_TRUE(fs.readFile(file, &contents).ok());
  EXPECT_EQ(contents, "second");
  // The temporary file became MAIN.BBS by the rename, so a second entry here would be one left
  // behind.
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
  // Binary, not text mode: no line end or end-of-file byte is touched.
  ASSERT_TRUE(fs.replaceFile(file, std::string("a\0b\r\n\x1A\n", 7)).ok());
  // The backslash names the same file as the slash used for writing.
  ASSERT_TRUE(fs.readFile(dir.path + "\\MAIN.BBS", &contents).ok());
  EXPECT_EQ(contents, std::string("a\0b\r\n\x1A\n", 7));
}

TEST(WindowsFileSystem, ErrorsAsTheDocumentedCodes) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/FILE";
  ASSERT_TRUE(fs.replaceFile(file, "x").ok());
  std::string contents;
  // The operations run while the array is being filled, from top to bottom, and the loop below
  // only compares results. The op tells how far each one got: writing over a directory is refused
  // only at the rename, because the temporary file is made beside that directory and opens without
  // trouble.
  struct Case {
    const char* what;
    IoStatus status;
    int code;
    FileOp op;
  } cases[] = {
      {"read a missing file", fs.readFile(dir.path + "/NONE", &contents), 2, FileOp::Open},
      {"read in a missing directory", fs.readFile(dir.path + "/NO/SUCH", &contents), 3,
       FileOp::Open},
      {"read a directory", fs.readFile(dir.path, &contents), 5, FileOp::Open},
      {"write in a missing directory", fs.replaceFile(dir.path + "/NO/SUCH", "x"), 3, FileOp::Open},
      {"remove a missing file", fs.removeFile(dir.path + "/NONE"), 2, FileOp::Remove},
      {"write over a directory", fs.replaceFile(dir.path, "x"), 5, FileOp::Rename},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.code, c.code) << c.what;
    EXPECT_EQ(c.status.op, c.op) << c.what;
  }
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"FILE"});
}

TEST(WindowsFileSystem, FileHeldOpenByAnotherProgramIsKept) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(fs.replaceFile(file, "old").ok());
  // Another program has it open and shares nothing.
  HANDLE held =
      CreateFileW(wide(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The target itself is first touched by the rename; until then only the new temporary file is
  // written. That is why the failure shows as Rename and the old contents survive.
  IoStatus replaced = fs.replaceFile(file, "new");
  IoStatus removed = fs.removeFile(file);
  std::string contents;
  IoStatus read = fs.readFile(file, &contents);
  // Released before the checks, so that the read below can open the file and TempDir can delete
  // it.
  CloseHandle(held);
  EXPECT_EQ(replaced.code, 5);
  EXPECT_EQ(replaced.op, FileOp::Rename);
  EXPECT_EQ(removed.code, 5);
  EXPECT_EQ(read.code, 5);
  ASSERT_TRUE(fs.readFile(file, &contents).ok());
  EXPECT_EQ(contents, "old");
  // After the failed rename, replaceFile deleted its temporary file.
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
}

TEST(WindowsFileSystem, ReadOnlyAttribute) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/RO.BBS";
  ASSERT_TRUE(fs.replaceFile(file, "old").ok());
  ASSERT_TRUE(SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
  FileStat st = fs.stat(file);
  EXPECT_TRUE(st.exists);
  EXPECT_TRUE(st.readOnly);
  EXPECT_FALSE(st.isDirectory);
  // DeleteFileW refuses a file marked read-only with ERROR_ACCESS_DENIED, which becomes 5.
  EXPECT_EQ(fs.removeFile(file).code, 5);
  FileStat d = fs.stat(dir.path);
  EXPECT_TRUE(d.isDirectory);
  EXPECT_FALSE(d.readOnly);
  // The mark could stop TempDir from deleting the file.
  SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The lookup asks the file system first, and Windows matches names without
// regard to case itself; the display file is replaced, not doubled.
TEST(WindowsFileSystem, NamesMatchInAnyCase) {
  TempDir dir;
  RealFileSystem fs;
  ASSERT_TRUE(fs.replaceFile(dir.path + "/main.bbs", "old").ok());
  EXPECT_TRUE(fileExists(fs, dir.path + "/MAIN.BBS"));
  ASSERT_TRUE(fs.replaceFile(pathForCreate(fs, dir.path + "/MAIN.BBS"), "new").ok());
  std::vector<std::string> names = fs.listDirectory(dir.path);
  // The count is what matters; the spelling of the one entry is left open.
  ASSERT_EQ(names.size(), 1u);
  std::string contents;
  ASSERT_TRUE(fs.readFile(dir.path + "/Main.Bbs", &contents).ok());
  EXPECT_EQ(contents, "new");
}

// Names are UTF-8 inside the program and UTF-16 for Windows: a name outside
// any one code page survives the round trip.
TEST(WindowsFileSystem, NamesOutsideTheCodePage) {
  TempDir dir;
  RealFileSystem fs;
  // Each character takes more than one byte here but a single UTF-16 unit: C3 84, for instance, is
  // U+00C4.
  std::string name = "\xC3\x84rger \xCE\xA9 \xE2\x95\x94.BBS";  // Ärger Ω ╔.BBS
  ASSERT_TRUE(fs.replaceFile(dir.path + "/" + name, "x").ok());
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{name});
  EXPECT_TRUE(fs.stat(dir.path + "/" + name).exists);
  // Looks the file up by a UTF-16 literal. Writing and listing both use the program's own
  // conversion, so an error that cancels out between the two directions would show only here.
  EXPECT_TRUE(std::filesystem::exists(wide(dir.path) + L"\\\u00C4rger \u03A9 \u2554.BBS"));
  // Not UTF-8: no file can have that name.
  EXPECT_EQ(fs.replaceFile(dir.path + "/\xC4rger.BBS", "x").code, 3);
  // C4 opens a two-byte sequence that 'r' cannot continue. replaceFile reports this as
  // ERROR_INVALID_NAME, hence the 3, while stat has no error to return and says the file does not
  // exist.
  EXPECT_FALSE(fs.stat(dir.path + "/\xC4rger.BBS").exists);
}

TEST(WindowsFileSystem, StaleTemporaryFilesGoButNotThoseOfARunInProgress) {
  TempDir dir;
  std::string d = dir.path + "/";
  // Two of these must go: .plexbar-a1B2c3 and .MAIN.BBS.Zq81xY, each with six characters at the
  // end and the second named after the file being replaced. The others stay because one is held
  // open, one has eight characters, one belongs to another target and one is no temporary name at
  // all.
  for (const char* name : {".plexbar-a1B2c3", ".MAIN.BBS.Zq81xY", ".plexbar-inUse1",
                           ".plexbar-toolong7", ".OTHER.BBS.Zq81xY", "keep.txt"})
    std::ofstream(std::filesystem::u8path(d + name)) << "x";
  // A live run holds its temporary file open for writing.
  HANDLE inUse = CreateFileW(wide(d + ".plexbar-inUse1").c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  // Same access and sharing as in createTempFile. The sharing would permit a delete, but the sweep
  // opens with no sharing at all, which fails as long as a handle with write access exists.
  ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

  ASSERT_TRUE(RealFileSystem().replaceFile(d + "MAIN.BBS", "new").ok());
  // listDirectory sorts by byte value, so '.' comes before 'M' and capitals before small letters.
  EXPECT_EQ(RealFileSystem().listDirectory(dir.path),
            (std::vector<std::string>{".OTHER.BBS.Zq81xY", ".plexbar-inUse1", ".plexbar-toolong7",
                                      "MAIN.BBS", "keep.txt"}));
  CloseHandle(inUse);
}

// Two runs in one directory: the second one's sweep passes over the first
// one's complete temporary file, which is still waiting to be renamed.
std::string sweptDirectory;
// The step hook is given only the name of the point reached, so the directory goes in and the
// listing comes out through these two globals.
std::vector<std::string> seenAfterOtherRun;
void runAnotherReplacement(const char* point) {
  // replaceFile also reports "created", when its file is still empty. At "written" the contents
  // are flushed and the rename is next, the moment this test needs.
  if (std::string(point) != "written") return;
  RealFileSystem other;
  other.replaceFile(sweptDirectory + "/OTHER.BBS", "other");
  seenAfterOtherRun = other.listDirectory(sweptDirectory);
}

TEST(WindowsFileSystem, AnotherRunKeepsTheTemporaryFileOfARunInProgress) {
  TempDir dir;
  sweptDirectory = dir.path;
  SteppedFileSystem fs;
  fs.step = runAnotherReplacement;
  ASSERT_TRUE(fs.replaceFile(dir.path + "/MAIN.BBS", "main").ok());
  // The first run's temporary file and OTHER.BBS; MAIN.BBS does not exist yet, as its rename comes
  // after this point. The leading dot sorts the temporary file first.
  ASSERT_EQ(seenAfterOtherRun.size(), 2u);
  EXPECT_EQ(seenAfterOtherRun[0].rfind(".plexbar-", 0), 0u) << seenAfterOtherRun[0];
  EXPECT_EQ(seenAfterOtherRun[1], "OTHER.BBS");
  EXPECT_EQ(fs.listDirectory(dir.path), (std::vector<std::string>{"MAIN.BBS", "OTHER.BBS"}));
  std::string contents;
  ASSERT_TRUE(fs.readFile(dir.path + "/MAIN.BBS", &contents).ok());
  EXPECT_EQ(contents, "main");
}

// Devices answer to their names in every folder (CON.MNU is the console);
// reading one could wait for ever, and writing over one is never ours.
TEST(WindowsFileSystem, DevicesAreNeitherReadNorReplaced) {
  TempDir dir;
  RealFileSystem fs;
  EXPECT_FALSE(fs.stat(dir.path).special);
  ASSERT_TRUE(fs.replaceFile(dir.path + "/MAIN.BBS", "x").ok());
  EXPECT_FALSE(fs.stat(dir.path + "/MAIN.BBS").special);
  for (const std::string& name : {std::string("NUL"), dir.path + "/NUL", dir.path + "/con",
                                  dir.path + "/CON.MNU", dir.path + "/COM1.BBS"}) {
    // stat answers from the name alone and does not open the device, so it exists even where no
    // directory lists it.
    EXPECT_TRUE(fs.stat(name).exists) << name;
    EXPECT_TRUE(fs.stat(name).special) << name;
    std::string contents;
    // Both operations turn a device name away with ERROR_ACCESS_DENIED before opening anything, so
    // the op is Open and the code 5.
    IoStatus r = fs.readFile(name, &contents);
    EXPECT_EQ(r.code, 5) << name;
    EXPECT_EQ(r.op, FileOp::Open) << name;
    IoStatus w = fs.replaceFile(name, "x");
    EXPECT_EQ(w.code, 5) << name;
    EXPECT_EQ(w.op, FileOp::Open) << name;
  }
  // Neither a temporary file nor a real file called CON.MNU was made along the way.
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
}

TEST(WindowsFileSystem, ReadsNoMoreThanAsked) {
  TempDir dir;
  std::string file = dir.path + "/BIG.MNU";
  HANDLE h = CreateFileW(wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  // The LL is needed: 2147483648 is one more than a 32-bit int can hold.
  size.QuadPart = 1LL << 31;  // 2 GB
  // Moving the end of the file gives it its size without writing 2 GB; the bytes never written
  // read as zeros.
  EXPECT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
  CloseHandle(h);
  RealFileSystem fs;
  std::string contents;
  // readPieces hands over at most 65536 bytes at a time, so a limit of 70000 falls 4464 bytes into
  // the second piece and that piece has to be cut.
  ASSERT_TRUE(fs.readFile(file, &contents, 70000).ok());
  EXPECT_EQ(contents, std::string(70000, '\0'));
}

TEST(WindowsFileSystem, MakesDirectories) {
  TempDir dir;
  RealFileSystem fs;
  ASSERT_TRUE(fs.createDirectory(dir.path + "/views").ok());
  EXPECT_TRUE(fs.stat(dir.path + "/views").isDirectory);
  // ERROR_ALREADY_EXISTS counts as access denied, so making a directory twice is a failure with
  // code 5, and createDirectory reports it as Open.
  IoStatus again = fs.createDirectory(dir.path + "/views");
  EXPECT_EQ(again.code, 5);
  EXPECT_EQ(again.op, FileOp::Open);
  // Only the last level is created; a missing parent is an error.
  EXPECT_EQ(fs.createDirectory(dir.path + "/none/views").code, 3);
}

// The display file keeps what marks the sysop gave it.
TEST(WindowsFileSystem, HiddenMarkKept) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(fs.replaceFile(file, "old").ok());
  ASSERT_TRUE(SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN));
  // The rename puts a different file under the name, so the mark survives only because replaceFile
  // reads it from the old file and creates the temporary one with it.
  ASSERT_TRUE(fs.replaceFile(file, "new").ok());
  DWORD attributes = GetFileAttributesW(wide(file).c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY);
}

bool isLink(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  // The attributes are those of the link itself, not of its target. INVALID_FILE_ATTRIBUTES has
  // every bit set, so without the first test a missing file would pass for a link.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(WindowsFileSystem, ALinkKeepsPointingToTheReplacedFile) {
  TempDir dir;
  std::string d = dir.path + "/";
  RealFileSystem fs;
  ASSERT_TRUE(fs.createDirectory(d + "menus").ok());
  ASSERT_TRUE(fs.replaceFile(d + "menus/real.bbs", "old").ok());
  // Creating one needs a privilege or the developer mode, and Wine (8) only
  // pretends to.
  if (!CreateSymbolicLinkW(wide(d + "MAIN.BBS").c_str(), L"menus\\real.bbs",
                           0x2 /* unprivileged */) ||
      !isLink(d + "MAIN.BBS"))
    GTEST_SKIP() << "no symbolic links here";
  // replaceFile follows the link first and renames over menus/real.bbs; a rename over MAIN.BBS
  // would put a plain file where the link was.
  ASSERT_TRUE(fs.replaceFile(d + "MAIN.BBS", "new").ok());
  EXPECT_TRUE(isLink(d + "MAIN.BBS"));
  std::string contents;
  ASSERT_TRUE(fs.readFile(d + "menus/real.bbs", &contents).ok());
  EXPECT_EQ(contents, "new");
  // The temporary file is made beside the link's target, so this is the folder where one could be
  // left.
  EXPECT_EQ(fs.listDirectory(d + "menus"), std::vector<std::string>{"real.bbs"});
}

TEST(WindowsFileSystem, ErrorTable) {
  // ERROR_CRC and ERROR_NETNAME_DELETED are not in the switch, so their rows test the fallback:
  // 100 when reading, 101 when writing.
  struct Case {
    DWORD error;
    IoSide side;
    int code;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, IoSide::Reading, 2},
      {ERROR_PATH_NOT_FOUND, IoSide::Writing, 3},
      {ERROR_INVALID_DRIVE, IoSide::Reading, 3},
      {ERROR_INVALID_NAME, IoSide::Writing, 3},
      {ERROR_TOO_MANY_OPEN_FILES, IoSide::Reading, 4},
      {ERROR_ACCESS_DENIED, IoSide::Writing, 5},
      {ERROR_SHARING_VIOLATION, IoSide::Reading, 5},
      {ERROR_LOCK_VIOLATION, IoSide::Reading, 5},
      {ERROR_WRITE_PROTECT, IoSide::Writing, 5},
      {ERROR_INVALID_HANDLE, IoSide::Reading, 103},
      {ERROR_DISK_FULL, IoSide::Writing, 101},
      {ERROR_HANDLE_DISK_FULL, IoSide::Writing, 101},
      {ERROR_NOT_ENOUGH_MEMORY, IoSide::Reading, 203},
      {ERROR_CRC, IoSide::Reading, 100},
      {ERROR_CRC, IoSide::Writing, 101},
      {ERROR_NETNAME_DELETED, IoSide::Writing, 101},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorCodeFromWindowsError(c.error, c.side), c.code) << "error " << c.error;

  // The cause reads as on other systems.
  struct Cause {
    DWORD error;
    const char* text;
  } causes[] = {
      {ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {ERROR_SHARING_VIOLATION, "Permission denied"},
      {ERROR_DISK_FULL, "No space left on device"},
  };
  // The texts are those of the errno, not of the code: the first two rows have codes 2 and 3 but
  // share ENOENT and so read alike.
  for (const Cause& c : causes)
    EXPECT_EQ(ioFailureCause(windowsFailure(c.error, FileOp::Open, IoSide::Writing, "MAIN.BBS")),
              c.text)
        << c.error;

  // No error, whatever its number, comes out as a code outside the table.
  const int documented[] = {2, 3, 4, 5, 100, 101, 103, 203};
  // Starts at 1 because 0 means success, and goes far enough to take in ERROR_DISK_QUOTA_EXCEEDED,
  // 1295.
  for (DWORD error = 1; error < 2000; ++error)
    for (IoSide side : {IoSide::Reading, IoSide::Writing})
      EXPECT_NE(std::find(std::begin(documented), std::end(documented),
                          errorCodeFromWindowsError(error, side)),
                std::end(documented))
          << error;
}

}  // namespace
}  // namespace plexbar
