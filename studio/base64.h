#pragma once
#include <string>

namespace plexbar {

// `bytes` in base64 (RFC 4648, with padding): how the page receives pictures
// and screen cells inside JSON.
std::string base64(const std::string& bytes);

}  // namespace plexbar
