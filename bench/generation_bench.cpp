// Generation in memory: menu and configuration bytes in, display bytes out.
// Reports display bytes per second; nothing here fails the build.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_menus.h"
#include "config/config_reader.h"
#include "driver/run.h"
#include "menu/menu_loader.h"
#include "rip/rip_renderer.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "text/text_renderer.h"

namespace plexbar {

namespace {

void addFiles(FakeFileSystem& fs, const BenchCase& c) {
  fs.addFile(c.name + ".MNU", c.menuBytes);
  if (!c.configuration.empty()) fs.addFile("plexbars.cfg", c.configuration);
  for (const std::string& icon : c.iconFiles) fs.addFile(icon, "");
}

FakeFileSystem filesFor(const BenchCase& c) {
  FakeFileSystem fs;
  addFiles(fs, c);
  return fs;
}

void setCounters(benchmark::State& state, const BenchCase& c, size_t bytesOut) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOut));
  state.counters["options"] = c.options;
  state.counters["display_bytes"] = static_cast<double>(bytesOut);
}

// The fake file system puts a replaced file in place as the run does, by a
// temporary name, and so copies its bytes three times; a run writes them
// once. Here the display file is written once, into the old one's place.
struct WriteOnceFileSystem : FakeFileSystem {
  std::string written;
  IoStatus replaceFile(const std::string&, const std::string& contents) override {
    written = contents;
    return {};
  }
};

// The whole run as the program makes it, on files held in memory, over an
// old display file.
void BM_Generation(benchmark::State& state, BenchSize size) {
  const BenchCase c = benchCase(size);
  WriteOnceFileSystem fs;
  addFiles(fs, c);
  fs.addFile(c.name + ".BBS", "");
  std::string shown;
  FakeConsole console{&shown};
  const std::vector<std::string> args{c.name};
  for (auto _ : state) {
    shown.clear();
    fs.log.clear();
    int status = runPlexbar(args, fs, console, Build::Dos);
    benchmark::DoNotOptimize(status);
  }
  const size_t bytesOut = fs.written.size();
  if (bytesOut == 0) state.SkipWithError("no display file was written");
  setCounters(state, c, bytesOut);
}

// The stages of the large run one by one, to show where its time goes.
struct Stages {
  BenchCase c = benchCase(BenchSize::Large);
  FakeFileSystem fs = filesFor(c);
  std::string shown;
  FakeConsole console{&shown};
  Settings settings;
  OutputSwitches switches;
  CompiledMenu menu;
  std::string display;
  std::optional<size_t> ripJump;
  size_t textBytes = 0;

  Stages() {
    applyConfiguration(c.configuration, settings, switches);
    std::string problem;
    parseCompiledMenu(c.menuBytes, &menu, &problem);
    renderTextMenus(menu, settings, display, true, &ripJump, &problem);
    textBytes = display.size();
  }
};

void BM_LargeParseMenu(benchmark::State& state) {
  Stages s;
  for (auto _ : state) {
    CompiledMenu menu;
    std::string problem;
    benchmark::DoNotOptimize(parseCompiledMenu(s.c.menuBytes, &menu, &problem));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.c.menuBytes.size()));
}

void BM_LargeConfiguration(benchmark::State& state) {
  Stages s;
  for (auto _ : state) {
    s.shown.clear();
    Settings settings;
    OutputSwitches switches;
    applyConfiguration(s.c.configuration, settings, switches);
    benchmark::DoNotOptimize(settings);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.c.configuration.size()));
}

void BM_LargeTextMenus(benchmark::State& state) {
  Stages s;
  for (auto _ : state) {
    s.display.clear();
    std::string problem;
    benchmark::DoNotOptimize(
        renderTextMenus(s.menu, s.settings, s.display, true, &s.ripJump, &problem));
  }
  setCounters(state, s.c, s.display.size());
}

void BM_LargeRipMenus(benchmark::State& state) {
  Stages s;
  for (auto _ : state) {
    s.shown.clear();
    s.display.resize(s.textBytes);  // keeps the text part, whose RIP jump is patched again
    IconList icons = loadIconList(s.fs, s.console);
    RipOutcome outcome = renderRipMenus(icons, s.menu, s.settings, s.display, s.ripJump);
    s.console.line(outcome.sysopListing);
    benchmark::DoNotOptimize(outcome);
  }
  setCounters(state, s.c, s.display.size() - s.textBytes);
}

BENCHMARK_CAPTURE(BM_Generation, small, BenchSize::Small);
BENCHMARK_CAPTURE(BM_Generation, medium, BenchSize::Medium);
BENCHMARK_CAPTURE(BM_Generation, large, BenchSize::Large);
BENCHMARK(BM_LargeParseMenu);
BENCHMARK(BM_LargeConfiguration);
BENCHMARK(BM_LargeTextMenus);
BENCHMARK(BM_LargeRipMenus);

}  // namespace

}  // namespace plexbar

BENCHMARK_MAIN();
