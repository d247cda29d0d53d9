#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plexbar {

// Writes one JSON document, indented by two blanks a level. Strings are
// CP437 bytes, written as UTF-8. The calls must make a well-formed
// document: a value inside an object follows its key.
class JsonWriter {
 public:
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(const std::string& name);
  void string(const std::string& cp437);
  void number(int64_t n);
  void boolean(bool b);
  void null();

  // A key and its value at once.
  void field(const std::string& name, const std::string& value) { key(name), string(value); }
  void field(const std::string& name, const char* value) { key(name), string(value); }
  void field(const std::string& name, int64_t value) { key(name), number(value); }
  void field(const std::string& name, bool value) { key(name), boolean(value); }

  // The document, ended by a line end.
  std::string text() const { return out_ + "\n"; }

 private:
  void open(char bracket);
  void close(char bracket);
  void beforeValue();
  void newLine();
  void quoted(const std::string& cp437);

  std::string out_;
  std::vector<bool> empty_;  // for each open object or array: nothing in it yet
  bool afterKey_ = false;
};

}  // namespace plexbar
