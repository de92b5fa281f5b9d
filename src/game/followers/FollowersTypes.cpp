/*
 * Registers the followers' component classes under fixed string names; their full headers are
 * included because RegisterComponent is instantiated with each class.
 */
#include "game/followers/FollowersTypes.h"

#include "game/followers/FinishFollowers.h"
#include "game/followers/FollowByTarget.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowerAnimator.h"
#include "game/followers/FollowersManager.h"
#include "game/followers/FollowersPickuper.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterFollowersTypes() {
    // The names are spelled out, so renaming a class in code does not change the name it is
    // registered under.
    RegisterComponent<FollowersPickuper>("FollowersPickuper");
    RegisterComponent<FollowersManager>("FollowersManager");
    RegisterComponent<Follower>("Follower");
    RegisterComponent<FollowByTarget>("FollowByTarget");
    RegisterComponent<FollowerAnimator>("FollowerAnimator");
    RegisterComponent<FinishFollowersPoints>("FinishFollowersPoints");
    RegisterComponent<FinishFollowerBounds>("FinishFollowerBounds");
}

}  // namespace Content::VaultrunContent
