// How the bot gets through the screens between levels (the menu, result screens, popups): as a person
// would, it looks at what a press could reach, waits for the screen to settle, and taps the button it
// chose at the button's place on the screen, through the same pointer as the mouse.
#pragma once

#include "bot/FingerPhase.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"

namespace app::bot {

class ScreenPresser {
public:
    // A screen must show the same choice this long before it is pressed (panels animate in).
    static constexpr int kSettleFrames = 20;
    // Presses are this many frames apart at least, so a press has time to take its screen away before the
    // same button, still shown while its panel hides, could be pressed again.
    static constexpr int kPressGapFrames = 60;

    // The button a person would press now, or null: of the active, interactable buttons on screen-space
    // canvases whose centre a press would reach (the topmost hit there is the button or inside it), the
    // one on the highest sorting order, the first in the hierarchy among equals.
    static platform::engine::Button* Choose();
    // The button's centre in engine screen pixels.
    static platform::engine::Vector2 Centre(const platform::engine::Button& button);

    // One frame of the finger: down on the chosen button once it has settled, up on the next frame. With
    // `mayPress` false it watches the screen settle but holds its press back.
    FingerStep Next(const FingerState& finger, bool mayPress = true);
    // Forgets what it saw (a level started in between).
    void Reset();
    int Presses() const { return m_presses; }

private:
    platform::engine::Ref<platform::engine::Button> m_seen;
    int m_seenFrames = 0;
    int m_framesSincePress = kPressGapFrames;
    int m_presses = 0;
};

}  // namespace app::bot
