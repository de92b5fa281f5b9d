/*
 * Runs the tracking permission request during boot and holds the boot step until it has an
 * outcome. The waiter starts the controller's request and then polls its completed flag each
 * frame, while the controller in turn polls the plug-in for a status. The flag is the only link
 * between the two, so each path through the request has to set it in the end. Both polls
 * disconnect themselves on their first result.
 */
#include "tolmo/privacy/IdfaController.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/rx/FrameStreams.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/privacy/IpApiService.h"

namespace Tolmo::Privacy {

using platform::engine::Log;
using platform::sdk::TrackingAuthorizationStatus;

void IdfaController::Inject(platform::di::DiContainer& container) {
    m_analytics = &container.Resolve<Analytics::IAnalytics>();
    // The plug-in is optional: when none is bound the pointer stays null and ShowRequest completes
    // without asking.
    m_plugin = container.TryResolve<platform::sdk::ITrackingAuthorizationSdk>();
    m_analyticsParams.Set("popup_type", std::string("native"));
}

void IdfaController::ShowRequest() {
    if (!m_plugin) {
        m_completed = true;
        return;
    }
    m_plugin->RequestAuthorization();
    m_disposable = platform::rx::EveryUpdate().Subscribe([this](int64_t) {
        const auto status = m_plugin->CompletedStatus();
        if (!status) return;
        // Disconnected before the status is handled, so the outcome is reported once and not again
        // on each later frame.
        m_disposable.Disconnect();
        OnStatus(*status);
    });
}

// Only a denial or a permission goes to analytics; the other two outcomes are just logged. All
// four complete the request, since the boot waits for an end, not for a permission.
void IdfaController::OnStatus(TrackingAuthorizationStatus status) {
    switch (status) {
        case TrackingAuthorizationStatus::NotDetermined:
            Log::Info("IDFA AuthorizationStatus: NOT_DETERMINED");
            break;
        case TrackingAuthorizationStatus::Restricted:
            Log::Info("IDFA AuthorizationStatus: RESTRICTED");
            break;
        case TrackingAuthorizationStatus::Denied:
            m_analytics->CustomEvent("popup_idfa_deny", &m_analyticsParams, Analytics::AnalyticsType::Default, true);
            Log::Info("IDFA AuthorizationStatus: DENIED");
            break;
        case TrackingAuthorizationStatus::Authorized:
            m_analytics->CustomEvent("popup_idfa_allow", &m_analyticsParams, Analytics::AnalyticsType::Default, true);
            Log::Info("IDFA AuthorizationStatus: AUTHORIZED");
            break;
    }
    m_completed = true;
}

bool IdfaController::IsRequestShowed(const platform::store::IKeyValueStore& store) {
    // A key that was never stored reads as 0, which means not shown.
    return store.GetInt(SHOWED_KEY, 0) != 0;
}

void IdfaController::SetIsRequestShowed(platform::store::IKeyValueStore& store, bool showed) {
    store.SetInt(SHOWED_KEY, showed ? 1 : 0);
}

void IdfaWaiter::Inject(platform::di::DiContainer& container) {
    AbstractWaiter::Inject(container);
    m_controller = &container.Resolve<IdfaController>();
}

void IdfaWaiter::Execute() {
    m_watcher = platform::rx::EveryUpdate().Subscribe([this](int64_t) {
        if (!m_controller->Completed()) return;
        m_watcher.Disconnect();
        Complete(true);
    });
    // Without a plug-in this sets the flag before it returns; the watcher then completes the boot
    // step from a frame update.
    m_controller->ShowRequest();
}

void IdfaInstaller::InstallBindings() {
    // On other platforms neither the controller nor the waiter is bound, so the boot gets no step
    // for this.
    if (platform::engine::Application::Platform() != platform::engine::RuntimePlatform::IPhonePlayer) return;
    platform::di::DiContainer& c = Container();
    c.Bind<IdfaController>().AsSingle();
    c.BindInterfacesAndSelfTo<IdfaWaiter, Boot::IWaiter>().AsSingle();
}

void RegisterPrivacyInstallers() {
    using Boot::ComponentInstallerRegistry;
    ComponentInstallerRegistry::Register(IpApiInstaller::kClassName, [] { return std::make_unique<IpApiInstaller>(); });
    ComponentInstallerRegistry::Register(IdfaInstaller::kClassName, [] { return std::make_unique<IdfaInstaller>(); });
}

}  // namespace Tolmo::Privacy
