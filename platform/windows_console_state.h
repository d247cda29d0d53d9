#pragma once

namespace plexbar {

// Gives the console back the output code page it had before the program set
// its own; nothing when the program set none.
void restoreConsoleCodePage();

}  // namespace plexbar
