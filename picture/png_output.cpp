#include "picture/png_output.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <vector>

#include "platform/run_error.h"

namespace plexbar {

bool screenPng(const Screen& screen, std::string* png, std::string* err) {
  // The binary format: a character and an attribute byte per cell.
  std::vector<uint8_t> cells;
  cells.reserve(screen.cells.size() * 2);
  for (const Cell& cell : screen.cells) {
    cells.push_back(cell.character);
    cells.push_back(cell.attribute & 0x7F);
  }

  ansilove_ctx ctx;
  ansilove_options options;
  if (ansilove_init(&ctx, &options) != 0) {
    *err = "the picture library cannot start";
    return false;
  }
  ctx.buffer = cells.data();
  ctx.length = cells.size();
  options.columns = kScreenColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 9;
  int status = ansilove_binary(&ctx, &options);
  png->clear();
  std::string problem;
  if (status == 0 && ctx.png.buffer)
    png->assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
  else
    problem = ansilove_error(&ctx);
  // The cells are ours, not a mapped file: keep the library from unmapping them.
  ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
  ansilove_clean(&ctx);
  if (!png->empty()) return true;
  *err = "drawing the picture failed: " + problem;
  return false;
}

}  // namespace plexbar
