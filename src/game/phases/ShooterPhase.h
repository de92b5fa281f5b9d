// The gates phase: one money object at a time is thrown at the gates' priced cards. A card hit costs the
// card's price (already paid to the gates by the hit), a miss costs the gates' fine; the phase ends when
// the gates have opened and is lost when the player arrives with less than their price or runs out of money.
#pragma once

#include "game/gates/GatesFwd.h"
#include "game/phases/Aiming.h"
#include "game/template/ItemGenerator.h"
#include "platform/assets/ObjectTemplate.h"

namespace Content::VaultrunContent {

class ShooterPhase : public Aiming {
public:
    static constexpr float kThrowStartSeconds = 0.5f;
    static constexpr float kFlightSeconds = 1.6f;
    static constexpr float kNextMoneySeconds = 0.1f;

    void OnStartPhase(PlatformBase& platformBase, Player& player) override;
    void HandleFingerUp(platform::input::Finger& finger) override;
    void OnTrajectoryCalculation(platform::input::Finger& finger) override;

    bool IsCompletedPhase() const { return m_isCompletedPhase; }
    GatesPlatform* Gates() const;

protected:
    platform::engine::Routine ShotCoroutine() override;
    void CreateMoney() override;

private:
    platform::engine::Routine ThrowStart();
    void InitializeMoney();
    void CompletedPhase(PlatformBase& platformBase);

    ItemGenerator m_itemGenerator;
    platform::assets::ObjectTemplate* m_virtualMoney = nullptr;
    bool m_isCompletedPhase = false;
    bool m_screenshotAsked = false;
    platform::engine::Connection m_phaseEnded;
};

}  // namespace Content::VaultrunContent
