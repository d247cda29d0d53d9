#include "platform/argument_reader.h"

#include <gtest/gtest.h>

namespace plexbar {

namespace {

bool isDigit(const std::string& value) {
  return value.size() == 1 && value[0] >= '0' && value[0] <= '9';
}

const CommandLine kLine = {
    .program = "tool",
    .helpCommand = "tool --help",
    .options =
        {
            {.name = "--check", .help = "check only"},
            {.name = "--config",
             .value = "FILE",
             .help = "the file to read",
             .needs = "a file name",
             .emptyIsMissing = true},
            {.name = "--level",
             .value = "LEVEL",
             .help = "the level, one of\nLOW HIGH",
             .allowed = {"LOW", "HIGH"},
             .valueNoun = "level",
             .otherValues = "a digit",
             .isOtherValue = isDigit},
            {.name = "--colour"},
            {.name = "--sample-text", .value = "CODE=TEXT", .help = "a long left column"},
            {.name = "--serve", .help = "shown otherwise", .shown = "--serve [DIR]"},
            {.name = "-o", .value = "FILE", .help = "the output"},
            {.name = "--help", .shortName = "-h", .help = "show this text"},
            {.name = "--", .help = "the end of the options"},
        },
    .synopsis = "usage: tool [OPTION]... NAME\n",
    .helpColumn = 16,
    .footer = "Exit status: 0 done.",
};

struct Read {
  bool ok = false;
  Arguments arguments;
  ArgumentProblem problem;
};

Read read(const std::vector<std::string>& args, const CommandLine& line = kLine) {
  Read r;
  r.ok = readArguments(line, args, &r.arguments, &r.problem);
  return r;
}

}  // namespace

TEST(ArgumentReader, ValuesInEitherFormAndOperandsInOrder) {
  Read r = read({"a", "--config", "x.cfg", "-o", "-", "--level=high", "-h", "--", "--check", "-"});
  ASSERT_TRUE(r.ok) << r.problem.message;
  ASSERT_EQ(r.arguments.options.size(), 4u);
  EXPECT_EQ(r.arguments.options[0].option->name, "--config");
  EXPECT_EQ(r.arguments.options[0].value, "x.cfg");
  EXPECT_EQ(r.arguments.options[0].at, 1u);
  EXPECT_EQ(r.arguments.options[1].option->name, "-o");
  EXPECT_EQ(r.arguments.options[1].value, "-");     // a value, whatever it looks like
  EXPECT_EQ(r.arguments.options[2].value, "HIGH");  // as listed, in any letter case
  EXPECT_EQ(r.arguments.options[3].option->name, "--help");
  EXPECT_EQ(r.arguments.operands, (std::vector<std::string>{"a", "--check", "-"}));
  EXPECT_TRUE(given(r.arguments, "--help"));
  EXPECT_FALSE(given(r.arguments, "--check"));

  r = read({"--config=a=b", "--level", "7", "", "-"});
  ASSERT_TRUE(r.ok) << r.problem.message;
  EXPECT_EQ(r.arguments.options[0].value, "a=b");
  EXPECT_EQ(r.arguments.options[1].value, "7");
  EXPECT_EQ(r.arguments.operands, (std::vector<std::string>{"", "-"}));
}

TEST(ArgumentReader, Mistakes) {
  CommandLine dashed = kLine;
  dashed.dashIsOption = true;
  CommandLine serve = kLine;
  serve.mode = "--serve";
  struct Case {
    std::vector<std::string> args;
    ArgumentProblemKind kind;
    std::string message;
    const CommandLine* line = &kLine;
  } cases[] = {
      {{"--chek"},
       ArgumentProblemKind::UnknownOption,
       "unknown option '--chek'; did you mean '--check'?"},
      {{"--confi=x"},
       ArgumentProblemKind::UnknownOption,
       "unknown option '--confi=x'; did you mean '--config'?"},
      {{"--color"},
       ArgumentProblemKind::UnknownOption,
       "unknown option '--color'; did you mean '--colour'?"},
      {{"--bogus"}, ArgumentProblemKind::UnknownOption, "unknown option '--bogus'"},
      // Short names are too short to guess at, and -o takes no "=".
      {{"-x"}, ArgumentProblemKind::UnknownOption, "unknown option '-x'"},
      {{"-rf"}, ArgumentProblemKind::UnknownOption, "unknown option '-rf'"},
      {{"-"}, ArgumentProblemKind::UnknownOption, "unknown option '-'", &dashed},
      {{"--rip"},
       ArgumentProblemKind::UnknownOption,
       "unknown option '--rip' with --serve",
       &serve},
      {{"--config"}, ArgumentProblemKind::MissingValue, "--config needs a file name"},
      {{"--config="}, ArgumentProblemKind::MissingValue, "--config needs a file name"},
      {{"x", "-o"}, ArgumentProblemKind::MissingValue, "-o needs a value"},
      {{"--check=yes"}, ArgumentProblemKind::UnwantedValue, "--check takes no value"},
      {{"--level", "mid"},
       ArgumentProblemKind::ValueNotAllowed,
       "unknown level 'mid'; use LOW, HIGH or a digit"},
      {{"--level="},
       ArgumentProblemKind::ValueNotAllowed,
       "unknown level ''; use LOW, HIGH or a digit"},
  };
  for (const Case& c : cases) {
    Read r = read(c.args, *c.line);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.problem.kind, c.kind) << c.message;
    EXPECT_EQ(r.problem.message, c.message);
  }
  // The first mistake is the one told.
  EXPECT_EQ(read({"--check=1", "--bogus"}).problem.message, "--check takes no value");
}

TEST(ArgumentReader, UsageAndMistakeTexts) {
  EXPECT_EQ(usageText(kLine),
            "usage: tool [OPTION]... NAME\n"
            "  --check         check only\n"
            "  --config FILE   the file to read\n"
            "  --level LEVEL   the level, one of\n"
            "                  LOW HIGH\n"
            "  --sample-text CODE=TEXT  a long left column\n"
            "  --serve [DIR]   shown otherwise\n"
            "  -o FILE         the output\n"
            "  -h, --help      show this text\n"
            "  --              the end of the options\n"
            "Exit status: 0 done.");
  EXPECT_EQ(usageMistake(kLine, "no name given"),
            "tool: no name given\nTry 'tool --help' for more information.\n");
  EXPECT_EQ(usageMistake(kLine, "no name given", "usage: tool NAME\n"),
            "tool: no name given\nusage: tool NAME\nTry 'tool --help' for more information.\n");
}

TEST(ArgumentReader, NearestWord) {
  const std::vector<std::string> words = {"build", "dump", "check"};
  EXPECT_EQ(nearestWord("biuld", words), "build");  // a swap
  EXPECT_EQ(nearestWord("dup", words), "dump");
  EXPECT_EQ(nearestWord("chec", words), "check");
  EXPECT_EQ(nearestWord("bump", words), "dump");  // the nearer of two within reach
  EXPECT_EQ(nearestWord("frob", words), "");
  EXPECT_EQ(nearestWord("du", words), "");  // too short to guess from
}

}  // namespace plexbar
