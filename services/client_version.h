#pragma once
// The build identity sent with every backend request and compared with release manifests.
#include <string_view>

namespace vaq::services::client_version {

inline constexpr int BUILD = 18;
inline constexpr std::string_view CHANNEL = "stable";

// Rules written for "the desktop build" test this constant, never a platform name.
#ifdef VAQ_ANDROID_BUILD
inline constexpr bool DESKTOP_BUILD = false;
inline constexpr std::string_view PLATFORM = "android";
#else
inline constexpr bool DESKTOP_BUILD = true;
inline constexpr std::string_view PLATFORM = "linux-x64";
#endif

}  // namespace vaq::services::client_version
