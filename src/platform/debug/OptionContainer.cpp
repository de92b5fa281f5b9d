#include "platform/debug/OptionContainer.h"

namespace platform::debug {

DebugOptions& OptionContainer::Options() {
    // Described lazily because a constructor cannot call the derived class's DescribeOptions.
    if (!m_options) {
        m_options.emplace(*this);
        DescribeOptions(*m_options);
    }
    return *m_options;
}

void OptionContainer::NotifyChanged(const std::string& propertyName) {
    m_propertyChanged.Invoke(*this, propertyName);
}

}  // namespace platform::debug
