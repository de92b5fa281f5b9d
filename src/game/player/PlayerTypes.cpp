/*
 * Ties the player component classes to the names templates use for them, so an entry with such a
 * name adds the component. Renaming a string here breaks content that uses it.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/PersonMesh.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterPlayerTypes() {
    RegisterComponent<Player>("Player");
    RegisterComponent<PlayerMovement>("PlayerMovement");
    RegisterComponent<PersonMesh>("PersonMesh");
    RegisterComponent<PlayerPersonMesh>("PlayerPersonMesh");
    RegisterComponent<PlayerStateMesh>("PlayerStateMesh");
    RegisterComponent<BonesDuplicator>("BonesDuplicator");
}

}  // namespace Content::VaultrunContent
