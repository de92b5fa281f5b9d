// The game's names for content: its template components, configuration types, state behaviours and its
// record holder. Idempotent; call it before content that names them is loaded.
#pragma once

namespace Content::VaultrunContent {

void RegisterGameTypes();

}  // namespace Content::VaultrunContent
