// The level folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class VaultrunLevelInfo;

}  // namespace Content::VaultrunContent
