// The announcement of coins about to be paid: the coins panel flies coins from `Tag` to its counter once
// the user's balance rises, then calls `Callback`.
#pragma once

#include <functional>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Tolmo::Rewards {

struct CoinsAwaiter {
    double PreparedCoins = 0;
    platform::engine::Ref<platform::engine::Transform> Tag;
    std::function<void()> Callback;
};

}  // namespace Tolmo::Rewards
