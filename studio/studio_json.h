#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "studio/caller_screens.h"
#include "studio/menu_list.h"
#include "studio/page_check.h"
#include "studio/preview.h"

namespace plexbar {

// What the studio's page receives, as JSON. CP437 texts become UTF-8, each
// byte its character.

// A body as sent: a directory's name need not be UTF-8, and such bytes are
// shown replaced.
std::string jsonText(const nlohmann::json& body);

// {"error": message}: every refusal's body.
std::string errorJson(const std::string& message);

// A picture as an address the page can show: "data:image/png;base64,...".
std::string dataAddress(const std::string& mediaType, const std::string& bytes);

nlohmann::json menuJson(const MenuEntry& menu);

// A preview with the levels drawn and the menu's options, under `id`, the
// check's report ("report": plexbar --check --json's document) and the
// banner ("banner": {cause, next}, or null). Without a preview (no menu in
// the directory) the check and the banner alone.
nlohmann::json previewJson(uint64_t id, const Preview* preview, const PageCheck& check,
                           const Banner& banner);

// A caller's screen: a picture as a data: address, a text screen's cells in
// base64, RIP buttons in screen pixels.
nlohmann::json screenJson(const CallerScreen& screen);

}  // namespace plexbar
