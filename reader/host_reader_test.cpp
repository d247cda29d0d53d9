/*
 * Runs readDisplayFile over whole files built by the fixtures and over short hand-made byte
 * strings. The built files start with a dispatch header whose lines test the caller and jump to
 * one of four sections, so many expected offsets are sums of line lengths. The tests check which
 * section a caller reaches, what the route and the delivered bytes hold, that a reused Reading
 * keeps nothing, and what the refusals say. readingFor serves readings that should succeed,
 * refusalOf those whose error message matters.
 */
#include "reader/host_reader.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/display_reading.h"

namespace plexbar {

namespace {

// These sections deliver just their text and a line end, which is enough to tell them apart.
const std::string kRegularStub = stubSection("REGULAR section");
const std::string kExpertStub = stubSection("EXPERT section");

// The sections follow the header in the order NOVICE, REGULAR, EXPERT, RIP; the offsets worked out
// in the tests rely on it.
std::string sampleFile(const DispatchLayout& layout) {
  return displayFile(layout, workedNoviceSection(), kRegularStub, kExpertStub, ripSection());
}

// The message of the refusal the reading ends in, or "" when it succeeds.
std::string refusalOf(const std::string& file, const Caller& caller) {
  Reading reading;
  std::string err;
  // `err` starts empty in every call, so an expected "" stands for a reading that succeeded.
  return readDisplayFile(file, caller, &reading, &err) ? "" : err;
}

}  // namespace

TEST(HostReader, EachKindOfCallerReachesItsSection) {
  DispatchLayout layout;
  layout.alternativeMenus = {{Level::DISGRACE, "DISGRACE"}};
  layout.regularLevels = {Level::TWIT, Level::WORTHY};
  layout.expertLevels = {Level::SYSOP};
  const std::string file = sampleFile(layout);
  // The header's line lengths. A level or help line takes 3 for the test, 7 for the jump and 2 for
  // the line end, so 12, and two levels make 24. The key test is 5 long, which gives 14. The
  // alternative-menu line is 3 + 2 + 8 for the name + 2 = 15.
  const uint32_t header = 15 + 14 + 12 + 24 + 12 + 12;
  const uint32_t novice = header,
                 regular = static_cast<uint32_t>(novice + workedNoviceSection().size()),
                 expert = static_cast<uint32_t>(regular + kRegularStub.size()),
                 rip = static_cast<uint32_t>(expert + kExpertStub.size());

  struct Case {
    const char* who;
    Caller caller;
    DisplayEnd end;
    uint32_t section;
  };
  // The order of the header lines decides where several apply: key R wins over the help level and
  // the privilege level, and a REGULAR caller goes to that section even at a level configured
  // EXPERT.
  const Case cases[] = {
      {"NOVICE caller", {Level::NORMAL, "NOVICE", ""}, DisplayEnd::EndOfDisplay, novice},
      {"NOVICE caller with other keys",
       {Level::NORMAL, "NOVICE", "AB"},
       DisplayEnd::EndOfDisplay,
       novice},
      {"REGULAR caller", {Level::NORMAL, "REGULAR", ""}, DisplayEnd::EndOfDisplay, regular},
      {"EXPERT caller", {Level::LIMITED, "EXPERT", ""}, DisplayEnd::EndOfDisplay, expert},
      {"level configured REGULAR",
       {Level::WORTHY, "NOVICE", ""},
       DisplayEnd::EndOfDisplay,
       regular},
      {"first level configured REGULAR",
       {Level::TWIT, "NOVICE", ""},
       DisplayEnd::EndOfDisplay,
       regular},
      {"level configured EXPERT", {Level::SYSOP, "NOVICE", ""}, DisplayEnd::EndOfDisplay, expert},
      {"REGULAR caller at a level configured EXPERT",
       {Level::SYSOP, "REGULAR", ""},
       DisplayEnd::EndOfDisplay,
       regular},
      {"RIP caller", {Level::NORMAL, "NOVICE", "R"}, DisplayEnd::RipEndOfScene, rip},
      {"RIP caller of help level EXPERT",
       {Level::SYSOP, "EXPERT", "AR"},
       DisplayEnd::RipEndOfScene,
       rip},
  };
  for (const Case& c : cases) {
    Reading reading = readingFor(file, c.caller);
    EXPECT_EQ(reading.end, c.end) << c.who;
    // Ends the test here if no section was passed, as the next line reads the optional.
    ASSERT_TRUE(reading.section) << c.who;
    EXPECT_EQ(*reading.section, c.section) << c.who;
  }

  // The alternative-menu level ends with its note before any section.
  Reading disgraced = readingFor(file, Caller{Level::DISGRACE, "REGULAR", "R"});
  // This caller also holds key R, so the result shows that the alternative-menu line comes before
  // the RIP jump.
  EXPECT_EQ(disgraced.end, DisplayEnd::AlternativeMenu);
  EXPECT_EQ(disgraced.alternativeMenu, "DISGRACE");
  EXPECT_FALSE(disgraced.section);
  EXPECT_TRUE(disgraced.received.empty());
}

TEST(HostReader, RouteListsTheHeaderLinesAndTheJumpTaken) {
  DispatchLayout layout;
  layout.regularLevels = {Level::WORTHY};
  const std::string file = sampleFile(layout);
  Reading reading = readingFor(file, Caller{Level::WORTHY, "NOVICE", ""});
  // The header is 14 + 12 + 12 + 12 = 50 bytes: the RIP line, the two help levels and the one
  // configured level.
  const uint32_t regular = static_cast<uint32_t>(50 + workedNoviceSection().size());

  // Three tested lines, the jump, the section start and the end of display make six. The check
  // also guards the indexing below.
  ASSERT_GE(reading.route.size(), 6u);
  const RouteStep& rip = reading.route[0];
  EXPECT_EQ(rip.kind, StepKind::TestedLine);
  EXPECT_EQ(rip.offset, 0u);
  EXPECT_EQ(rip.tests, std::vector<std::string>{"key test R"});
  EXPECT_FALSE(rip.held);
  const RouteStep& help = reading.route[1];
  // The RIP line before it takes bytes 0 to 13.
  EXPECT_EQ(help.offset, 14u);
  EXPECT_EQ(help.tests, std::vector<std::string>{"help test REGULAR"});
  EXPECT_FALSE(help.held);
  // The target is listed although the test failed and the jump was not taken.
  EXPECT_EQ(help.target, regular);
  const RouteStep& level = reading.route[2];
  EXPECT_EQ(level.offset, 26u);
  EXPECT_EQ(level.tests, std::vector<std::string>{"level test WORTHY"});
  EXPECT_TRUE(level.held);
  EXPECT_EQ(reading.route[3].kind, StepKind::Jump);
  // The jump's own offset lies behind the three bytes of the level test.
  EXPECT_EQ(reading.route[3].offset, 26u + 3);
  EXPECT_EQ(reading.route[3].target, regular);
  EXPECT_EQ(reading.route[4].kind, StepKind::SectionStart);
  EXPECT_EQ(reading.route[4].offset, regular);
  EXPECT_EQ(reading.route.back().kind, StepKind::EndOfDisplay);
  // Neither the section start byte nor the end-of-display code is delivered.
  EXPECT_EQ(reading.received, "REGULAR section\r\n");
}

TEST(HostReader, LinesOfOtherLevelsAndKeysAreLeftOut) {
  const std::string file = sampleFile({});
  Reading plain = readingFor(file, Caller{Level::NORMAL, "NOVICE", ""});
  Reading withKey = readingFor(file, Caller{Level::NORMAL, "NOVICE", "A"});
  Reading other = readingFor(file, Caller{Level::SYSOP, "NOVICE", "A"});
  // The first letter is left out of the search because it is a hot key: a colour change stands
  // between it and the rest of the word.
  EXPECT_NE(plain.received.find("ead messages"), std::string::npos);
  EXPECT_EQ(plain.received.find("ysop chat"), std::string::npos);
  EXPECT_NE(withKey.received.find("ysop chat"), std::string::npos);
  EXPECT_EQ(other.received.find("ead messages"), std::string::npos);
  // The section has two tested lines that the route does not list. Without key A one is shown and
  // one skipped; with it both are shown.
  EXPECT_EQ(plain.linesShown, 1);
  EXPECT_EQ(plain.linesSkipped, 1);
  EXPECT_EQ(withKey.linesShown, 2);
  // No host code reaches the terminal; each byte knows where it came from.
  EXPECT_EQ(withKey.received.find('\x0B'), std::string::npos);
  EXPECT_EQ(withKey.received.find("\x10Q"), std::string::npos);
  // The sizes must agree before the loop may index both.
  ASSERT_EQ(withKey.from.size(), withKey.received.size());
  // Looking every delivered byte up in the file proves the offsets through runs of text, codes and
  // skipped lines alike.
  for (size_t i = 0; i < withKey.received.size(); ++i)
    ASSERT_EQ(file[withKey.from[i]], withKey.received[i]);
}

TEST(HostReader, AReadingPassedInAgainHoldsNothingOfTheLastCaller) {
  DispatchLayout layout;
  layout.alternativeMenus = {{Level::DISGRACE, "DISGRACE"}};
  const std::string file = sampleFile(layout);
  Reading reused;
  std::string err;
  // The order makes leftovers visible: the third caller passes no section after two who did, and
  // the fourth must not inherit the third's menu name.
  for (const Caller& caller :
       {Caller{Level::NORMAL, "NOVICE", "R"}, Caller{Level::NORMAL, "NOVICE", "A"},
        Caller{Level::DISGRACE, "NOVICE", ""}, Caller{Level::SYSOP, "EXPERT", ""}}) {
    ASSERT_TRUE(readDisplayFile(file, caller, &reused, &err)) << err;
    Reading fresh = readingFor(file, caller);
    EXPECT_EQ(reused.received, fresh.received) << caller.level;
    EXPECT_EQ(reused.from, fresh.from);
    // For the route only the number of steps is compared; RouteStep has no equality operator.
    EXPECT_EQ(reused.route.size(), fresh.route.size());
    EXPECT_EQ(reused.end, fresh.end);
    EXPECT_EQ(reused.alternativeMenu, fresh.alternativeMenu);
    EXPECT_EQ(reused.section, fresh.section);
    EXPECT_EQ(reused.linesShown, fresh.linesShown);
    EXPECT_EQ(reused.linesSkipped, fresh.linesSkipped);
  }
}

TEST(HostReader, RipCallerReceivesOnlyTheLinesOfTheirLevel) {
  Reading reading = readingFor(sampleFile({}), Caller{Level::NORMAL, "NOVICE", "R"});
  // rfind with position 0 asks whether the text starts with this line.
  EXPECT_EQ(reading.received.rfind("!|Y00000100\r\n", 0), 0u);
  EXPECT_EQ(reading.received.find("\x0FN"), std::string::npos);  // the N code is passed over
  // The words can be searched whole here, unlike in the NOVICE section.
  EXPECT_NE(reading.received.find("Read messages"), std::string::npos);
  EXPECT_EQ(reading.received.find("Sysop"), std::string::npos);
  bool passedN = false;
  for (const RouteStep& step : reading.route) passedN = passedN || step.kind == StepKind::NCode;
  EXPECT_TRUE(passedN);
}

TEST(HostReader, LoopsAndBadJumpsAreClearErrors) {
  // Without its RIP section the RIP-key jump is left at 00000.
  DispatchLayout noRip;
  noRip.ripJump = false;
  std::string file = displayFile(noRip, workedNoviceSection(), kRegularStub, kExpertStub, "");
  // Holding key R makes the caller take the jump to 0, where the reading began, so the first jump
  // is already a loop.
  std::string message = refusalOf(file, Caller{Level::NORMAL, "NOVICE", "R"});
  EXPECT_NE(message.find("jump loop"), std::string::npos) << message;
  EXPECT_NE(message.find("00000"), std::string::npos) << message;
  // The same file reads well without key R, since the target of a jump that is not taken is not
  // checked.
  EXPECT_EQ(refusalOf(file, Caller{Level::NORMAL, "NOVICE", ""}), "");

  // Two jumps sending each other back and forth.
  std::string pingPong = bytesOf({0x0F, 'V'}) + "00009\r\n" + bytesOf({0x0F, 'V'}) + "00000\r\n";
  message = refusalOf(pingPong, Caller{});
  EXPECT_NE(message.find("jump loop"), std::string::npos) << message;
  EXPECT_NE(message.find("0 -> 9 -> 0"), std::string::npos) << message;

  // The file is only 9 bytes long, so the target is well formed but out of range.
  message = refusalOf(bytesOf({0x0F, 'V'}) + "99999\r\n", Caller{});
  EXPECT_NE(message.find("beyond the end of the file"), std::string::npos) << message;
  message = refusalOf(bytesOf({0x0F, 'V'}) + "00A12\r\n", Caller{});
  EXPECT_NE(message.find("not all digits"), std::string::npos) << message;
}

TEST(HostReader, TruncatedFilesAreClearErrors) {
  const std::string file = sampleFile({});
  // With no levels configured the header is 14 + 12 + 12 = 38 bytes.
  const size_t noviceEnd = 38 + workedNoviceSection().size();
  struct Case {
    const char* what;
    size_t length;
    Caller caller;
    const char* expected;
  };
  // The lengths cut at chosen bytes. The first jump takes bytes 5 to 11, so 10 ends inside it; 16
  // leaves a help test without its letter. Four bytes off the NOVICE section remove the whole end
  // code, three leave its 0x0F. At five bytes past that section the RIP section is gone, so the
  // jump to it leads out of the file.
  const Case cases[] = {
      {"inside a jump", 10, Caller{Level::NORMAL, "NOVICE", "R"},
       "byte 5: the file ends inside a jump"},
      {"inside a help test", 16, Caller{}, "byte 14: the file ends inside a help test"},
      {"in the middle of the NOVICE section", 400, Caller{}, "it is cut short"},
      {"right before the end-of-display code", noviceEnd - 4, Caller{},
       "the file ends before the end-of-display code"},
      {"inside the end-of-display code", noviceEnd - 3, Caller{},
       "the file ends inside a host code"},
      {"in the RIP section", file.size() - 4, Caller{Level::NORMAL, "NOVICE", "R"},
       "the file ends before the end-of-display code"},
      {"before the RIP section", noviceEnd + 5, Caller{Level::NORMAL, "NOVICE", "R"},
       "beyond the end of the file"},
  };
  for (const Case& c : cases) {
    // The header keeps the offsets of the full file, which is how a jump can point past the cut.
    std::string message = refusalOf(file.substr(0, c.length), c.caller);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
  }
  // An AVATAR code cut short names its offset.
  std::string cut = stubSection("x").substr(0, 2) + bytesOf({0x16, 0x01});
  // The code starts right behind the two bytes kept from the stub, and its attribute byte is
  // missing.
  EXPECT_EQ(refusalOf(cut, Caller{}),
            "byte 2: the file ends inside an AVATAR code; it is cut short");
}

TEST(HostReader, RepeatCountsAndHotKeyColoursAreNotLineEnds) {
  // A repeat count of 13 and a raw hot-key attribute of 13 on a skipped line.
  std::string file = "\x0B" +
                     bytesOf({0x10, 'Q', 'S', 0x19, ' ', 0x0D, 0x0A, 0x16, 0x01, 0x0D, 'x'}) +
                     "\r\n" + "shown\r\n\x0FQ";
  Reading reading = readingFor(file, Caller{Level::NORMAL, "NOVICE", ""});
  // The first line is for another level. Had the count 0x0D and the 0x0A after it passed for a
  // line end, the rest of that line would be delivered too.
  EXPECT_EQ(reading.received, "shown\r\n");
}

TEST(HostReader, MalformedTestsNameTheirOffset) {
  // Byte 0 is the section start, so the test begins at byte 1 and the message names that byte, not
  // the bad letter's.
  EXPECT_EQ(refusalOf("\x0B\x10QZ\r\n\x0FQ", Caller{}),
            "byte 1: level test with the unknown letter 'Z'");
  EXPECT_EQ(refusalOf("\x0B\x17HX\r\n\x0FQ", Caller{}),
            "byte 1: help test with the unknown letter 'X'");
  std::string message = refusalOf("\x0B\x17kIA\r\n\x0FQ", Caller{});
  // A key test names the offending byte instead: after 0x17, 'k', 'I' and 'A' at bytes 1 to 4, the
  // '\r' at 5 stands where a key or the closing blank belongs.
  EXPECT_NE(message.find("byte 5"), std::string::npos) << message;
}

}  // namespace plexbar
