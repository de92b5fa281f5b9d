// The followers folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class FinishFollowerBounds;
class FinishFollowersPoints;
class FollowByTarget;
class Follower;
class FollowerAnimator;
class FollowersManager;
class FollowersPickuper;

}  // namespace Content::VaultrunContent
