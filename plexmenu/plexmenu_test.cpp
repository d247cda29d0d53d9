/*
 * Tests plexmenu from the outside: each run goes through runPlexmenu with a fake file system and a
 * fake console, and is judged by its exit status, its two output streams and the files left
 * behind. The helpers build and dump wrap one run each with fixed file names, so a test can feed
 * the output of one into the other and demand the same bytes back. Larger tests are tables of
 * cases walked by one loop, with SCOPED_TRACE naming the failing case where messages alone would
 * not. Sample files are read from the source tree, and the code page 437 conversion is also tested
 * directly.
 */
#include "plexmenu/plexmenu_run.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// Standard output and standard error are kept apart so that a test can demand that one of them is
// empty.
struct Outcome {
  int status;
  std::string out, err;
};

// The file system belongs to the caller, who can prepare it before the run and look at the files
// afterwards. FakeConsole takes a pointer to both, which is declared first so that it outlives the
// console; its contents are not read here.
Outcome plexmenu(FakeFileSystem& fs, const std::vector<std::string>& args) {
  Outcome r;
  std::string both;
  FakeConsole console{&both};
  r.status = runPlexmenu(args, fs, console);
  r.out = console.output;
  r.err = console.errors;
  return r;
}

// Builds the JSON text; the menu file bytes, or the error.
Outcome build(const std::string& json, std::string* bytes = nullptr) {
  // A new file system for each call, so no earlier output can be mistaken for this one. When
  // nothing was written, bytes becomes an empty string, which is why callers check the status too.
  FakeFileSystem fs;
  fs.addFile("M.json", json);
  Outcome r = plexmenu(fs, {"build", "M.json", "-o", "M.MNU"});
  if (bytes) *bytes = fs.contentsOf("M.MNU").value_or("");
  return r;
}

// The name M.MNU turns up in the notes and errors that the tests compare, so changing it means
// changing those texts.
Outcome dump(const std::string& bytes) {
  FakeFileSystem fs;
  fs.addFile("M.MNU", bytes);
  return plexmenu(fs, {"dump", "M.MNU"});
}

// Menu bytes contain zeros, at which a string made from a plain literal would stop, so the length
// is given by hand. s("\0T\0", 3) is a zero, a T and a zero; n must match the bytes written in the
// literal.
std::string s(const char* bytes, size_t n) { return std::string(bytes, n); }

// The message of M.json's refusal. A JSON syntax error's own wording is the
// JSON library's: only its line and its kind are checked.
void expectMessage(const std::string& err, const std::string& message) {
  // The message starts with the line number, as in "9: syntax error", so the prefix ends in a
  // colon without a space.
  const std::string expected = "plexmenu: M.json:" + message;
  // For a syntax error the comparison takes one character more than the prefix and expects a space
  // there, which shows that the library's wording follows.
  if (message.ends_with(": syntax error"))
    EXPECT_EQ(err.substr(0, expected.size() + 1), expected + " ") << err;
  else
    EXPECT_EQ(err, expected + "\n");
}

}  // namespace

TEST(Plexmenu, WorkedExampleRoundTrips) {
  std::string mnu = readSourceFile("menu/testdata/WORKED.MNU");
  std::string json = readSourceFile("plexmenu/testdata/WORKED.json");
  // 16 header bytes, three records of 26 (78), then 20 bytes of strings: the unused zero byte,
  // "MAIN", "Files" and one "Goodbye" that two options share, each with its zero. 16 + 78 + 20 =
  // 114.
  ASSERT_EQ(mnu.size(), 114u);

  Outcome d = dump(mnu);
  EXPECT_EQ(d.status, 0);
  // No notes may appear, because this file is laid out just as build lays one out.
  EXPECT_EQ(d.err, "");
  EXPECT_EQ(d.out, json);

  std::string built;
  EXPECT_EQ(build(json, &built).status, 0);
  EXPECT_EQ(built, mnu);
}

// Compares bytes rather than text: field order, comments and number or name spellings must leave
// no trace in the compiled file.
TEST(Plexmenu, OtherSpellingsBuildTheSameFile) {
  std::string mnu = readSourceFile("menu/testdata/WORKED.MNU");
  // Type and levels as numbers, lower-case names and keys, defaults left
  // out, comments, keys in another order, another layout.
  std::string json = R"({
    // the worked example
    "options": [
      {"text": "Files", "command": 101, "level": 2},
      {"command": 0, "level": "twit", "keys": "a1", "hidden": true, "text": "Goodbye"}, /* shares */
      {"command": 301, "level": 10, "keys": "", "text": "Goodbye"}
    ],
    "title": "MAIN", "type": 1})";
  std::string built;
  Outcome r = build(json, &built);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(built, mnu);
}

// Foreign files: every byte comes back, and what plexmenu would not have
// written itself is named.
TEST(Plexmenu, ForeignFilesRoundTripAndAreReported) {
  // The 14 bytes that fill a record from byte 12 to byte 25. The first and the last are nonzero,
  // so a copy that is short at either end changes the result.
  std::string unused14 = s("\x01\0\0\0\0\0\0\0\0\0\0\0\0\xFF", 14);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> notes;  // each must appear on standard error
    std::vector<std::string> json;   // each must appear in the dump
  };
  // In menuFileWithStrings the first argument is the header type, and a record reads command,
  // level, keys, flags, string offset and, if given, its unused bytes. Flags 0x8003 come out as
  // "hidden" for bit 0 and extraFlags 0x8002, which is 32770. In the stray case "T" ends at offset
  // 2, "junk" fills 3-6, "X" and its zero take 7-8 and "pad" is 9-11. In the long case the title
  // fills 1-300 and zeros sit at 301 and 302, so the text starts at 303.
  Case cases[] = {
      {"no options, no strings",
       menuFileWithStrings(0, {}, ""),
       {"the title starts at string-area offset 1, beyond the end of the file"},
       {R"("options": [])", R"("stringArea": "")"}},
      {"no options",
       menuFileWithStrings(3, {}, s("\0T\0", 3)),
       {},
       {R"("type": "C")", R"("title": "T")"}},
      {"header bytes 4-15",
       menuFileWithStrings(4, {}, s("\0T\0", 3), s("\0\0\0\0\0\0\0\0\0\0\x12\x34", 12)),
       {"header bytes 4-15 are not all zero; kept as \"unused\""},
       {R"("type": "CH")", R"("unused": "00 00 00 00 00 00 00 00 00 00 12 34")"}},
      {"record bytes 12-25 and flag bits",
       menuFileWithStrings(2, {{5, 1, 0, 0x8003, 3, unused14}}, s("\0T\0X\0", 5)),
       {"option 1: record bytes 12-25 are not all zero; kept as its \"unused\"",
        "option 1: flag bits other than bit 0 are set (0x8002); kept as its \"extraFlags\""},
       {R"("hidden": true)", R"("extraFlags": 32770)",
        R"("unused": "01 00 00 00 00 00 00 00 00 00 00 00 00 FF")"}},
      {"byte 0 of the string area",
       menuFileWithStrings(0, {{1, 2, 0, 0, 3}}, s("\x7FT\0X\0", 5)),
       {"the unused byte at string-area offset 0 is 0x7F"},
       {R"("stringArea": "\u007fT\u0000X\u0000")", R"("offset": 3)"}},
      {"stray bytes",
       menuFileWithStrings(0, {{1, 2, 0, 0, 7}}, s("\0T\0junkX\0pad", 12)),
       {"string-area bytes that belong to no string: offsets 3-6, 9-11"},
       {R"("text": "X", "offset": 7)"}},
      {"offset beyond the end",
       menuFileWithStrings(0, {{1, 2, 0, 0, 500}}, s("\0T\0", 3)),
       {"option 1 starts at string-area offset 500, beyond the end of the file"},
       {R"("text": "", "offset": 500)"}},
      {"string without its zero",
       menuFileWithStrings(0, {{1, 2, 0, 0, 3}}, s("\0T\0End", 6)),
       {"option 1 runs into the end of the file without a zero byte"},
       {R"("text": "End")"}},
      {"equal texts not shared",
       menuFileWithStrings(0, {{1, 2, 0, 0, 3}, {2, 2, 0, 0, 5}}, s("\0T\0X\0X\0", 7)),
       {"its strings are placed or shared differently"},
       {R"("offset": 3)", R"("offset": 5)"}},
      {"title shared with a text",
       menuFileWithStrings(0, {{1, 2, 0, 0, 1}}, s("\0T\0", 3)),
       {"its strings are placed or shared differently"},
       {R"("text": "T", "offset": 1)"}},
      {"texts in another order",
       menuFileWithStrings(0, {{1, 2, 0, 0, 5}, {2, 2, 0, 0, 3}}, s("\0T\0B\0A\0", 7)),
       {"its strings are placed or shared differently"},
       {}},
      {"code page 437 and control bytes",
       menuFileWithStrings(0, {{1, 2, 0, 0, 10}},
                           s("\0Caf\x82 \xB0\xB1\xB2\0\x01\x1B[\"\\\x7F\xFF\0", 18)),
       {},
       {R"("title": "Café ░▒▓")", R"("text": "\u0001\u001b[\"\\\u007f)"
                                  "\u00A0"
                                  "\""}},
      {"strings over 255 bytes",
       menuFileWithStrings(
           0, {{1, 2, 0, 0, 303}},
           s("\0", 1) + std::string(300, 'T') + s("\0\0", 2) + std::string(256, 'X')),
       {"the title is 300 bytes long", "option 1: its text is 256 bytes long",
        "option 1 runs into the end of the file without a zero byte"},
       {R"("offset": 303)"}},
      {"levels, keys and a type without names",
       menuFileWithStrings(
           7,
           {{65535, -1, 0xFFFFFFFF, 0, 3}, {0, 9, 0, 0, 3}, {0, 12, 0, 0, 3}, {0, -32768, 0, 0, 3}},
           s("\0T\0X\0", 5)),
       {},
       {R"("type": 7)",
        R"("command": 65535, "level": -1, "keys": "12345678ABCDEFGHIJKLMNOPQRSTUVWX")",
        R"("level": 9)", R"("level": 12)", R"("level": -32768)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome d = dump(c.bytes);
    ASSERT_EQ(d.status, 0) << d.err;
    // The prefix and the newline are part of the search, so a note has to match as a whole line.
    // Further notes do not fail a case that lists some.
    for (const std::string& note : c.notes)
      EXPECT_NE(d.err.find("plexmenu: M.MNU: note: " + note + "\n"), std::string::npos) << d.err;
    // A case without notes demands silence, so a note given for an ordinary file is caught as
    // well.
    if (c.notes.empty()) {
      EXPECT_EQ(d.err, "");
    }
    for (const std::string& part : c.json) EXPECT_NE(d.out.find(part), std::string::npos) << d.out;

    std::string built;
    // The dump goes straight back into build. This must work even for strings over 255 bytes,
    // which a description without a "stringArea" is refused for.
    Outcome b = build(d.out, &built);
    ASSERT_EQ(b.status, 0) << b.err << d.out;
    EXPECT_EQ(built, c.bytes);
    // Dumping the rebuilt file once more checks that the JSON depends on nothing but the bytes.
    EXPECT_EQ(dump(built).out, d.out);
  }
}

TEST(Plexmenu, TextsTakeCodePage437) {
  std::string built;
  ASSERT_EQ(build(R"({"type": "N", "title": "├─ Café ─┤", "options": [
      {"command": 1, "level": "NORMAL", "text": "\u0001 ■ ½"}]})",
                  &built)
                .status,
            0);
  // Skips the header and the single record, which leaves the string area from its offset 0.
  std::string strings = built.substr(16 + 26);
  EXPECT_EQ(strings, s("\0\xC3\xC4 Caf\x82 \xC4\xB4\0\x01 \xFE \xAB\0", 18));
}

// Fills the count of options, the title and the texts to their limit of 255 at once, first with
// equal texts and then with different ones.
TEST(Plexmenu, LimitsAreExactly255) {
  std::string longest(255, 'x');
  std::string options;
  for (int i = 0; i < 255; ++i)
    options +=
        std::string(i ? "," : "") + R"({"command": 1, "level": 2, "text": ")" + longest + "\"}";
  std::string json =
      R"({"type": "N", "title": ")" + longest + R"(", "options": [)" + options + "]}";
  std::string built;
  Outcome r = build(json, &built);
  ASSERT_EQ(r.status, 0) << r.err;
  // The string area is the unused byte, the title with its zero (256) and the one shared text with
  // its zero (256).
  EXPECT_EQ(built.size(), 16u + 26 * 255 + 1 + 256 + 256);  // 255 equal texts share one string
  // The largest case has to survive the way through JSON too, not just the first build.
  std::string again;
  EXPECT_EQ(build(dump(built).out, &again).status, 0);
  EXPECT_EQ(again, built);

  // 255 different texts of 255 bytes: the last offset still fits in 16 bits.
  options.clear();
  // The first two letters spell i in base 26, so no two texts are equal and none can be shared: i
  // = 0 gives "AA", i = 27 gives "BB" and i = 254 gives "UJ".
  for (int i = 0; i < 255; ++i) {
    std::string text = longest;
    text[0] = static_cast<char>('A' + i % 26);
    text[1] = static_cast<char>('A' + i / 26);
    options += std::string(i ? "," : "") + R"({"command": 1, "level": 2, "text": ")" + text + "\"}";
  }
  json = R"({"type": "N", "title": ")" + longest + R"(", "options": [)" + options + "]}";
  r = build(json, &built);
  ASSERT_EQ(r.status, 0) << r.err;
  // With nothing shared each text takes 256 bytes. The first starts at offset 257 and the last at
  // 257 + 254 * 256 = 65281, below the 65535 that 16 bits can hold.
  EXPECT_EQ(built.size(), 16u + 26 * 255 + 1 + 256 + 255 * 256);
  EXPECT_EQ(build(dump(built).out, &again).status, 0);
  EXPECT_EQ(again, built);
}

TEST(Plexmenu, BadDescriptionsNameTheLine) {
  const std::string base = R"({
  "type": "N",
  "title": "MAIN",
  "options": [
    {"command": 101, "level": "NORMAL", "text": "Files"},
    {
      "command": 301,
      "level": 10,
      "keys": "A",
      "text": "Goodbye"
    }
  ]
}
)";
  // from is looked up in base and its first occurrence is replaced by to, so from must be specific
  // enough to hit the intended spot.
  struct Case {
    std::string from, to;
    std::string message;  // after "plexmenu: M.json:"
  };
  Case cases[] = {
      {"\"level\": 10,", "\"level\": 10", "9: syntax error"},
      {"\"title\": \"MAIN\",", "\"title\": \"MAIN\" ,,", "3: syntax error"},
      {"\"NORMAL\"", "\"SUPERUSER\"",
       "5: option 1: unknown level name \"SUPERUSER\"; use TWIT, DISGRACE, LIMITED, NORMAL, "
       "WORTHY, PRIVIL, FAVORED, "
       "EXTRA, CLERK, ASSTSYSOP, SYSOP, HIDDEN or a number"},
      {"\"level\": 10", "\"level\": 40000",
       "8: option 2: \"level\" must be a whole number from -32768 to 32767"},
      {"\"level\": 10", "\"level\": 1.5",
       "8: option 2: \"level\" must be a whole number from -32768 to 32767"},
      {"\"command\": 301", "\"command\": -1",
       "7: option 2: \"command\" must be a whole number from 0 to 65535"},
      {"\"command\": 301", "\"command\": \"301\"",
       "7: option 2: \"command\" must be a whole number from 0 to 65535"},
      {"\"type\": \"N\"", "\"type\": \"X\"",
       "2: unknown header type \"X\"; use N, M, F, C, CH or a number from 0 to 65535"},
      {"\"type\": \"N\"", "\"type\": 65536", "2: \"type\" must be a whole number from 0 to 65535"},
      {"\"keys\": \"A\"", "\"keys\": \"AY\"",
       "9: option 2: unknown key \"Y\" in \"AY\"; the keys are 1 to 8 and A to X"},
      {"\"keys\": \"A\"", "\"keys\": \"0\"",
       "9: option 2: unknown key \"0\" in \"0\"; the keys are 1 to 8 and A to X"},
      {"\"keys\": \"A\"", "\"keys\": 256",
       "9: option 2: \"keys\" must be a string of key letters such as \"1A\""},
      {"\"keys\": \"A\"", "\"hidden\": 1", "9: option 2: \"hidden\" must be true or false"},
      {"\"Goodbye\"", "\"" + std::string(256, 'x') + "\"",
       "10: option 2: \"text\" is 256 bytes long; at most 255 fit"},
      {"\"Goodbye\"", "\"" + std::string(255, 'x') + "é\"",
       "10: option 2: \"text\" is 256 bytes long; at most 255 fit"},
      {"\"MAIN\"", "\"" + std::string(256, 'x') + "\"",
       "3: \"title\" is 256 bytes long; at most 255 fit"},
      {"\"Goodbye\"", "\"Good\\u0000bye\"",
       "10: option 2: \"text\" holds a zero byte, which would end it"},
      {"\"Goodbye\"", "\"Snow ☃\"",
       "10: option 2: \"text\" holds the character U+2603, which code page 437 lacks"},
      {"\"text\": \"Goodbye\"", "\"txt\": \"Goodbye\"", "10: option 2: unknown field \"txt\""},
      {"\"text\": \"Goodbye\"", "\"text\": 5", "10: option 2: \"text\" must be a string"},
      {"\"keys\": \"A\",", "\"text\": \"Bye\",",
       "10: the field \"text\" appears twice in one object"},
      {"      \"text\": \"Goodbye\"\n", "      \"hidden\": false\n",
       "6: option 2: \"text\" is missing"},
      {"\"title\": \"MAIN\",", "", "1: \"title\" is missing"},
      {"\"keys\": \"A\"", "\"offset\": 3", "9: option 2: \"offset\" needs a \"stringArea\""},
      {"\"keys\": \"A\"", "\"extraFlags\": 3",
       "9: option 2: \"extraFlags\" must leave bit 0 clear; that bit is \"hidden\""},
      {"\"keys\": \"A\"", "\"unused\": \"00 00\"",
       "9: option 2: \"unused\" must be 14 bytes in hexadecimal, such as \"00 1F …\""},
      {"\"title\": \"MAIN\",", "\"title\": \"MAIN\", \"stringArea\": \"\\u0000MAIN\\u0000\",",
       "5: option 1: \"offset\" is missing; with a \"stringArea\" every option needs one"},
      {"[", "{", "5: syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string json = base;
    size_t at = json.find(c.from);
    // Stops on a from text that base no longer contains; replace would throw std::out_of_range for
    // that position.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, c.from.size(), c.to);
    std::string built = "untouched";
    // Calls plexmenu rather than the build helper because an older M.MNU has to be there, to show
    // that a refused description leaves it alone.
    FakeFileSystem fs;
    fs.addFile("M.json", json);
    fs.addFile("M.MNU", "old");
    Outcome r = plexmenu(fs, {"build", "M.json", "-o", "M.MNU"});
    EXPECT_EQ(r.status, 1);
    expectMessage(r.err, c.message);
    EXPECT_EQ(fs.contentsOf("M.MNU"), "old");
  }
}

// Faults that do not fit into the template of the test above: wrong outer shapes, too many
// options, contradicting offsets, deep nesting and very long input.
TEST(Plexmenu, BadDescriptionsOfAWholeMenu) {
  struct Case {
    std::string json;
    std::string message;
  };
  std::string options256;
  for (int i = 0; i < 256; ++i)
    options256 += std::string(i ? ",\n" : "\n") + R"({"command": 1, "level": 2, "text": "x"})";
  // The menu, its list and an option are three levels, so the fourteenth bracket after "x" is the
  // 17th level. The key of 4000000 letters stays below the limit of 4194304 bytes, so the file is
  // read and its name is cut in the message, not refused for its size. The title belongs at offset
  // 1, where the stringArea of the fifth case holds "X" instead of "T".
  Case cases[] = {
      {"", "1: syntax error"},
      {"[]", "1: expected an object {…}"},
      {R"({"type": "N", "title": "T", "options": {}})", "1: \"options\" must be a list [...]"},
      {"{\"type\": \"N\", \"title\": \"T\", \"options\": [" + options256 + "]}",
       "257: more than 255 options (256); a menu holds at most 255"},
      {R"({"type": "N", "title": "T", "options": [], "stringArea": "\u0000X\u0000"})",
       "1: \"title\" is not the string at offset 1 of \"stringArea\"; change both, or drop "
       "\"stringArea\" and the "
       "offsets to have the strings laid out anew"},
      {"{\"type\": \"N\", \"title\": \"T\", \"stringArea\": \"\\u0000T\\u0000X\\u0000\", "
       "\"options\": [\n"
       "{\"command\": 1, \"level\": 2, \"text\": \"X\", \"offset\": 3},\n"
       "{\"command\": 1, \"level\": 2, \"text\": \"Y\", \"offset\": 3}]}",
       "3: option 2: \"text\" is not the string at offset 3 of \"stringArea\"; change both, or "
       "drop \"stringArea\" "
       "and the offsets to have the strings laid out anew"},
      {"{\"type\": \"N\", \"title\": \"T\", \"options\": [], \"x\": 1, \"x\": 2}",
       "1: the field \"x\" appears twice in one object"},
      {"{\"type\": \"N\", \"title\": \"T\", \"options\": []} trailing", "1: syntax error"},
      // Nesting is refused at the 17th level, before it costs memory.
      {std::string(100000, '[') + std::string(100000, ']'),
       "1: values nested deeper than 16 levels; a menu description needs three"},
      {R"({"type": "N", "title": "T", "options": [{"x": [[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]}]})",
       "1: values nested deeper than 16 levels; a menu description needs three"},
      // Echoed input is cut to a readable length.
      {"{\"" + std::string(4000000, 'k') + "\": 1}",
       "1: unknown field \"" + std::string(40, 'k') + "…\""},
      {"{\"type\": \"N\", \"" + std::string(100, 'x') + "\": 1, \"" + std::string(100, 'x') +
           "\": 2}",
       "1: the field \"" + std::string(40, 'x') + "…\" appears twice in one object"},
      {"{\"type\": \"N\", \"title\": \"T\", \"options\": \"" + std::string(1000000, 'n') + "}",
       "1: syntax error"},
  };
  for (const Case& c : cases) {
    // Some inputs are megabytes long, so the trace shows their beginning alone.
    SCOPED_TRACE(c.json.substr(0, 80));
    Outcome r = build(c.json);
    EXPECT_EQ(r.status, 1);
    expectMessage(r.err, c.message);
  }
  // The parser's message is the JSON library's: only its length is ours.
  Outcome r = build("{\"type\": \"N\", \"title\": \"T\", \"options\": \"" +
                    std::string(1000000, 'n') + "}");
  // The same input as the last case above, now checked for how long the message may grow.
  const std::string start = "plexmenu: M.json:1: syntax error";
  EXPECT_EQ(r.err.substr(0, start.size()), start);
  // The ellipsis is three bytes in UTF-8, and with the newline that makes four.
  EXPECT_EQ(r.err.substr(r.err.size() - 4), "…\n");
  // After the file name and line at most 200 bytes of message may follow, then those four bytes.
  EXPECT_LE(r.err.size(), std::string("plexmenu: M.json:1: ").size() + 200 + 4);
}

// A file that cannot be read as a menu gives one error line and no JSON at all.
TEST(Plexmenu, RefusedMenuFiles) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The option count is in header bytes 2 and 3, low byte first, so "\0\1" is 256. That case
  // brings all 256 records along, which leaves the count as the reason for refusal. In the last
  // case three records are promised but 60 bytes follow: two records take 52 and the third has 8
  // of its 26.
  Case cases[] = {
      {std::string(7, '\0'), "the file ends inside its 16-byte header (7 bytes)"},
      {std::string("\0\0\0\1", 4) + std::string(12, '\0') + std::string(26 * 256, '\0'),
       "it lists 256 options; a menu holds at most 255"},
      {std::string("\0\0\3\0", 4) + std::string(12, '\0') + std::string(60, '\0'),
       "the file ends inside option record 3 of 3"},
  };
  for (const Case& c : cases) {
    Outcome r = dump(c.bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "plexmenu: M.MNU: not a compiled menu file: " + c.message + "\n");
  }
}

// Goes through the ways to name files and commands, then through the mistakes, where status 2
// stands for wrong usage and 1 for a file that cannot be used.
TEST(Plexmenu, CommandLine) {
  std::string json = readSourceFile("plexmenu/testdata/WORKED.json");
  std::string mnu = readSourceFile("menu/testdata/WORKED.MNU");
  {
    // Without -o the menu file goes beside the description, named as the host names menus.
    FakeFileSystem fs;
    // The directory is kept as it is and the file name alone is put in capitals.
    fs.addFile("menus/main.json", json);
    EXPECT_EQ(plexmenu(fs, {"build", "menus/main.json"}).status, 0);
    EXPECT_EQ(fs.contentsOf("menus/MAIN.MNU"), mnu);
    // Names are found whatever their letter case; -o may come first.
    Outcome d = plexmenu(fs, {"-o", "menus/again.json", "dump", "menus/main.mnu"});
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(fs.contentsOf("menus/again.json"), json);
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error
  };
  // Usage is judged before any file is looked up: "dump a b" gives 2 although neither file exists.
  // The suggestions are for near misses, so "compile" and "frob" get none. A name of 100 letters
  // is shortened in the middle of its message.
  Case cases[] = {
      {{}, 2, "plexmenu: no command given\nusage: plexmenu build"},
      {{"build"}, 2, "plexmenu: build needs a MENU.json\nusage: plexmenu build"},
      {{"dump"}, 2, "plexmenu: dump needs a MENU\nusage: plexmenu build"},
      {{"compile", "M.json"}, 2, "plexmenu: unknown command 'compile'\nusage: plexmenu build"},
      {{"frob", "x"}, 2, "plexmenu: unknown command 'frob'\nusage: plexmenu build"},
      {{"biuld", "M.json"}, 2, "plexmenu: unknown command 'biuld'; did you mean 'build'?\n"},
      {{"dup", "M.MNU"}, 2, "plexmenu: unknown command 'dup'; did you mean 'dump'?\n"},
      {{"build", "M.json", "extra"},
       2,
       "plexmenu: build takes one MENU.json; 'extra' is one too many\n"},
      {{"dump", "a", "b"}, 2, "plexmenu: dump takes one MENU; 'b' is one too many\n"},
      {{"build", "M.json", "-o"},
       2,
       "plexmenu: -o needs one file name\nTry 'plexmenu --help' for more information.\n"},
      {{"build", "M.json", "-o", "A", "-o", "B"}, 2, "plexmenu: -o needs one file name\n"},
      {{"--hepl"}, 2, "plexmenu: unknown option '--hepl'; did you mean '--help'?\n"},
      {{"build", "M.json", "--force"},
       2,
       "plexmenu: unknown option '--force'\nTry 'plexmenu --help' for more information.\n"},
      {{"build", "NONE.json"}, 1, "plexmenu: NONE.json: not found\n"},
      {{"dump", "NONE.MNU"}, 1, "plexmenu: NONE.MNU: not found\n"},
      {{"build", "M.json", "-o", "nodir/M.MNU"},
       1,
       "plexmenu: nodir/M.MNU: cannot write it: No such file or directory\n"},
      {{"build", "sub"}, 1, "plexmenu: sub: is a directory\n"},
      {{"dump", "sub"}, 1, "plexmenu: sub: is a directory\n"},
      {{"dump", std::string(100, 'x')},
       1,
       "plexmenu: xxxxxxxxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxxxxxxxxxxxxxx: not found\n"},
  };
  for (const Case& c : cases) {
    // Set up anew for each case, so that a file written by one cannot change the result of the
    // next.
    FakeFileSystem fs;
    fs.addFile("M.json", json);
    fs.addDirectory("sub");
    Outcome r = plexmenu(fs, c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    // err holds the beginning of the expected text, so the comparison is cut to its length; the
    // full wording is checked once below.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
  // A mistake gets the usage lines and a pointer, not the whole help.
  FakeFileSystem none;
  EXPECT_EQ(plexmenu(none, {"frob", "x"}).err,
            "plexmenu: unknown command 'frob'\n"
            "usage: plexmenu build MENU.json [-o MENU.MNU]\n"
            "       plexmenu dump MENU [-o MENU.json]\n"
            "Try 'plexmenu --help' for more information.\n");
  // -- ends the options.
  FakeFileSystem dashed;
  dashed.addFile("-m.json", json);
  // After -- even "-o" is an operand. The operands are then build, -m.json, -o and x, and the
  // third is named as the one too many.
  Outcome built = plexmenu(dashed, {"build", "--", "-m.json", "-o", "x"});
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err.substr(0, 48), "plexmenu: build takes one MENU.json; '-o' is one");
  // Here -o comes before --, so it works as an option, and its value may itself begin with a dash.
  built = plexmenu(dashed, {"build", "-o", "-X.MNU", "--", "-m.json"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(dashed.contentsOf("-X.MNU"));

  FakeFileSystem fs;
  Outcome help = plexmenu(fs, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 21), "usage: plexmenu build");
  // Help that was asked for belongs on standard output with status 0, unlike the usage lines after
  // a mistake.
  EXPECT_EQ(help.err, "");
}

// A disk that fills up during the write must not cost the user the menu that was there before.
TEST(Plexmenu, FailedWriteKeepsTheOldFile) {
  FakeFileSystem fs;
  fs.addFile("M.json", readSourceFile("plexmenu/testdata/WORKED.json"));
  fs.addFile("M.MNU", "old");
  fs.faults.push_back({FileOp::Write, "M.MNU", 101});
  Outcome r = plexmenu(fs, {"build", "M.json", "-o", "M.MNU"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plexmenu: M.MNU: cannot write it: No space left on device\n");
  EXPECT_EQ(fs.contentsOf("M.MNU"), "old");
}

TEST(Cp437, EveryByteHasOneUtf8Form) {
  // Covers bytes 1 to 255. Getting the same bytes back shows that no two of them share a UTF-8
  // form, since one of the pair would return as the other.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp437ToUtf8(all);
  std::string back;
  uint32_t missing = 0;
  ASSERT_TRUE(cp437FromUtf8(utf8, &back, &missing));
  EXPECT_EQ(back, all);
  EXPECT_EQ(cp437ToUtf8("\xB3\xC4\xFE\xE1"), "│─■ß");
  // A lookalike is refused instead of being replaced quietly, and missing receives its code point,
  // here U+03B2.
  EXPECT_FALSE(cp437FromUtf8("β", &back, &missing));  // only ß stands for 0xE1
  EXPECT_EQ(missing, 0x03B2u);
}

namespace {

TEST(PlexmenuCommandLine, VersionStandardOutputAndNamesFoundAsPlexbarFindsThem) {
  const std::string mnu = readSourceFile("menu/testdata/WORKED.MNU");
  const std::string json = readSourceFile("plexmenu/testdata/WORKED.json");
  FakeFileSystem fs;
  fs.addFile("M.json", json);
  fs.addFile("Menus/MAIN.MNU", mnu);
  fs.addFile("menu.bin", mnu);

  // Neither form comes with a command, so the version must be handled before the operands are
  // checked.
  for (const char* option : {"-V", "--version"}) {
    Outcome r = plexmenu(fs, {option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "plexmenu (Plexbar) 4.0\n");
  }
  Outcome h = plexmenu(fs, {"-h"});
  EXPECT_EQ(h.status, 0);
  // rfind with position 0 can match at the very start alone, so this asks whether the text begins
  // that way.
  EXPECT_EQ(h.out.rfind("usage: plexmenu build", 0), 0u);

  // -o - is standard output: the file's bytes as they are, nothing written.
  size_t entries = fs.entries.size();
  Outcome built = plexmenu(fs, {"build", "M.json", "-o", "-"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, mnu);
  Outcome dumped = plexmenu(fs, {"dump", "Menus/MAIN.MNU", "-o", "-"});
  EXPECT_EQ(dumped.out, json);
  EXPECT_EQ(fs.entries.size(), entries);

  // "menus/main" finds Menus/MAIN.MNU: letter case is ignored in the directory as well, and .MNU
  // is added. The last name matches nothing either way, so it fails.
  struct {
    const char* asked;
    int status;
  } names[] = {
      {"menus/main", 0},  // MAIN.MNU as plexbar finds it
      {"MENUS/Main.mnu", 0},
      {"menu.bin", 0},  // a file of the very name given comes first
      {"menus/files", 1},
  };
  for (auto n : names) {
    Outcome r = plexmenu(fs, {"dump", n.asked});
    EXPECT_EQ(r.status, n.status) << n.asked << r.err;
    // A failed dump must leave standard output empty, since a redirected file would otherwise hold
    // half a description.
    EXPECT_EQ(r.out, n.status == 0 ? json : "") << n.asked;
  }
}

TEST(PlexmenuCommandLine, BuildWarnsAboutWhatPlexbarCuts) {
  FakeFileSystem fs;
  fs.addFile("cut.json",
             R"({"type": "N", "title": "A TITLE OF FIFTY-FOUR CHARACTERS, FOUR MORE THAN FIT!!",
    "options": [
      {"command": 1, "level": "NORMAL", "text": "Upload a file to the sysop"},
      {"command": 2, "level": "NORMAL", "text": "Exactly eighteen c"},
      {"command": 3, "level": "NORMAL", "hidden": true, "text": "Hidden and never shown anyway"},
      {"command": 4, "level": "NORMAL", "text": "\u00c7a et \u00e0 deux fois dix-huit"}
    ]})");
  // The title and two options are cut. "Exactly eighteen c" just fits and the hidden option is
  // passed over. In option 4, Ç and à count as one character each, which makes 26, and the cut
  // after 18 keeps the trailing space.
  Outcome r = plexmenu(fs, {"build", "cut.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.err,
      "plexmenu: cut.json: warning: the title is 54 characters; the text menus show the first 50: "
      "\"A TITLE OF FIFTY-FOUR CHARACTERS, FOUR MORE THAN F\"\n"
      "plexmenu: cut.json: warning: option 1 has 26 characters; plexbar shows \"Upload a file to "
      "t\"\n"
      "plexmenu: cut.json: warning: option 4 has 26 characters; plexbar shows \"\u00c7a et \u00e0 "
      "deux fois \"\n");
  // A warning does not stop the build: the status is 0 and the file is written under its default
  // name.
  EXPECT_TRUE(fs.contentsOf("CUT.MNU").has_value());
}

}  // namespace

TEST(Plexmenu, FilesItRefusesToReadOrReplace) {
  // Devices and FIFOs are neither read nor replaced (-o - is standard
  // output); files larger than any menu or description are refused unread.
  const std::string json = readSourceFile("plexmenu/testdata/WORKED.json");
  const std::string mnu = readSourceFile("menu/testdata/WORKED.MNU");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"build", "M.json", "-o", "/dev/null"},
       "plexmenu: /dev/null: not a regular file; it is left as it is\n"},
      {{"dump", "M.MNU", "-o", "fifo"},
       "plexmenu: fifo: not a regular file; it is left as it is\n"},
      {{"build", "fifo", "-o", "X.MNU"}, "plexmenu: fifo: not a regular file\n"},
      {{"dump", "/dev/null"}, "plexmenu: /dev/null: not a regular file\n"},
      {{"build", "HUGE.json", "-o", "X.MNU"},
       "plexmenu: HUGE.json: larger than 4194304 bytes, which no menu description is\n"},
      {{"dump", "HUGE.MNU"},
       "plexmenu: HUGE.MNU: larger than 72436 bytes, which no compiled menu is\n"},
  };
  // Every case runs against the same set of files, so the arguments alone decide what is refused.
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("M.json", json);
    fs.addFile("M.MNU", mnu);
    fs.addSpecial("/dev/null");
    fs.addSpecial("fifo");
    // A good description followed by blanks, and below it a good menu followed by zeros, so that
    // size is the reason for refusal and not the contents.
    fs.addFile("HUGE.json", json + std::string(4 << 20, ' '));
    fs.addFile("HUGE.MNU", mnu + std::string(72436, '\0'));
    Outcome r = plexmenu(fs, c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // Both must still be special entries after the run; a write that replaced one by a regular
    // file would show here.
    EXPECT_TRUE(fs.entries.at("/dev/null").special && fs.entries.at("fifo").special) << c.err;
    EXPECT_FALSE(fs.contentsOf("X.MNU")) << c.err;
  }
  // At the limit a description is read and judged on its text.
  FakeFileSystem fs;
  // Filled with blanks to exactly 4194304 bytes. The limit itself is allowed, and blanks after the
  // closing brace do no harm.
  fs.addFile("M.json", json + std::string((4 << 20) - json.size(), ' '));
  EXPECT_EQ(plexmenu(fs, {"build", "M.json", "-o", "X.MNU"}).status, 0);
  EXPECT_EQ(fs.contentsOf("X.MNU"), mnu);
}

// An allocation that fails during the run must end in the message and status of
// runCatchingOutOfMemory, with no output file left behind.
TEST(Plexmenu, AnAllocationThatFailsIsAnError) {
  ExhaustedFileSystem fs;
  fs.addFile("M.json", readSourceFile("plexmenu/testdata/WORKED.json"));
  Outcome r = plexmenu(fs, {"build", "M.json", "-o", "X.MNU"});
  EXPECT_EQ(r.status, 203);
  EXPECT_EQ(r.err, "plexmenu: out of memory\n");
  EXPECT_FALSE(fs.contentsOf("X.MNU"));
}

}  // namespace plexbar
