// A test world with a fixed screen and helpers that build canvases and rectangles in one line.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "support/TestWorld.h"

namespace ui_test {

using namespace platform::engine;

// At and Stretch fill these fields by position, so their order matters: both anchors, pivot,
// position, size. The defaults give a 100 by 100 rectangle centred on its parent's centre.
struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

class UiTestWorld : public testing_support::TestWorld {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 2000;

    // The base class has already made its engine current, so the size goes to this world's screen.
    UiTestWorld() { Screen::SetSize(kWidth, kHeight); }

    RectTransform& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& go = GameObject::Create<RectTransform>(name);
        go.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        return static_cast<RectTransform&>(go.GetTransform());
    }

    // Creates in whichever world is current, unlike TestWorld::Create, which enters its own. With
    // several worlds alive, use a WorldScope around the call.
    static RectTransform& MakeRect(const std::string& name, Transform& parent, const Placement& p = {}) {
        GameObject& go = GameObject::Create<RectTransform>(name, &parent);
        // The cast holds because Create was told to give the object a RectTransform.
        auto& rt = static_cast<RectTransform&>(go.GetTransform());
        rt.SetAnchors(p.anchorMin, p.anchorMax);
        rt.SetPivot(p.pivot);
        rt.SetSizeDelta(p.sizeDelta);
        rt.SetAnchoredPosition(p.anchoredPosition);
        return rt;
    }

    // A rectangle placed by its lower-left corner in canvas units (the canvas spans the screen at scale 1).
    static Placement At(float x, float y, float w, float h) { return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}}; }
    // Anchors on opposite corners with no extra size make the rectangle as large as its parent,
    // whatever that measures.
    static Placement Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

    static Image& MakeImage(const std::string& name, Transform& parent, const Placement& p) {
        return MakeRect(name, parent, p).GetGameObject().AddComponent<Image>();
    }

    // The button joins the image on one object, so both share one rectangle and the image can be
    // reached through the returned button's object.
    static Button& MakeButton(const std::string& name, Transform& parent, const Placement& p) {
        Image& image = MakeImage(name, parent, p);
        return image.GetGameObject().AddComponent<Button>();
    }

    static EventSystem& Events() { return EventSystem::Current(); }

    // Name of the topmost object at a screen point, or "" for none.
    static std::string TopAt(Vector2 screen) {
        const RaycastResult hit = EventSystem::Current().Raycast(screen);
        return hit.IsValid() ? hit.gameObject->Name() : std::string();
    }
};

// The tolerance is absolute and applies to each axis by itself. The checks are non-fatal, so a
// miss on x doesn't hide one on y.
inline void ExpectNear2(Vector2 actual, Vector2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

inline void ExpectRect(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace ui_test
