// How earned coins fly to the coins counter: a pool of coin images, and the logic that bursts a handful of
// them out of where the coins come from and flies them to the counter, reporting each coin's share.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace Tolmo::Rewards {

// Copies of a prototype, made under the pool's parent and hidden again for reuse.
class TransformPool final : public platform::engine::Component {
public:
    // Editor-set: the copy's template, and where copies live (the pool's own object when none).
    std::shared_ptr<const platform::assets::ObjectTemplate> m_proto;
    platform::engine::Ref<platform::engine::Transform> m_parent;

    // A free copy, shown; null when the template cannot be built.
    platform::engine::Transform* Rent();
    void Return(platform::engine::Transform& item);
    size_t FreeCount() const { return m_free.size(); }

private:
    std::vector<platform::engine::Ref<platform::engine::Transform>> m_free;
};

struct FlyItemData {
    double ItemsCount = 0;  // the amount to deliver
    platform::engine::Vector3 TargetPosition{0, 0, 0};
    platform::engine::Vector3 StartPosition{0, 0, 0};
    platform::engine::Ref<TransformPool> Pool;
};

class FlyItemLogic {
public:
    float m_flyTime = 1.1f;
    platform::tween::Ease m_animType = platform::tween::Ease::OutSine;

    virtual ~FlyItemLogic() = default;
    // `onStepCompleted` gets each part of the amount as it arrives; `onCompleted` runs once all arrived.
    virtual void StartFlyItem(const FlyItemData& flyItemData, std::function<void(double)> onStepCompleted,
                              std::function<void()> onCompleted) = 0;
    // Drops the flights under way: no further steps, no completion.
    virtual void Stop() {}
};

class FlyMultipleItemLogic final : public FlyItemLogic {
public:
    int m_maxItemsCount = 10;
    platform::engine::Vector2 m_explosionRadius{200, 200};
    float m_minFlyInterval = 0.05f;
    float m_maxFlyInterval = 0.08f;
    float m_waitTime = 0.4f;

    ~FlyMultipleItemLogic() override;

    // Each coin's part of `amount`: as many coins as whole coins (1 … maxItems), each the amount over the
    // count rounded to cents, the last one carrying the rest so the parts add up to the amount.
    static std::vector<double> Shares(double amount, int maxItems);

    void StartFlyItem(const FlyItemData& flyItemData, std::function<void(double)> onStepCompleted,
                      std::function<void()> onCompleted) override;
    void Stop() override;
};

}  // namespace Tolmo::Rewards
