// A scope in which the engine's random generator runs from a fixed seed; leaving it puts the generator back
// where it was, so seeded draws do not disturb the game's other random numbers.
#pragma once

#include "platform/engine/Random.h"

namespace Tolmo::Util {

class PredictableRandom {
public:
    // Saves the generator's state and re-seeds it with initSeed.
    explicit PredictableRandom(int initSeed);
    ~PredictableRandom() { Dispose(); }
    PredictableRandom(const PredictableRandom&) = delete;
    PredictableRandom& operator=(const PredictableRandom&) = delete;

    // Restores the saved state; only the first call does.
    void Dispose();

private:
    platform::engine::Random::State m_savedState;
    bool m_disposed = false;
};

}  // namespace Tolmo::Util
