// The looks of the result screen's panels, built in code under their registry keys: the result panel
// (queues [title], [level], [money profit → next]), the lose panel and the restart panel.
#pragma once

namespace Tolmo::ResultScreen::UI::Panels {

// Idempotent; a game may register its own look under a key afterwards.
void RegisterResultScreenPanelTemplates();

}  // namespace Tolmo::ResultScreen::UI::Panels
