/*
 * Ties a module part to one panel of the UI manager, named by m_startPanelRef: loading the part
 * loads the panel, showing the part shows it, and hiding or tearing the part down hides it. An
 * empty reference makes loading succeed at once and turns the other steps into no-ops. With a
 * panel set, InjectKind must have run before loading, showing or hiding, while teardown also copes
 * without a manager.
 */
#include "tolmo/modules/DependedUi.h"

#include "platform/di/DiContainer.h"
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
    // The load may finish after this part is gone, so the callback holds a Ref and drops the
    // result when that yields null.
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
    // Asked for when the panel is made: the part or its container may be gone by then.
    auto container = [self]() -> platform::di::DiContainer* {
        DependedUiBase* part = self.Get();
        return part ? part->Container() : nullptr;
    };
    m_uiManager->ShowPanelFrom(*key, CreatePanelData(), container, [self] {
        if (DependedUiBase* part = self.Get()) part->OnUIShowed();
    });
}

void DependedUiBase::OnDestroy() {
    DropPanel();
    BaseModule::OnDestroy();
}

void DependedUiBase::OnContainerGone() {
    DropPanel();
}

void DependedUiBase::DropPanel() {
    const auto key = m_startPanelRef.PanelId();
    UI::UIManager* manager = m_uiManager.Get();
    // Teardown can come before injection or while the manager is itself being destroyed; both end
    // quietly here, where OnHide would fail its check.
    if (!key || !manager || manager->IsDestroyPending()) return;
    manager->HidePanel(*key);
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
            // Nothing to do when the part is already in that state, so a repeated true does not
            // call Show twice.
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
