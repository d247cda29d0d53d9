/*
 * Builds the document in one string, placing commas and indentation from a stack with one flag for
 * each open bracket. Keys and values go through beforeValue first, which updates that state, so
 * calls must come in document order.
 */
#include "check/json_writer.h"

#include "platform/cp437.h"

namespace plexbar {

void JsonWriter::newLine() {
  out_ += '\n';
  out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::beforeValue() {
  // A value stays on its key's line; the key already placed any comma.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  newLine();
}

void JsonWriter::open(char bracket) {
  beforeValue();
  out_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  // Needs a matching open. Popping before newLine gives the bracket its opener's indent, and an
  // empty pair stays together as {}.
  bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newLine();
  out_ += bracket;
}

void JsonWriter::key(const std::string& name) {
  beforeValue();
  quoted(name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(const std::string& cp437) {
  beforeValue();
  quoted(cp437);
}

void JsonWriter::quoted(const std::string& cp437) {
  static const char kHex[] = "0123456789abcdef";
  out_ += '"';
  for (char ch : cp437ToUtf8(cp437)) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          out_ += "\\u00";
          out_ += kHex[c >> 4];
          out_ += kHex[c & 0x0F];
        } else {
          out_ += ch;
        }
    }
  }
  out_ += '"';
}

void JsonWriter::number(int64_t n) {
  beforeValue();
  out_ += std::to_string(n);
}

void JsonWriter::boolean(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

}  // namespace plexbar
