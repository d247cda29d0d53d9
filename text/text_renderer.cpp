#include "text/text_renderer.h"

#include "text/dispatch_header.h"
#include "text/display_codes.h"
#include "text/section_drawing.h"

namespace plexbar {

namespace {

// Texts of the display file are at most 255 bytes.
constexpr size_t kMaxText = 255;

}  // namespace

bool renderTextMenus(CompiledMenu& menu, Settings& settings, std::string& display, bool ripJumpLine,
                     std::optional<size_t>* ripJump, std::string* err, TextMenuRows* rows) {
  if (menu.headerType < kColorGroups)
    settings.currentColors = settings.colorGroups[menu.headerType];

  DispatchJumps jumps = writeDispatchHeader(display, settings, ripJumpLine);

  // The title box centres the title by halves; the RIP menus show the
  // lengthened title too.
  if (menu.title.size() % 2 != 0 && menu.title.size() < kMaxText) menu.title += ' ';
  TextCanvas canvas{display, menu, settings, menu.title.substr(0, kMaxTitleField), ""};

  const std::array<int, kLevelSlots> novice = drawSection(canvas, SectionLevel::NOVICE);
  const size_t regularStart = display.size();
  const std::array<int, kLevelSlots> regular = drawSection(canvas, SectionLevel::REGULAR);
  if (rows) *rows = {novice, regular};
  const size_t expertStart = display.size();
  drawSection(canvas, SectionLevel::EXPERT);

  // The RIP section will begin where the text part ends.
  const size_t farthestTarget = ripJumpLine ? display.size() : expertStart;
  if (farthestTarget > kLargestJumpTarget) {
    *err = "the text menus take " + std::to_string(display.size()) +
           " bytes; the host's jumps reach at most " + std::to_string(kLargestJumpTarget);
    return false;
  }
  patchJumps(display, jumps.regular, static_cast<uint32_t>(regularStart));
  patchJumps(display, jumps.expert, static_cast<uint32_t>(expertStart));
  *ripJump = jumps.ripKey;
  return true;
}

}  // namespace plexbar
