// Counts the levels a run has played to their end, as the game flow reports them: a level-end state entered
// with a won session is a win, with a lost one and no restart left a final loss (a loss that offers a
// restart is not the level's end). A run asked to stop after N levels is done once the N-th has ended and
// the flow has gone on to another state (the menu, the next level's start: its result screens passed), or
// a while after that end when it never does.
#pragma once

#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameStateEvent.h"

namespace app::bot {

class LevelTally {
public:
    // Game seconds after the last level's end within which the flow must be back at the menu.
    static constexpr double kResultScreensSeconds = 60;

    LevelTally(Tolmo::GameCore::Gameplay::StateManagerProxy& flow, Tolmo::GameCore::Main::DataModel& gameCore);
    ~LevelTally();
    LevelTally(const LevelTally&) = delete;
    LevelTally& operator=(const LevelTally&) = delete;

    int Won() const { return m_won; }
    int Lost() const { return m_lost; }
    int Ended() const { return m_won + m_lost; }
    // True once `levels` (> 0) levels have ended and the flow has left their results; never for 0.
    bool IsDone(int levels) const;

private:
    void OnStateEntered(Tolmo::GameCore::Gameplay::BaseGameState& state);

    Tolmo::GameCore::Gameplay::StateManagerProxy& m_flow;
    Tolmo::GameCore::Main::DataModel& m_gameCore;
    Tolmo::GameCore::Gameplay::BaseGameStateEvent::Listener m_listener;
    int m_won = 0;
    int m_lost = 0;
    // Levels ended before the flow last came back to the menu or a level's start.
    int m_settled = 0;
    double m_lastEndTime = 0;
};

}  // namespace app::bot
