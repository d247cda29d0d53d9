/*
 * Checks the argument reader against one small command line whose options cover the different
 * kinds: switches, free values, a fixed list with further values, short names and an entry for the
 * usage alone. The tests read argument lists through a helper that returns the outcome, the
 * arguments and the error together. Messages and usage are compared as whole texts, so a change of
 * wording or spacing in the reader shows up here.
 */
#include "platform/argument_reader.h"

#include <gtest/gtest.h>

namespace plexbar {

namespace {

// Exactly one character, so neither "" nor "10" passes; the empty value of "--level=" is refused
// because of this.
bool isDigit(const std::string& value) {
  return value.size() == 1 && value[0] >= '0' && value[0] <= '9';
}

// The options read point into this table, so it has to last as long as any result does. "--colour"
// has no help and so no line in the usage, and "--sample-text" is wider than the help column on
// purpose of the layout test.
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
            {.name = "--colour", .valueRefused = "the colour goes with --level"},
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
  std::string err;
};

// The result keeps pointers into `line`, so a command line built just for the call would leave
// them dangling once the call's statement ends.
Read read(const std::vector<std::string>& args, const CommandLine& line = kLine) {
  Read r;
  r.ok = readArguments(line, args, &r.arguments, &r.err);
  return r;
}

}  // namespace

TEST(ArgumentReader, ValuesInEitherFormAndOperandsInOrder) {
  // Ten arguments: six make up the four options with their values, three are operands, and the
  // first "--" is stored in neither list.
  Read r = read({"a", "--config", "x.cfg", "-o", "-", "--level=high", "-h", "--", "--check", "-"});
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.arguments.options.size(), 4u);
  EXPECT_EQ(r.arguments.options[0].option->name, "--config");
  EXPECT_EQ(r.arguments.options[0].value, "x.cfg");
  // The index of "--config" itself; its value stood at 2.
  EXPECT_EQ(r.arguments.options[0].at, 1u);
  EXPECT_EQ(r.arguments.options[1].option->name, "-o");
  EXPECT_EQ(r.arguments.options[1].value, "-");     // a value, whatever it looks like
  EXPECT_EQ(r.arguments.options[2].value, "HIGH");  // as listed, in any letter case
  EXPECT_EQ(r.arguments.options[3].option->name, "--help");
  EXPECT_EQ(r.arguments.operands, (std::vector<std::string>{"a", "--check", "-"}));
  EXPECT_TRUE(given(r.arguments, "--help"));
  // It came after "--", so it is an operand, not an option.
  EXPECT_FALSE(given(r.arguments, "--check"));

  // The value is split off at the first '=' alone, "7" passes as one of the other values, and the
  // empty argument is kept as an operand.
  r = read({"--config=a=b", "--level", "7", "", "-"});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.arguments.options[0].value, "a=b");
  EXPECT_EQ(r.arguments.options[1].value, "7");
  EXPECT_EQ(r.arguments.operands, (std::vector<std::string>{"", "-"}));
}

TEST(ArgumentReader, Mistakes) {
  // These copies are made before the cases, which hold pointers to them.
  CommandLine dashed = kLine;
  dashed.dashIsOption = true;
  CommandLine serve = kLine;
  serve.mode = "--serve";
  // `line` stands last and has a default, so only a case read with another command line has to
  // name one.
  struct Case {
    std::vector<std::string> args;
    std::string message;  // between "tool: " and the pointer to --help
    const CommandLine* line = &kLine;
  } cases[] = {
      {{"--chek"}, "unknown option '--chek'; did you mean '--check'?"},
      {{"--confi=x"}, "unknown option '--confi=x'; did you mean '--config'?"},
      {{"--color"}, "unknown option '--color'; did you mean '--colour'?"},
      {{"--bogus"}, "unknown option '--bogus'"},
      // Short names are too short to guess at, and -o takes no "=".
      {{"-x"}, "unknown option '-x'"},
      {{"-rf"}, "unknown option '-rf'"},
      {{"-"}, "unknown option '-'", &dashed},
      {{"--rip"}, "unknown option '--rip' with --serve", &serve},
      {{"--config"}, "--config needs a file name"},
      {{"--config="}, "--config needs a file name"},
      {{"x", "-o"}, "-o needs a value"},
      {{"--check=yes"}, "--check takes no value"},
      {{"--colour="}, "the colour goes with --level"},
      {{"--level", "mid"}, "unknown level 'mid'; use LOW, HIGH or a digit"},
      {{"--level="}, "unknown level ''; use LOW, HIGH or a digit"},
      // The first mistake is the one told.
      {{"--check=1", "--bogus"}, "--check takes no value"},
  };
  // The error is compared from beginning to end, so a second mistake told after the first would
  // fail too.
  for (const Case& c : cases) {
    Read r = read(c.args, *c.line);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.err, "tool: " + c.message + "\nTry 'tool --help' for more information.\n");
  }
}

TEST(ArgumentReader, UsageAndMistakeTexts) {
  // Two leading spaces and the column of 16 put the help after 18 characters, and the second line
  // of "--level" is indented by as many. The footer ends without a newline because none is added
  // to it.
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
  // The text put between brings its own newline; only the message is given one.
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
  // "dump" is just two added letters away, within the limit, so it is the length test that turns
  // this word down.
  EXPECT_EQ(nearestWord("du", words), "");  // too short to guess from
}

}  // namespace plexbar
