// Base of an option object for the debug console: it declares its properties and actions once, in
// DescribeOptions, and tells the console through PropertyChanged when a value changed behind its back.
//
//   class DebugGame : public platform::debug::OptionContainer {
//   public:
//       DebugGame() : OptionContainer("DebugGame") {}
//   protected:
//       void DescribeOptions(platform::debug::DebugOptions& options) override { ... }
//   };
//
// An object made directly (not derived) can declare its options through Options() instead.
#pragma once

#include <optional>
#include <string>

#include "platform/debug/DebugOptions.h"
#include "platform/engine/Event.h"

namespace platform::debug {

class OptionContainer {
public:
    explicit OptionContainer(std::string name = "Options") : m_name(std::move(name)) {}
    virtual ~OptionContainer() = default;
    OptionContainer(const OptionContainer&) = delete;
    OptionContainer& operator=(const OptionContainer&) = delete;

    const std::string& Name() const { return m_name; }

    // The declared options; DescribeOptions runs on first use.
    DebugOptions& Options();

    // Raises PropertyChanged(*this, name): a front end reads that property again. Setting a value
    // through the console does this on its own.
    void NotifyChanged(const std::string& propertyName);
    // (sender, property name)
    engine::EventSink<OptionContainer&, const std::string&> PropertyChanged() { return m_propertyChanged.Sink(); }

protected:
    virtual void DescribeOptions(DebugOptions& /*options*/) {}

private:
    std::string m_name;
    std::optional<DebugOptions> m_options;
    engine::Event<OptionContainer&, const std::string&> m_propertyChanged;
};

}  // namespace platform::debug
