// The gates folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class GatesPlatform;
class PassageItem;
class PlatformBase;

}  // namespace Content::VaultrunContent
