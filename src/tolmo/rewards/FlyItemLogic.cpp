/*
 * Splits an amount into shares and sends one pooled coin per share along a tweened path: a short
 * burst, a wait, then the move to the target. The coins' sequences are joined into one master
 * sequence whose target is the logic object, which is how Stop finds them. A share is reported
 * when its coin lands, and the completion callback belongs to the master. The coins return to the
 * pool when the master is killed.
 */
#include "tolmo/rewards/FlyItemLogic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

namespace Tolmo::Rewards {

using platform::engine::Vector2;
using platform::engine::Vector3;
namespace tween = platform::tween;

platform::engine::Transform* TransformPool::Rent() {
    // Takes the copy returned last and passes over entries whose object is gone; a new copy is
    // made only when the list runs out.
    while (!m_free.empty()) {
        platform::engine::Ref<platform::engine::Transform> item = m_free.back();
        m_free.pop_back();
        if (!item) continue;
        item->GetGameObject().SetActive(true);
        return item.Get();
    }
    if (!m_proto) return nullptr;
    platform::engine::GameObject* made = m_proto->Instantiate(m_parent ? m_parent.Get() : &GetTransform());
    if (!made) return nullptr;
    made->SetActive(true);
    return &made->GetTransform();
}

// Each rented copy must come back once only: there is no check for duplicates, and a copy listed
// twice could be rented for two flights.
void TransformPool::Return(platform::engine::Transform& item) {
    item.GetGameObject().SetActive(false);
    m_free.emplace_back(&item);
}

FlyMultipleItemLogic::~FlyMultipleItemLogic() {
    Stop();
}

// For 7.25 and ten coins at most, n is 7 and the share 1.04; six of them make 6.24 and the last
// coin carries 1.01. An amount of 0.4 still gives one coin, worth 0.4.
std::vector<double> FlyMultipleItemLogic::Shares(double amount, int maxItems) {
    const double whole = std::floor(amount);
    // Clamped while still a double, so a huge amount cannot overflow the int; the inner max keeps
    // n at 1 or more, which the division and back() need.
    const int n = static_cast<int>(std::clamp(whole, 1.0, static_cast<double>(std::max(1, maxItems))));
    // Cents, halves away from zero (std::round).
    const double share = std::round(amount / n * 100) / 100;
    std::vector<double> shares(static_cast<size_t>(n), share);
    shares.back() = share + (amount - share * n);
    return shares;
}

// `onStepCompleted` must be callable, as it is called without a test; `onCompleted` may be empty.
void FlyMultipleItemLogic::StartFlyItem(const FlyItemData& data, std::function<void(double)> onStepCompleted,
                                        std::function<void()> onCompleted) {
    const std::vector<double> shares = Shares(data.ItemsCount, m_maxItemsCount);
    auto rented = std::make_shared<std::vector<platform::engine::Ref<platform::engine::Transform>>>();
    tween::SequenceHandle master = tween::Tweens::Sequence().SetTarget(this);
    auto onStep = std::make_shared<std::function<void(double)>>(std::move(onStepCompleted));
    float t = 0;
    for (const double share : shares) {
        platform::engine::Transform* coin = data.Pool ? data.Pool->Rent() : nullptr;
        if (!coin) {
            // Without an image the coin's part still arrives.
            master.InsertCallback(0, [onStep, share] { (*onStep)(share); });
            continue;
        }
        rented->emplace_back(coin);
        coin->SetPosition(data.StartPosition);
        Vector2 d = platform::engine::Random::InsideUnitCircle();
        // Normalizing puts the burst on the rim of the ellipse; the fallback avoids dividing by a
        // length of almost zero.
        d = glm::length(d) > 1e-6f ? glm::normalize(d) : Vector2{1, 0};
        // The wait adds up from coin to coin, so they land one after another: with the default
        // times the first after about 1.6 seconds, the tenth after 2.03 to 2.33.
        t += platform::engine::Random::Range(m_minFlyInterval, m_maxFlyInterval);
        tween::SequenceHandle own = tween::Tweens::Sequence();
        own.AppendInterval(0.03f);
        if (auto* rect = dynamic_cast<platform::engine::RectTransform*>(coin)) {
            platform::engine::Ref<platform::engine::RectTransform> ref(rect);
            // Read after SetPosition above, so the burst is measured from the start position and
            // not from where the pooled coin last lay.
            const Vector2 burst =
                rect->AnchoredPosition() + Vector2{m_explosionRadius.x * d.x, m_explosionRadius.y * d.y};
            own.Append(tween::Tweens::To<Vector2>(
                           [ref] {
                               return ref ? ref->AnchoredPosition() : Vector2{0, 0};
                           },
                           [ref](Vector2 at) {
                               if (ref) ref->SetAnchoredPosition(at);
                           },
                           burst, m_waitTime)
                           .SetEase(tween::Ease::OutCirc));
        } else {
            // A coin without a RectTransform skips the burst but waits as long, which keeps its
            // landing time in step.
            own.AppendInterval(m_waitTime);
        }
        own.AppendInterval(t);
        own.Append(
            tween::TweenMove(*coin, {data.TargetPosition.x, data.TargetPosition.y, coin->Position().z}, m_flyTime)
                .SetEase(m_animType));
        own.AppendCallback([onStep, share] { (*onStep)(share); });
        master.Join(own);
    }
    platform::engine::Ref<TransformPool> pool = data.Pool;
    master.OnComplete([onCompleted = std::move(onCompleted)] {
        if (onCompleted) onCompleted();
    });
    // Returning the coins here and not on completion also covers flights dropped by Stop.
    master.OnKill([rented, pool] {
        for (auto& coin : *rented) {
            if (coin && pool) pool->Return(*coin);
        }
        rented->clear();
    });
}

void FlyMultipleItemLogic::Stop() {
    // The destructor comes through here too, possibly when there is no current engine any more;
    // then nothing is killed.
    if (platform::engine::Engine::Current()) tween::Tweens::Kill(this);
}

}  // namespace Tolmo::Rewards
