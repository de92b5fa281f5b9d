// Declarations of the asset system's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::assets {
class AssetCatalog;
class ConfigAsset;
class ObjectTemplate;
}  // namespace platform::assets
