// Small helpers for building interface templates in code: rectangles anchored in their parent, images,
// labels and buttons.
#pragma once

#include <string>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Tolmo::UI::Build {

// A rectangle stretched over its parent's (inset by `inset` canvas units on every side).
platform::engine::RectTransform& Stretched(const std::string& name, platform::engine::Transform* parent,
                                           float inset = 0);
// A rectangle of `size` whose centre sits at `anchor` (0..1 of the parent) moved by `offset`.
platform::engine::RectTransform& Placed(const std::string& name, platform::engine::Transform* parent,
                                        platform::engine::Vector2 anchor, platform::engine::Vector2 offset,
                                        platform::engine::Vector2 size);

platform::engine::Image& AddImage(platform::engine::RectTransform& rect, platform::engine::Color color,
                                  bool raycastTarget = false);
platform::engine::Text& AddText(platform::engine::RectTransform& rect, const std::string& text, float fontSize,
                                platform::engine::Color color = platform::engine::Color::White());
// A coloured button with a centred label child named "Label".
platform::engine::Button& AddButton(platform::engine::RectTransform& rect, const std::string& label,
                                    platform::engine::Color color, float fontSize = 56);
// The label of a button made by AddButton.
platform::engine::Text* ButtonLabel(const platform::engine::Button& button);

}  // namespace Tolmo::UI::Build
