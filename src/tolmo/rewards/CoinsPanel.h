// The small panel with the player's coin balance. Earning code announces coins with a CoinsAwaiter signal
// (where they come from) and then raises the balance: the panel flies coins from there to its counter,
// counting up as each arrives, and calls the earner back. Without an announcement the counter jumps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/rewards/CoinsAwaiter.h"
#include "tolmo/rewards/FlyItemLogic.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Modules::Core::Modules::Scripts::UI::Panels {

class CoinsPanelData : public Tolmo::UI::UIPanelData {
public:
    // Where the counter's content sits (its anchored position).
    platform::engine::Vector2 AnchorPosition{0, 0};
};

class CoinsPanel : public Tolmo::UI::UiPanel<CoinsPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Modules.Core.Modules.Scripts.UI.Panels.CoinsPanel";
    static constexpr std::string_view kTypeName = "CoinsPanel";

    // Editor-set.
    std::string m_defaultFormat = "0.00";
    platform::engine::Ref<platform::engine::Transform> m_targetTag;
    platform::engine::Ref<platform::engine::Text> m_coinsValue;
    platform::engine::Ref<Tolmo::Rewards::TransformPool> m_coinPool;
    platform::engine::Ref<platform::engine::RectTransform> m_contentRectTransform;
    platform::engine::Ref<platform::engine::LayoutGroup> m_contentLayoutGroup;
    std::shared_ptr<Tolmo::Rewards::FlyItemLogic> m_flyItemLogic;
    platform::engine::Ref<platform::engine::ParticleSystem> m_increaseFxParticleSystem;

    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override;
    void ShowPanel(bool showInstance) override;
    void HidePanel(bool hideInstance) override;
    void OnDestroy() override;

    // The number the counter shows.
    double ShowedCoins() const { return m_showedCoins; }
    // A rise plays the increase effect (when it is not playing already).
    void SetShowedCoins(double coins);
    bool HasPendingAwaiter() const { return m_pendingAwaiter.has_value(); }

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    Tolmo::UI::UIPanelDataPtr WithAnchor(Tolmo::UI::UIPanelDataPtr data) const;
    void OnCoinsAwaiter(const Tolmo::Rewards::CoinsAwaiter& awaiter);
    void OnCoinsChanged(double coins);
    void WriteCoins();
    void RebuildLayout();

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    std::optional<Tolmo::Rewards::CoinsAwaiter> m_pendingAwaiter;
    double m_showedCoins = 0;
    platform::engine::Connection m_awaiterSubscription;
};

// Builds the coins panel's look under its registry key (a counter at the top of the screen).
void RegisterCoinsPanelTemplate();

}  // namespace Modules::Core::Modules::Scripts::UI::Panels
