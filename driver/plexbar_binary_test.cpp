// Runs the real plexbar and plexbar5 programs in a scratch directory.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

struct Scratch {
  fs::path dir;
  Scratch() {
    char buf[] = "/tmp/plexbar-run-XXXXXX";
    dir = mkdtemp(buf);
  }
  ~Scratch() { fs::remove_all(dir); }
};

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs `program args` in `dir` without a shell: arguments reach the program as they are.
Result runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
  std::string binary = std::string(PLEXBAR_BINARY_DIR) + "/driver/" + program;
  fs::path outFile = dir / "..out", errFile = dir / "..err";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("LC_ALL", "C", 1);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Result r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, slurp(outFile), slurp(errFile)};
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

std::string workedMenu() { return slurp(fs::path(PLEXBAR_SOURCE_DIR) / "menu/testdata/WORKED.MNU"); }

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(PlexbarBinary, LowerCaseMenuFileInASubdirectory) {
  Scratch s;
  fs::create_directory(s.dir / "menus");
  spit(s.dir / "menus/main.mnu", workedMenu());
  Result r = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Plexbar 4.0 processing MENUS/MAIN.BBS");
  EXPECT_EQ(entries(s.dir / "menus"), (std::vector<std::string>{"MAIN.BBS", "main.mnu"}));
}

TEST(PlexbarBinary, MissingMenuFile) {
  Scratch s;
  spit(s.dir / "MAIN.BBS", "old");
  Result r = runProgram("plexbar", {"main"}, s.dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Filename MAIN.MNU not found\n"), std::string::npos);
  EXPECT_EQ(slurp(s.dir / "MAIN.BBS"), "old");
}

TEST(PlexbarBinary, ReadOnlyDisplayFileIsKept) {
  for (std::string program : {"plexbar", "plexbar5"}) {
    Scratch s;
    spit(s.dir / "MAIN.MNU", workedMenu());
    spit(s.dir / "MAIN.BBS", "old");
    chmod((s.dir / "MAIN.BBS").c_str(), 0444);
    Result r = runProgram(program, {"main"}, s.dir);
    EXPECT_EQ(r.status, 5) << program;
    std::string expected = program == "plexbar" ? "Runtime error 005 at 0001:0025.\n" : "Runtime error     5 at 0001:0025.";
    EXPECT_EQ(r.out.substr(r.out.find("Runtime")), expected) << program;
    EXPECT_EQ(slurp(s.dir / "MAIN.BBS"), "old");
    EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
  }
}

TEST(PlexbarBinary, NamesAreNeverInterpretedByAShell) {
  Scratch s;
  std::string name = "a b;$(touch x)..";
  spit(s.dir / (name + ".MNU"), workedMenu());
  Result r = runProgram("plexbar", {name}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(s.dir / "A B;$(TOUCH X)...BBS"));
  EXPECT_FALSE(fs::exists(s.dir / "x"));
}
