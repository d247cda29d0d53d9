#pragma once
#include <string>

namespace plexbar {

// plexview's way to stop on input it refuses: thrown by its readers and
// writers, caught by view.cpp, which prints the message and exits with the
// status. The rest of the project returns a status with `std::string* err`
// instead; plexview is still to follow.
struct Refusal {
  int status;
  std::string message;
};

}  // namespace plexbar
