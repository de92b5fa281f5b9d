// The Tolmo framework: flow, boot, modules, UI, data, rewards, shop, ads, analytics and the rest.
#pragma once

namespace Tolmo {
inline constexpr const char* kFrameworkName = "Tolmo";
}
