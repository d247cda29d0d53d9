#pragma once
#include <cstring>
#include <string>

namespace plexbar {

// Appends to a display file through a buffer of its own. The renderers'
// inner loops write many pieces of a few bytes each, and a string append
// costs several times a short copy; the buffer goes to the file when full
// and when the writer ends. Nothing may read or write the file itself
// while a writer is open on it.
class DisplayWriter {
 public:
  explicit DisplayWriter(std::string& display) : display_(display) {}
  DisplayWriter(const DisplayWriter&) = delete;
  DisplayWriter& operator=(const DisplayWriter&) = delete;
  ~DisplayWriter() { flush(); }

  void append(const char* bytes, size_t size) {
    if (size > sizeof buffer_ - used_) {
      flush();
      if (size > sizeof buffer_) {
        display_.append(bytes, size);
        return;
      }
    }
    std::memcpy(buffer_ + used_, bytes, size);
    used_ += size;
  }
  void append(const std::string& bytes) { append(bytes.data(), bytes.size()); }
  DisplayWriter& operator+=(const std::string& bytes) {
    append(bytes);
    return *this;
  }
  DisplayWriter& operator+=(char byte) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = byte;
    return *this;
  }

  void flush() {
    display_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  std::string& display_;
  char buffer_[4096];
  size_t used_ = 0;
};

}  // namespace plexbar
