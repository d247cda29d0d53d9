/*
 * Puts colour numbers and text attributes into words from one shared table.
 */
#include "config/colours.h"

namespace plexbar {

namespace {

const char* const kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};

}  // namespace

std::string colourName(int colour) {
  return colour >= 0 && colour < 16 ? kColourNames[colour] : "?";
}

std::string attributeColours(uint8_t attribute) {
  // The masks keep both indexes inside the table for any byte: 0x9E gives "yellow on blue", its
  // high bit left out.
  return std::string(kColourNames[attribute & 0x0F]) + " on " +
         kColourNames[(attribute >> 4) & 0x07];
}

}  // namespace plexbar
