/*
 * Saves the engine's random state before re-seeding it, and restores it once even if Dispose runs
 * again.
 */
#include "tolmo/util/PredictableRandom.h"

namespace Tolmo::Util {

using platform::engine::Random;

PredictableRandom::PredictableRandom(int initSeed) : m_savedState(Random::GetState()) {
    Random::InitState(initSeed);
}

void PredictableRandom::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    Random::SetState(m_savedState);
}

}  // namespace Tolmo::Util
