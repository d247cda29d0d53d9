/*
 * Derives a menu's two file names in turn: "main" gives "MAIN.MNU", and that gives "MAIN.BBS".
 */
#include "driver/file_names.h"

#include "platform/upper_case.h"

std::string menuFileNameFor(const std::string& argument) {
  std::string name = plainUpper(argument);
  if (name.find(".MNU") == std::string::npos) name += ".MNU";
  return name;
}

std::string displayFileNameFor(const std::string& menuFileName) {
  return menuFileName.substr(0, menuFileName.find(".MNU")) + ".BBS";
}
