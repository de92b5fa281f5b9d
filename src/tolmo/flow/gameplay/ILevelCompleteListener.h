// Told after a won level, with the number of the level just won (the user-acquisition milestones hear it).
#pragma once

namespace Tolmo::GameCore::Gameplay {

class ILevelCompleteListener {
public:
    virtual ~ILevelCompleteListener() = default;
    virtual void OnLevelComplete(int levelNumber) = 0;
};

}  // namespace Tolmo::GameCore::Gameplay
