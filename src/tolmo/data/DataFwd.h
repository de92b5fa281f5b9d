// Declarations of the user data classes, for headers that only name them by pointer or reference.
#pragma once

namespace Modules::Core::Modules::Scripts::Model::User {
class User;
}  // namespace Modules::Core::Modules::Scripts::Model::User
namespace Modules::Core::Modules::Scripts::Model::Item {
class IItemView;
}  // namespace Modules::Core::Modules::Scripts::Model::Item
