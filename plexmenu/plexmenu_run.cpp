#include "plexmenu/plexmenu_run.h"

#include "plexmenu/menu_json.h"
#include "platform/path_lookup.h"

namespace {

constexpr int kStatusError = 1;
constexpr int kStatusUsage = 2;

const char kUsage[] =
    "usage: plexmenu build MENU.json [-o MENU.MNU]\n"
    "       plexmenu dump MENU.MNU [-o MENU.json]\n"
    "\n"
    "build  writes the compiled menu file that MENU.json describes; without -o it\n"
    "       is written beside it, named in capitals with .MNU (main.json: MAIN.MNU)\n"
    "dump   writes the JSON description of a compiled menu file, to standard\n"
    "       output without -o; bytes a build would not write back by itself are\n"
    "       kept in the description and named in notes on standard error\n"
    "\n"
    "  -o FILE   the file to write\n"
    "  --help    show this text\n";

std::string reason(const IoStatus& status) {
  switch (status.code) {
    case 2: return "no such file";
    case 3: return "no such directory";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 101: return "disk full";
    default: return "error " + std::to_string(status.code);
  }
}

struct Output {
  std::string* out;
  std::string* err;
  int fail(const std::string& message) {
    *err += "plexmenu: " + message + "\n";
    return kStatusError;
  }
};

bool readInput(FileSystem& fs, Output& o, const std::string& name, std::string* contents) {
  std::string path = findEntry(fs, name);
  IoStatus status = path.empty() ? IoStatus{2, FileOp::Open} : fs.readFile(path, contents);
  if (status.ok()) return true;
  o.fail(name + ": cannot " + fileOpName(status.op) + " it: " + reason(status));
  return false;
}

bool writeOutput(FileSystem& fs, Output& o, const std::string& name, const std::string& contents) {
  IoStatus status = fs.replaceFile(pathForCreate(fs, name), contents);
  if (status.ok()) return true;
  o.fail(name + ": cannot " + fileOpName(status.op) + " it: " + reason(status));
  return false;
}

// main.json gives MAIN.MNU beside it, as the host names its menus.
std::string defaultMenuFileName(const std::string& jsonName) {
  size_t slash = jsonName.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = jsonName.rfind('.');
  std::string base = jsonName.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return jsonName.substr(0, start) + base + ".MNU";
}

int build(FileSystem& fs, Output& o, const std::string& input, std::string output) {
  std::string text;
  if (!readInput(fs, o, input, &text)) return kStatusError;
  MenuDescription menu;
  JsonProblem problem;
  if (!menuFromJson(text, &menu, &problem))
    return o.fail(input + ":" + std::to_string(problem.line) + ": " + problem.message);
  if (output.empty()) output = defaultMenuFileName(input);
  return writeOutput(fs, o, output, menuFileBytes(menu)) ? 0 : kStatusError;
}

int dump(FileSystem& fs, Output& o, const std::string& input, const std::string& output) {
  std::string bytes;
  if (!readInput(fs, o, input, &bytes)) return kStatusError;
  MenuDescription menu;
  std::vector<std::string> notes;
  std::string problem;
  if (!readMenuFile(bytes, &menu, &problem)) return o.fail(input + ": " + problem);
  noteForeignBytes(&menu, &notes);
  // Whatever is dumped must build back to the very same bytes.
  if (menuFileBytes(menu) != bytes)
    return o.fail(input + ": cannot describe this file faithfully (a fault of plexmenu)");
  for (const std::string& note : notes) *o.err += "plexmenu: " + input + ": note: " + note + "\n";
  std::string json = menuToJson(menu);
  if (output.empty()) {
    *o.out += json;
    return 0;
  }
  return writeOutput(fs, o, output, json) ? 0 : kStatusError;
}

}  // namespace

int runPlexmenu(const std::vector<std::string>& args, FileSystem& fs, std::string* out, std::string* err) {
  Output o{out, err};
  std::vector<std::string> operands;
  std::string output;
  bool outputGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      *out += kUsage;
      return 0;
    }
    if (a == "-o") {
      if (i + 1 == args.size() || outputGiven) {
        *err += std::string("plexmenu: -o needs one file name\n") + kUsage;
        return kStatusUsage;
      }
      output = args[++i];
      outputGiven = true;
    } else if (a.size() > 1 && a[0] == '-') {
      *err += "plexmenu: unknown option " + a + "\n" + kUsage;
      return kStatusUsage;
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2 || (operands[0] != "build" && operands[0] != "dump") || (outputGiven && output.empty())) {
    *err += kUsage;
    return kStatusUsage;
  }
  return operands[0] == "build" ? build(fs, o, operands[1], output) : dump(fs, o, operands[1], output);
}
