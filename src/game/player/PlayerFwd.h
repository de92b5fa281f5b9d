// The player folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class BonesDuplicator;
class PersonMesh;
class Player;
class PlayerMovement;
class PlayerPersonMesh;

}  // namespace Content::VaultrunContent
