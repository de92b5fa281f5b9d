// Named screenshots asked for by game code; the front end writes each as "<name>.png" after it draws a
// frame. Without a front end that captures (tests, headless runs without a screenshot directory) the
// requests are simply never taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::engine {

class Screenshots final : public WorldService {
public:
    // Asks the current world's front end for a screenshot of the next drawn frame. Names become file
    // names, so only letters, digits, '-' and '_' are taken; anything else is refused with an error line.
    static bool Request(std::string_view name);
    static bool IsValidName(std::string_view name);

    // The names asked for since the last call, each once, in the order first asked.
    std::vector<std::string> TakePending();
    bool HasPending() const { return !m_pending.empty(); }

private:
    bool Add(std::string_view name);

    std::vector<std::string> m_pending;
};

}  // namespace platform::engine
