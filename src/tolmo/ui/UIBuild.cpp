/*
 * Creates interface objects and dresses them with graphics. The rectangle helpers make a new
 * object under a parent, while the image, text and button helpers add components to a rectangle
 * the caller already has; AddButton also makes a child for its text. ButtonLabel finds that child
 * by its name, so the name must stay the same in both.
 */
#include "tolmo/ui/UIBuild.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Tolmo::UI::Build {

using platform::engine::GameObject;
using platform::engine::RectTransform;
using platform::engine::Vector2;

RectTransform& Stretched(const std::string& name, platform::engine::Transform* parent, float inset) {
    auto& object = GameObject::Create<RectTransform>(name, parent);
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    // With the anchors on the parent's corners the offsets act as margins: an inset of 10 in a 200
    // by 100 parent leaves 180 by 80, and the rectangle follows when the parent is resized.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({inset, inset});
    rect.SetOffsetMax({-inset, -inset});
    return rect;
}

RectTransform& Placed(const std::string& name, platform::engine::Transform* parent, Vector2 anchor, Vector2 offset,
                      Vector2 size) {
    auto& object = GameObject::Create<RectTransform>(name, parent);
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    // Both anchors on one point make the size delta the real size, independent of the parent's.
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

platform::engine::Image& AddImage(RectTransform& rect, platform::engine::Color color, bool raycastTarget) {
    auto& image = rect.GetGameObject().AddComponent<platform::engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycastTarget);
    return image;
}

platform::engine::Text& AddText(RectTransform& rect, const std::string& text, float fontSize,
                                platform::engine::Color color) {
    auto& label = rect.GetGameObject().AddComponent<platform::engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(platform::engine::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

platform::engine::Button& AddButton(RectTransform& rect, const std::string& label, platform::engine::Color color,
                                    float fontSize) {
    // The image is a raycast target so that the button has an area that can be hit; the label
    // added below is not one.
    AddImage(rect, color, true);
    auto& button = rect.GetGameObject().AddComponent<platform::engine::Button>();
    AddText(Stretched("Label", &rect), label, fontSize);
    return button;
}

platform::engine::Text* ButtonLabel(const platform::engine::Button& button) {
    const GameObject& object = button.GetGameObject();
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.ChildAt(i);
        // Looks at direct children only, and the first one with this name settles the answer.
        if (child.Name() == "Label") return child.GetComponent<platform::engine::Text>();
    }
    return nullptr;
}

}  // namespace Tolmo::UI::Build
