#pragma once

namespace plexbar {

// The configuration file's name, looked up in the current directory
// whatever its letter case.
inline constexpr char kConfigurationFile[] = "plexbars.cfg";

}  // namespace plexbar
