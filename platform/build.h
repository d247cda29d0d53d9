#pragma once

namespace plexbar {

// The two builds of one source: the DOS program and the OS/2 program
// (plexbar5), which differ in their console and interrupt handling.
enum class Build { Dos, Os2 };

}  // namespace plexbar
