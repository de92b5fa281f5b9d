// The kinds of track segments, and the common base of the two platforms whose phases stop the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Content::VaultrunContent {

enum class TypePlatform : int32_t { Road = 1, Gates = 2, Empty = 3, Finish = 4 };

std::string_view ToString(TypePlatform kind);
// By name ("Road", "Gates", "Empty", "Finish"); none for anything else.
std::optional<TypePlatform> ParseTypePlatform(std::string_view name);

class PlatformBase : public platform::engine::Component {
public:
    // Raised with the platform when its phase has ended; each platform keeps its own event.
    virtual platform::engine::EventSink<PlatformBase&> OnPhaseEnded() = 0;
    // The segment it stands on: Gates or Finish.
    virtual TypePlatform Kind() const = 0;

protected:
    PlatformBase() = default;
};

}  // namespace Content::VaultrunContent
