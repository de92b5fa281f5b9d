#include "tolmo/modules/DependedUi.h"

#include "tolmo/ui/UIManager.h"

namespace Tolmo::Modules {

void DependedUiBase::InjectKind(platform::di::DiContainer& container) {
    m_uiManager = &container.Resolve<UI::UIManager>();
}

void DependedUiBase::OnLoadAssets() {
    const auto key = m_startPanelRef.PanelId();
    if (!key) {
        OnUILoaded(true);
        return;
    }
    ENGINE_CHECK(m_uiManager, "the interface part " + std::string(TypeName()) + " is used before it was injected");
    platform::engine::Ref<DependedUiBase> self(this);
    m_uiManager->LoadPanel(*key, [self](bool result) {
        if (DependedUiBase* part = self.Get()) part->OnUILoaded(result);
    });
}

void DependedUiBase::OnShow() {
    const auto key = m_startPanelRef.PanelId();
    if (!key) return;
    ENGINE_CHECK(m_uiManager, "the interface part " + std::string(TypeName()) + " is used before it was injected");
    platform::engine::Ref<DependedUiBase> self(this);
    m_uiManager->ShowPanel(*key, CreatePanelData(), Container(), [self] {
        if (DependedUiBase* part = self.Get()) part->OnUIShowed();
    });
}

void DependedUiBase::OnHide() {
    const auto key = m_startPanelRef.PanelId();
    if (!key) return;
    ENGINE_CHECK(m_uiManager, "the interface part " + std::string(TypeName()) + " is used before it was injected");
    m_uiManager->HidePanel(*key);
}

void DependedUiBase::FollowShows(const platform::rx::IReadOnlyReactiveProperty<bool>& showed) {
    Subscribe(
        showed,
        [this](bool shown) {
            if (shown == IsShowed().Value()) return;
            if (shown) {
                Show(nullptr);
            } else {
                Hide();
            }
        },
        UI::SubscriptionStage::Inactive);
}

void DependedUiBase::BindBase(platform::di::DiContainer& container) {
    container.Bind<DependedUiBase>().FromInstance(*this);
}

void DependedUiBase::BindBaseWithId(platform::di::DiContainer& container, const std::string& id) {
    container.Bind<DependedUiBase>().FromInstance(*this).WithId(id);
}

}  // namespace Tolmo::Modules
