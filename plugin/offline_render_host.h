#pragma once

namespace fx {

// The host name that the project's render tool announces through the host-info call. A host of
// this name draws offline, frames as slowly or as fast as the machine allows and shown later at a
// fixed rate, so the frame clock follows the host time it sends instead of the wall clock. Live
// hosts never use this name.
inline constexpr const char kOfflineRenderHostName[] = "rimflare-render";

}  // namespace fx
