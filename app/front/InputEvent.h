// One thing that reached the game from outside in a frame: a pointer press, move or lift (engine screen
// pixels, origin bottom left), a key, the window's focus or size, or a debug-console command. A recorded
// session is a list of these per frame.
#pragma once

#include <string>

namespace app {

struct InputEvent {
    enum class Kind { Down, Move, Up, Key, Focus, Size, Debug };
    Kind kind = Kind::Down;
    float x = 0;  // Down/Move/Up: the position; Size: width and height
    float y = 0;
    bool on = false;   // Key: pressed (else released); Focus: gained (else lost)
    std::string text;  // Key: its name; Debug: the command
};

}  // namespace app
