// What the flow asks of the game-core module: start the result screen for a finished level.
#pragma once

namespace Tolmo::GameCore::Main {

class SessionArgs;

class IGameCore {
public:
    virtual ~IGameCore() = default;
    virtual void ShowResult(SessionArgs& args) = 0;
};

}  // namespace Tolmo::GameCore::Main
