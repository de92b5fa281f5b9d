// The ground floor's names for content: the game's configuration type and its record holder.
#pragma once

namespace Content::VaultrunContent {

void RegisterModelTypes();

}  // namespace Content::VaultrunContent
