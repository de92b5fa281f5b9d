// Declarations of the shop classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Modules::Shop {
class AbstractShopItemConfig;
class AlbumItemConfig;
class ShopConfig;
class ShopDebugShow;
class ShopElement;
class ShopGridElement;
class ShopItemsConfigBase;
class ShopPageMapElement;
class ShopTabElement;
class ShowArgs;
}  // namespace Tolmo::Modules::Shop
namespace Tolmo::Modules::Shop::Model {
class DataModel;
}  // namespace Tolmo::Modules::Shop::Model
namespace Tolmo::Modules::Shop::Ui {
class ShopPanel;
}  // namespace Tolmo::Modules::Shop::Ui
