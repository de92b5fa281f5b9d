/*
 * Turns a change of the user's balance into either a plain jump of the counter or a flight of
 * coins that counts it up. While the panel is shown two feeds meet here: the signal bus puts an
 * announcement into m_pendingAwaiter, and the next balance change uses it up. An earner must
 * therefore announce first and change the balance second. m_showedCoins is the number on screen,
 * which lags behind the user's balance while coins are flying.
 */
#include "tolmo/rewards/CoinsPanel.h"

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tolmo/data/user/User.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/util/TextFormat.h"

namespace Modules::Core::Modules::Scripts::UI::Panels {

using platform::engine::Log;
using Tolmo::Rewards::CoinsAwaiter;
using UserRecord = ::Modules::Core::Modules::Scripts::Model::User::User;

// Has to run before ShowPanel, which checks both pointers. The panel does not own the two objects,
// so they must outlive it.
void CoinsPanel::OnInject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<UserRecord>();
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
}

// Replaces missing data with the content's present position, so that Initialize writes the same
// position back and the counter stays put. Data from the caller passes through unchanged, even
// when its AnchorPosition is the default (0, 0).
Tolmo::UI::UIPanelDataPtr CoinsPanel::WithAnchor(Tolmo::UI::UIPanelDataPtr data) const {
    if (data) return data;
    auto made = std::make_shared<CoinsPanelData>();
    if (m_contentRectTransform) made->AnchorPosition = m_contentRectTransform->AnchoredPosition();
    return made;
}

void CoinsPanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::Initialize(WithAnchor(std::move(data)));
    if (m_contentRectTransform && Data()) m_contentRectTransform->SetAnchoredPosition(Data()->AnchorPosition);
}

void CoinsPanel::UpdatePanel(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::UpdatePanel(WithAnchor(std::move(data)));
}

void CoinsPanel::ShowPanel(bool showInstance) {
    UiPanel::ShowPanel(showInstance);
    ENGINE_CHECK(m_user && m_signalBus, "the coins panel was shown before it was injected");
    // Taken before the subscriptions, because OnCoinsChanged measures a rise from this number; one
    // left from the last showing would make old earnings look new.
    m_showedCoins = m_user->CoinsCount();
    WriteCoins();
    m_awaiterSubscription =
        m_signalBus->Subscribe<CoinsAwaiter>([this](const CoinsAwaiter& awaiter) { OnCoinsAwaiter(awaiter); });
    // The current balance arrives at once and equals what is shown: no jump, no effect.
    Subscribe(
        m_user->CoinsCountReactive(), [this](double coins) { OnCoinsChanged(coins); },
        Tolmo::UI::SubscriptionStage::Show);
}

void CoinsPanel::HidePanel(bool hideInstance) {
    // Coins in the air are dropped, and their earner is not called back.
    if (m_flyItemLogic) m_flyItemLogic->Stop();
    // This connection is dropped by hand, here and in OnDestroy, whereas the balance subscription
    // is handed to the base class with the Show stage.
    m_awaiterSubscription.Disconnect();
    UiPanel::HidePanel(hideInstance);
}

void CoinsPanel::OnDestroy() {
    if (m_flyItemLogic) m_flyItemLogic->Stop();
    m_awaiterSubscription.Disconnect();
}

void CoinsPanel::OnCoinsAwaiter(const CoinsAwaiter& awaiter) {
    if (m_pendingAwaiter) {
        Log::Warning(
            "Some awaiter not cleared - mean that you not call User.Coins change. Anim not started. Callback force "
            "cellade");
        // The slot is emptied before the call, so a callback that leads back into this panel
        // cannot find the old announcement and run it again.
        const auto earlier = std::exchange(m_pendingAwaiter, std::nullopt);
        if (earlier->Callback) earlier->Callback();
    }
    m_pendingAwaiter = awaiter;
}

// From 100 shown to a balance of 125 with an announcement waiting, the rise is 25. The template's
// logic delivers it as ten coins of 2.5, so the counter passes 102.5, 105 and so on up to 125.
void CoinsPanel::OnCoinsChanged(double coins) {
    if (!m_pendingAwaiter) {
        SetShowedCoins(coins);
        return;
    }
    CoinsAwaiter awaiter = *std::exchange(m_pendingAwaiter, std::nullopt);
    const double rise = coins - m_showedCoins;
    // A fall, an unchanged balance or a panel without fly logic leaves nothing to animate. The
    // announcement is used up all the same and its callback runs at once, so the earner is not
    // left waiting.
    if (rise <= 0 || !m_flyItemLogic) {
        SetShowedCoins(coins);
        if (awaiter.Callback) awaiter.Callback();
        return;
    }
    Tolmo::Rewards::FlyItemData fly;
    fly.ItemsCount = rise;
    fly.TargetPosition = m_targetTag ? m_targetTag->Position() : GetTransform().Position();
    // Without a tag the coins start at the counter itself, burst out and fly back.
    fly.StartPosition = awaiter.Tag ? awaiter.Tag->Position() : fly.TargetPosition;
    fly.Pool = m_coinPool;
    platform::engine::Ref<CoinsPanel> self(this);
    m_flyItemLogic->StartFlyItem(
        fly,
        [self](double share) {
            if (self) self->SetShowedCoins(self->ShowedCoins() + share);
        },
        [self, coins, callback = std::move(awaiter.Callback)] {
            // The parts add up to the rise; the counter ends exactly on the balance whatever rounding did.
            if (self) self->SetShowedCoins(coins);
            if (callback) callback();
        });
    RebuildLayout();
}

void CoinsPanel::SetShowedCoins(double coins) {
    // Compared before the assignment, while the old number is still there. Arriving coins pass
    // through here too, so the effect is started on their arrival and not at the launch.
    const bool rises = coins > m_showedCoins;
    m_showedCoins = coins;
    if (rises && m_increaseFxParticleSystem && !m_increaseFxParticleSystem->IsPlaying()) {
        m_increaseFxParticleSystem->Play();
    }
    WriteCoins();
}

void CoinsPanel::WriteCoins() {
    if (m_coinsValue) m_coinsValue->SetText(Tolmo::Util::TextFormat::Number(m_showedCoins, m_defaultFormat));
    RebuildLayout();
}

void CoinsPanel::RebuildLayout() {
    if (m_contentRectTransform) platform::engine::LayoutRebuilder::MarkLayoutForRebuild(*m_contentRectTransform);
}

// The coin template is made once and shared by the panels this builder creates; the pool and the
// fly logic are made anew for each panel.
void RegisterCoinsPanelTemplate() {
    namespace Build = Tolmo::UI::Build;
    using platform::engine::Color;
    using platform::engine::GameObject;
    using platform::engine::RectTransform;
    static const Color kCoin{0.99f, 0.80f, 0.20f, 1.0f};
    auto coin = std::make_shared<const platform::assets::ObjectTemplate>(
        [](platform::engine::Transform* parent) -> GameObject& {
            RectTransform& rect = Build::Placed("Coin", parent, {0.5f, 0.5f}, {0, 0}, {64, 64});
            Build::AddImage(rect, kCoin);
            return rect.GetGameObject();
        },
        std::vector<std::string>{});
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        Meta::UI::PanelKeys::kCoinsPanel,
        [coin](platform::engine::Transform* parent) -> GameObject& {
            RectTransform& root = Build::Stretched("CoinsPanel", parent);
            auto& panel = root.GetGameObject().AddComponent<CoinsPanel>();
            panel.m_layerOrder = 20;
            // The counter sits at the top centre; the money-profit widget moves it where it wants it.
            RectTransform& content = Build::Placed("Content", &root, {0.5f, 1.0f}, {0, -120}, {420, 110});
            Build::AddImage(content, Color{0.10f, 0.12f, 0.20f, 0.85f});
            RectTransform& icon = Build::Placed("Icon", &content, {0.0f, 0.5f}, {70, 0}, {80, 80});
            Build::AddImage(icon, kCoin);
            panel.m_targetTag = &icon;
            panel.m_coinsValue =
                &Build::AddText(Build::Placed("Value", &content, {0.5f, 0.5f}, {40, 0}, {300, 100}), "0", 60, kCoin);
            panel.m_contentRectTransform = &content;
            auto& pool =
                Build::Stretched("CoinPool", &root).GetGameObject().AddComponent<Tolmo::Rewards::TransformPool>();
            // m_parent stays unset, so rented coins are made under the pool's own object, a child
            // of the root and not of the content.
            pool.m_proto = coin;
            panel.m_coinPool = &pool;
            panel.m_defaultFormat = "0";
            // Stop kills the tweens that have this logic object as their target, so a logic shared
            // between panels would let one panel's hiding drop another's coins.
            panel.m_flyItemLogic = std::make_shared<Tolmo::Rewards::FlyMultipleItemLogic>();
            return root.GetGameObject();
        },
        {std::string(CoinsPanel::kTypeName), std::string(Tolmo::UI::UIPanel::kTypeName)});
}

}  // namespace Modules::Core::Modules::Scripts::UI::Panels
