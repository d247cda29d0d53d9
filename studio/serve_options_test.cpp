/*
 * Tests the serving mode's command line: the defaults, both ways to write an option's value, the
 * text of a mistake and a set of refused lines. Parsing works on plain vectors of strings, so no
 * server is started.
 */
#include "studio/serve_options.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(ServeOptions, ReadsDirectoryPortAndAddress) {
  ServeOptions o;
  std::string err;
  ASSERT_TRUE(parseServeOptions({"--serve"}, &o, &err));
  EXPECT_EQ(o.dir, ".");
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.address, "127.0.0.1");
  EXPECT_FALSE(o.addressGiven);

  // parseServeOptions writes just what the line gives, so without a fresh struct the values of the
  // previous parse would show through.
  o = ServeOptions{};
  ASSERT_TRUE(
      parseServeOptions({"--serve", "menus", "--port", "8080", "--listen=0.0.0.0"}, &o, &err));
  EXPECT_EQ(o.dir, "menus");
  EXPECT_EQ(o.port, 8080);
  EXPECT_EQ(o.address, "0.0.0.0");
  EXPECT_TRUE(o.addressGiven);
  EXPECT_TRUE(asksForStudio({"menus", "--serve"}));
  EXPECT_FALSE(asksForStudio({"MAIN.BBS", "--rip"}));
  // After "--" it names a display file.
  EXPECT_FALSE(asksForStudio({"--", "--serve"}));

  o = ServeOptions{};
  // After "--" a leading dash no longer makes an option, so such a directory can be named.
  ASSERT_TRUE(parseServeOptions({"--serve", "--", "-menus"}, &o, &err));
  EXPECT_EQ(o.dir, "-menus");
}

TEST(ServeOptions, MistakesPointToTheStudiosHelp) {
  ServeOptions o;
  std::string err;
  EXPECT_FALSE(parseServeOptions({"--serve", "--prot", "8080"}, &o, &err));
  EXPECT_EQ(err,
            "plexview: unknown option '--prot' with --serve; did you mean '--port'?\n"
            "Try 'plexview --serve --help' for more information.\n");
}

TEST(ServeOptions, RefusesWhatItCannotUse) {
  // 65536 is one past the highest port. "--port" at the end has no value at all, while "--port="
  // has an empty one; both must fail. "--rip" is refused because the table for this mode does not
  // list it.
  const std::vector<std::vector<std::string>> wrong = {
      {"--serve", "--port"},        {"--serve", "--port", "65536"}, {"--serve", "--port", "-1"},
      {"--serve", "--port", "80x"}, {"--serve", "--port="},         {"--serve", "--listen="},
      {"--serve", "a", "b"},        {"--serve", "--rip"},
  };
  for (const auto& args : wrong) {
    ServeOptions o;
    std::string err;
    EXPECT_FALSE(parseServeOptions(args, &o, &err)) << args.back();
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace plexbar
