/*
 * Keeps count of open waits and runs the callbacks that end them. Pump is hooked to the engine's
 * Update phase and can also be called directly; it runs the registered pumps first, then the
 * deadlines that have passed. The handles given out refer to the shared State only weakly, so
 * disposing one late neither keeps the state alive nor touches a destroyed object.
 */
#include "platform/net/NetworkWaits.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Time.h"

namespace platform::net {

struct NetworkWaits::State {
    struct Deadline {
        uint64_t id;
        int64_t dueTicks;
        std::function<void()> callback;
    };
    struct PumpEntry {
        uint64_t id;
        std::function<void()> pump;
        uint64_t lastRound = 0;
    };
    int holds = 0;
    uint64_t round = 0;
    uint64_t nextId = 1;
    std::vector<Deadline> deadlines;
    std::vector<PumpEntry> pumps;
};

NetworkWaits::NetworkWaits(engine::Engine& world) : m_state(std::make_shared<State>()) {
    m_everyFrame = world.AddPhaseCallback(engine::EnginePhase::Update, [this] { Pump(); });
}

NetworkWaits::~NetworkWaits() = default;

NetworkWaits& NetworkWaits::Current() {
    return engine::Engine::Require().Service<NetworkWaits>();
}

engine::Connection NetworkWaits::Hold() {
    ++m_state->holds;
    // The handle may outlive the world: it then finds nothing to release.
    return engine::Connection([weak = std::weak_ptr<State>(m_state)] {
        if (const auto state = weak.lock()) --state->holds;
    });
}

engine::Connection NetworkWaits::After(double seconds, std::function<void()> callback) {
    // Pumps and deadlines draw ids from one rising counter, which lets Pump tell newer entries
    // from older ones.
    const uint64_t id = m_state->nextId++;
    // With zero or negative seconds the callback is still not run here; it comes due at the next
    // check of the deadlines.
    const int64_t due = engine::Time::UtcNowTicks() + static_cast<int64_t>(seconds * engine::kTicksPerSecond);
    m_state->deadlines.push_back({id, due, std::move(callback)});
    return engine::Connection([weak = std::weak_ptr<State>(m_state), id] {
        if (const auto state = weak.lock()) {
            std::erase_if(state->deadlines, [id](const State::Deadline& d) { return d.id == id; });
        }
    });
}

engine::Connection NetworkWaits::AddPump(std::function<void()> pump) {
    const uint64_t id = m_state->nextId++;
    m_state->pumps.push_back({id, std::move(pump)});
    return engine::Connection([weak = std::weak_ptr<State>(m_state), id] {
        if (const auto state = weak.lock()) {
            std::erase_if(state->pumps, [id](const State::PumpEntry& p) { return p.id == id; });
        }
    });
}

bool NetworkWaits::IsHolding() const {
    // Registered pumps do not count as waiting; a deadline does until it fires or is cancelled.
    return m_state->holds > 0 || !m_state->deadlines.empty();
}

void NetworkWaits::Pump() {
    // Kept alive across the callbacks, which may end the world's services.
    const std::shared_ptr<State> state = m_state;
    // Each pump there at the start runs once, found afresh after every call, since a pump may add or remove
    // others (itself included); nothing is allocated, as this runs every frame.
    const uint64_t round = ++state->round;
    // Pumps added during this round get this id or a higher one and are left for the next round.
    // If nextId is 5, ids 1 to 4 may run and a pump added meanwhile becomes 5 or more.
    const uint64_t newest = state->nextId;
    for (;;) {
        const auto it = std::find_if(state->pumps.begin(), state->pumps.end(),
                                     [&](const State::PumpEntry& p) { return p.lastRound != round && p.id < newest; });
        if (it == state->pumps.end()) break;
        // Marked before the call, because afterwards `it` may no longer be valid.
        it->lastRound = round;
        // A copy, so a pump that removes its own entry does not destroy the function while it is
        // running.
        const std::function<void()> pump = it->pump;
        pump();
    }
    // Read once, after the pumps, so a pump can still cancel a deadline by delivering its answer
    // in time.
    const int64_t now = engine::Time::UtcNowTicks();
    for (;;) {
        const auto it = std::find_if(state->deadlines.begin(), state->deadlines.end(),
                                     [now](const State::Deadline& d) { return d.dueTicks <= now; });
        if (it == state->deadlines.end()) return;
        std::function<void()> callback = std::move(it->callback);
        // Erased before the call, so the fired wait no longer counts in IsHolding and the callback
        // can change the list freely. Overdue entries fire in the order they were added, not by
        // due time: a 3-second wait added before a 1-second one goes first if both have passed.
        state->deadlines.erase(it);
        if (callback) callback();
    }
}

}  // namespace platform::net
