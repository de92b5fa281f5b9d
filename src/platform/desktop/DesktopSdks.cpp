/*
 * Passes events to the events log under a fixed tag for each service, and holds Facebook's init
 * callback until Update.
 */
#include "platform/desktop/DesktopSdks.h"

#include "platform/sdk/DeviceId.h"

namespace platform::desktop {

void LoggedAppMetricaSdk::ReportEvent(const std::string& name, const sdk::SdkParameters& parameters) {
    // Statistics off means the service hears nothing.
    if (m_sending) m_log.Write("appmetrica", name, parameters);
}

void LoggedAppsFlyerSdk::SendEvent(const std::string& name, const sdk::StringParameters& parameters) {
    m_log.Write("appsflyer", name, parameters);
}

std::string LoggedAppsFlyerSdk::GetAppsFlyerId() const {
    return sdk::StoredDeviceId(m_store, m_deviceSeed);
}

void LoggedFacebookSdk::Init(std::function<void()> onInit, std::function<void(bool)>) {
    m_onInit = std::move(onInit);
}

void LoggedFacebookSdk::Update() {
    if (!m_onInit) return;
    m_initialized = true;
    // Taken out and cleared before the call, so it runs once and an Init made from inside it is
    // kept for the next Update.
    auto onInit = std::move(m_onInit);
    m_onInit = nullptr;
    onInit();
}

void LoggedFacebookSdk::LogAppEvent(const std::string& name, float, const sdk::SdkParameters& parameters) {
    m_log.Write("facebook", name, parameters);
}

}  // namespace platform::desktop
