#pragma once
// The check every exchange runs on the project address and the publishable key.
#include <string>
#include <string_view>

namespace vaq::services {

// Build settings of the hosted backend.
std::string_view hosting_domain();
std::string_view publishable_key_prefix();

// True for exactly "http://127.0.0.1:<port>" (1-65535, no leading zero): the local service.
bool is_loopback_project(std::string_view url);

// The empty text, or the message of the first failed check.
std::string validate_config(std::string_view url, std::string_view key);

}  // namespace vaq::services
