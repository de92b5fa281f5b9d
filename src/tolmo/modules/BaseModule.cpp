/*
 * Carries a part through injection, loading, showing, hiding and destruction. The public steps
 * keep the stage, flags and callbacks, and call hooks that a kind or concrete part overrides.
 * Module answers the load and show hooks at once unless m_dependent is set; another part must then
 * call OnAssetsLoaded and OnShowed.
 */
#include "tolmo/modules/BaseModule.h"

#include "platform/di/SignalBus.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::Modules {

using UI::SubscriptionStage;

void BaseModule::Inject(platform::di::DiContainer& container) {
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
    InjectKind(container);
    OnInject(container);
    // A repeated injection refreshes the dependencies above but does not run OnInit again.
    if (m_initialised) return;
    m_initialised = true;
    // Set before OnInit, so subscriptions made there are filed under Inactive and last through
    // Hide until OnDestroy.
    m_stage = SubscriptionStage::Inactive;
    OnInit();
}

void BaseModule::OnDestroy() {
    if (!m_initialised) return;
    OnDeInit();
    m_subscribers.FreeSubscribers(SubscriptionStage::Inactive);
    m_stage = SubscriptionStage::None;
}

void BaseModule::LoadAssets(ArgsPtr args, LoadCallback callback) {
    // Kept until answered: a second show asking meanwhile must not silence the first.
    if (callback) m_loadCallbacks.push_back(std::move(callback));
    if (!args) args = CreateDefaultArgs();
    // The newest arguments win, even when the request joins one already running.
    m_baseArgs = std::move(args);
    if (m_loadingAssets.Value()) return;  // joins the running request
    // Raised before OnLoadAssets, which may answer within the call, as an independent Module does.
    // Raised afterwards, the flag would stay true and later requests would wait on a load that had
    // already ended.
    m_loadingAssets.SetValue(true);
    OnLoadAssets();
}

void BaseModule::OnAssetsLoaded(bool result) {
    // Dropped once answered: a module whose interface loads only while the flag rises would otherwise
    // wait for ever on its second show.
    m_loadingAssets.SetValue(false);
    // Taken first: a callback may ask again.
    std::vector<LoadCallback> callbacks = std::move(m_loadCallbacks);
    // A moved-from vector has no guaranteed content; clearing it makes sure no callback is
    // answered twice.
    m_loadCallbacks.clear();
    platform::engine::Ref<BaseModule> self(this);
    for (auto& callback : callbacks) {
        // A callback may destroy this part; the remaining ones are then dropped.
        if (!self) return;
        callback(result, *this);
    }
}

void BaseModule::Show(ShowCallback showCallback) {
    m_showCallback = std::move(showCallback);
    // Set before OnShow, so subscriptions made there belong to Show and are freed by Hide.
    m_stage = SubscriptionStage::Show;
    OnShow();
    m_isShowed.SetValue(true);
}

void BaseModule::OnShowed() {
    // Called through a copy, because the callback may start another Show that replaces the member
    // while it runs.
    if (auto callback = m_showCallback) callback();
}

void BaseModule::Hide() {
    m_isShowed.SetValue(false);
    m_subscribers.FreeSubscribers(SubscriptionStage::Show);
    OnHide();
    // Released after OnHide, so the hook can still read the arguments of the show that is ending.
    m_baseArgs.reset();
    m_stage = SubscriptionStage::Inactive;
}

void BaseModule::InstallBindings(platform::di::DiContainer& container) {
    m_container = &container;
    BindBase(container);
    OnBindingBase(container);
    if (IsBaseClassItself()) {
        BindBaseInterfaces(container);
        OnBindingBaseInterfaces(container);
        return;
    }
    BindBaseWithId(container, std::string(TypeName()));
    OnBindingBaseWithId(container);
    BindInherited(container);
}

// ---- Module ----

std::string Module::ToString() const {
    return GetGameObject().Name() + " (" + std::string(TypeName()) + ")";
}

void Module::InjectKind(platform::di::DiContainer& container) {
    m_context = container.TryResolve<Modules::Context>();
}

void Module::OnDestroy() {
    if (auto* container = Container(); container && !container->IsDisposed()) {
        if (auto* registrator = container->TryResolve<Registrator>()) registrator->Dispose();
    }
    BaseModule::OnDestroy();
}

void Module::OnInit() {
    // Before the first show this is false, so camera and environment start switched off.
    SetState(IsShowed().Value());
}

void Module::OnLoadAssets() {
    if (!m_dependent) OnAssetsLoaded(true);
}

void Module::OnShow() {
    SetState(true);
    // Before IsShowed turns true: callers of a module without interface learn of the show at once.
    if (!m_dependent) OnShowed();
}

void Module::OnHide() {
    SetState(false);
}

void Module::SetState(bool state) {
    if (auto* camera = _camera.Get()) camera->SetEnabled(state);
    if (auto* environment = _environment.Get()) environment->SetActive(state);
}

void Module::BindBase(platform::di::DiContainer& container) {
    container.Bind<Module>().FromInstance(*this);
}

void Module::BindBaseWithId(platform::di::DiContainer& container, const std::string& id) {
    container.Bind<Module>().FromInstance(*this).WithId(id);
}

}  // namespace Tolmo::Modules
