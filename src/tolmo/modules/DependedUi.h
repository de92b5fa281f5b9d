// The user-interface part of a module: shows a panel (m_startPanelRef) while the part is shown. ModuleUi
// drives its module's asset request and show through the panel; ViewUi follows only its module's shows.
#pragma once

#include <memory>
#include <string>

#include "platform/di/TryResolve.h"
#include "platform/engine/Check.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ModuleUiPanel.h"
#include "tolmo/modules/ModuleView.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::Modules {

class DependedUiBase : public BaseModule {
public:
    // Editor-set: the panel shown while this part is shown; may be empty.
    UI::PanelAssetReference m_startPanelRef;

    ModuleBaseClass BaseClass() const final { return ModuleBaseClass::DependedUiBase; }
    UI::UIManager* UiManager() const { return m_uiManager.Get(); }

    // The panel goes with the part: it was made from the part's container.
    void OnDestroy() override;

protected:
    void InjectKind(platform::di::DiContainer& container) override;
    // Loads the panel's template (at once with an empty reference), then OnUILoaded.
    void OnLoadAssets() override;
    // Shows the panel in this part's container, then OnUIShowed.
    void OnShow() override;
    void OnHide() override;
    void OnContainerGone() override;

    virtual void OnUILoaded(bool result) { OnAssetsLoaded(result); }
    virtual void OnUIShowed() { OnShowed(); }
    virtual UI::UIPanelDataPtr CreatePanelData() { return std::make_shared<UI::UIPanelData>(); }

    // Shows this part while `showed` is true and hides it when it turns false (subscribed until de-init).
    void FollowShows(const platform::rx::IReadOnlyReactiveProperty<bool>& showed);

    void BindBase(platform::di::DiContainer& container) final;
    void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) final;

private:
    // Cancels the panel's show or hides it.
    void DropPanel();

    platform::engine::Ref<UI::UIManager> m_uiManager;
};

// An interface part that depends on the part T of its container (its module or its view).
template <class T>
class DependedUi : public DependedUiBase {
public:
    T* DependObject() const { return m_dependObject.Get(); }

protected:
    void InjectKind(platform::di::DiContainer& container) override {
        DependedUiBase::InjectKind(container);
        m_dependObject = platform::di::TryResolveIn<T>(container);
        ENGINE_CHECK(m_dependObject, "the interface part " + std::string(TypeName()) + " has nothing to depend on");
    }

private:
    platform::engine::Ref<T> m_dependObject;
};

// The interface of the module T: the module's asset request completes once the panel's template has loaded,
// and its show once the panel is shown; hiding the module hides the panel.
template <class T>
class ModuleUi : public DependedUi<T> {
public:
    T* Module() const { return this->DependObject(); }

protected:
    void OnInit() override {
        DependedUi<T>::OnInit();
        T* module = Module();
        if (!module) return;
        this->Subscribe(
            module->LoadingAssets(),
            [this](bool loading) {
                if (loading && !this->LoadingAssets().Value()) this->LoadAssets(nullptr, nullptr);
            },
            UI::SubscriptionStage::Inactive);
        this->FollowShows(module->IsShowed());
        module->SetDependent(true);
    }
    void OnUILoaded(bool result) override {
        this->SetLoadingAssets(false);
        if (T* module = Module()) module->OnAssetsLoaded(result);
    }
    void OnUIShowed() override {
        if (T* module = Module()) module->OnShowed();
    }
    UI::UIPanelDataPtr CreatePanelData() override {
        T* module = Module();
        return module ? std::make_shared<ModuleUiPanelDataOf<T>>(*module) : nullptr;
    }
};

// The interface of the module T, whose panel reads the module's arguments of class A.
template <class T, class A>
class ModuleUiWithArgs : public ModuleUi<T> {
public:
    A* Args() const { return this->Module() ? this->Module()->Args() : nullptr; }

protected:
    UI::UIPanelDataPtr CreatePanelData() override {
        T* module = this->Module();
        return module ? std::make_shared<ModuleWithArgsUiPanelData<T, A>>(*module) : nullptr;
    }
};

// The interface of the view V of the module T: shown while the module is shown; it takes no part in loading.
template <class T, class V>
class ViewUi : public DependedUi<V> {
public:
    V* View() const { return this->DependObject(); }
    T* Module() const { return View() ? View()->Module() : nullptr; }

protected:
    void OnInit() override {
        DependedUi<V>::OnInit();
        if (T* module = Module()) this->FollowShows(module->IsShowed());
    }
};

template <class T, class V, class A>
class ViewUiWithArgs : public ViewUi<T, V> {
public:
    A* Args() const { return this->Module() ? this->Module()->Args() : nullptr; }
};

}  // namespace Tolmo::Modules
