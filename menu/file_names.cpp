#include "menu/file_names.h"

#include "platform/path_lookup.h"
#include "platform/upper_case.h"

namespace plexbar {

std::string menuFileNameFor(const std::string& argument) {
  std::string name = plainUpper(argument);
  if (name.find(".MNU") == std::string::npos) name += ".MNU";
  return name;
}

std::string displayFileNameFor(const std::string& menuFileName) {
  return menuFileName.substr(0, menuFileName.find(".MNU")) + ".BBS";
}

MenuNames menuNamesFor(const std::string& argument) {
  MenuNames n;
  n.menuFile = menuFileNameFor(argument);
  n.displayFile = displayFileNameFor(n.menuFile);
  // Upper-casing keeps every byte in its place, so the typed form lines up
  // with the upper-cased one.
  n.menuLookup = argument + n.menuFile.substr(argument.size());
  size_t cut = n.menuFile.find(".MNU");
  std::string typedDisplay = n.menuLookup.substr(0, cut) + ".BBS";
  size_t slash = typedDisplay.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  n.displayLookup = typedDisplay.substr(0, start) + n.displayFile.substr(start);
  return n;
}

namespace {

// The file `name` names when there is one, else the one `lookup` names.
std::string findFileFor(FileSystem& fs, const std::string& name, const std::string& lookup) {
  std::string path = findEntry(fs, name);
  if (!path.empty() && !fs.stat(path).isDirectory) return path;
  std::string found = findEntry(fs, lookup);
  // A directory of the name given, and no file: the caller says what it is.
  return found.empty() ? path : found;
}

}  // namespace

std::string findMenuFile(FileSystem& fs, const std::string& name) {
  return findFileFor(fs, name, menuNamesFor(name).menuLookup);
}

std::string findDisplayFile(FileSystem& fs, const std::string& name) {
  return findFileFor(fs, name, menuNamesFor(name).displayLookup);
}

}  // namespace plexbar
