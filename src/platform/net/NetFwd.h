// Declarations of the network package's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::net {
class IWebClient;
}  // namespace platform::net
