#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// The words for the 16 colours of the PC's text screen, which RIPscrip's
// EGA palette numbers alike, and for a text attribute: one vocabulary for
// every program.

// The name of a colour 0 to 15 ("light cyan"); "?" for any other number.
std::string colourName(int colour);

// A text attribute's colours: "yellow on blue", the background from its
// low three bits. The high bit is the blink bit, not a bright background.
std::string attributeColours(uint8_t attribute);

// Whether the attribute's high bit makes its text blink.
constexpr bool blinks(uint8_t attribute) { return (attribute & 0x80) != 0; }

// What the blink bit does, in the words of the colour names.
inline constexpr char kBlinkWord[] = "blinking";

}  // namespace plexbar
