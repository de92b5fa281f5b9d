/*
 * Sends pointer input to the EventSystem and checks what buttons, toggles, sliders and scroll
 * views make of it. A press is hit-tested, a handler is looked for on the hit object and then on
 * its parents, and later moves and the release turn it into a click or a drag. Tests observe this
 * through subscriptions, which they hold in Connection variables while they run, or through a
 * Recorder that logs events in order. Pointer events take effect at once; only the scroll view
 * tests run frames, because inertia and spring-back need time.
 */
#include <memory>
#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Toggle.h"

namespace ui_test {
namespace {

// Records every pointer event it receives, by name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The log is borrowed, so it has to be alive whenever an event reaches this component.
    explicit Recorder(std::vector<std::string>* log) : m_log(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }

private:
    // Entries read like "Label:down", so several recorders can share one log and stay
    // distinguishable.
    void Add(const char* what) { m_log->push_back(Name() + ":" + what); }
    std::vector<std::string>* m_log;
};

class InteractionTest : public testing::Test {
protected:
    InteractionTest() {
        canvas = &world.MakeCanvas("Canvas");
        button = &UiTestWorld::MakeButton("Button", *canvas, UiTestWorld::At(100, 100, 200, 100));
        connection = button->OnClick().Subscribe([this] { ++clicks; });
    }

    static constexpr Vector2 kInside{200, 150};
    // No graphic of the fixture lies here, so a press at this point hits nothing.
    static constexpr Vector2 kOutside{600, 600};
    UiTestWorld world;
    RectTransform* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    Connection connection;
};

TEST_F(InteractionTest, ButtonClicksOnceOnDownAndUpInside) {
    EventSystem& events = UiTestWorld::Events();
    events.PointerDown(kInside);
    // The press alone changes the look but does not click; the click comes with the release.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.IsPointerOverGameObject());
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Pressed);
    // Three pixels are below the drag threshold, so this small slip of the pointer must not spoil
    // the click.
    events.PointerMove(kInside + Vector2{3, 0});
    events.PointerUp(kInside + Vector2{3, 0});
    EXPECT_EQ(clicks, 1);
    // Lifting the pointer ends the hover as well, so the button returns to Normal.
    EXPECT_FALSE(events.IsPointerOverGameObject());
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Normal);
    // An up without a down does nothing.
    events.PointerUp(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InteractionTest, ButtonDoesNotClickWhenPressOrReleaseIsOutside) {
    EventSystem& events = UiTestWorld::Events();
    events.PointerDown(kInside);
    events.PointerMove(kOutside);
    events.PointerUp(kOutside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Normal);

    // Releasing over the button is not enough. The press has to have landed on it too.
    events.PointerDown(kOutside);
    events.PointerMove(kInside);
    events.PointerUp(kInside);
    EXPECT_EQ(clicks, 0);

    // Out and back in again before the release still clicks.
    events.PointerDown(kInside);
    events.PointerMove(kOutside);
    events.PointerMove(kInside);
    events.PointerUp(kInside);
    // The way out was far longer than the drag threshold, but the button has no drag handler on
    // itself or above it, so no drag takes over and the click survives.
    EXPECT_EQ(clicks, 1);
}

TEST_F(InteractionTest, NonInteractableButtonsBlockButDoNotClick) {
    Button& below = UiTestWorld::MakeButton("Below", *canvas, UiTestWorld::At(0, 0, 1000, 2000));
    // Moved behind the first button, where it would receive the click if a non-interactable button
    // let hits through.
    below.GetTransform().SetAsFirstSibling();
    int belowClicks = 0;
    Connection c = below.OnClick().Subscribe([&] { ++belowClicks; });

    button->SetInteractable(false);
    UiTestWorld::Events().Click(kInside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_FALSE(button->Press());

    button->SetInteractable(true);
    auto& group = canvas->GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    // The button's own flag is on again; the group above it is enough to switch it off.
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FALSE(button->SimulateClick());
    // The disabled look comes from the group above.
    EXPECT_EQ(button->GetComponent<Image>()->Tint(), button->Colors().disabledColor);
    group.SetInteractable(true);
    EXPECT_TRUE(button->SimulateClick());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetComponent<Image>()->Tint(), button->Colors().normalColor);
}

TEST_F(InteractionTest, SimulateClickGoesThroughHitTesting) {
    EXPECT_TRUE(button->SimulateClick());
    RectTransform& overlay = world.MakeCanvas("Overlay", 5);
    Image& cover = UiTestWorld::MakeImage("Cover", overlay, UiTestWorld::Stretch());
    // The cover lies on a canvas with a higher order and takes the hit, so the simulated click
    // reports failure and the count does not change.
    EXPECT_FALSE(button->SimulateClick());
    cover.SetRaycastTarget(false);
    EXPECT_TRUE(button->SimulateClick());
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(clicks, 3);
}

TEST_F(InteractionTest, HandlersAreFoundOnParentsOfTheHitGraphic) {
    std::vector<std::string> log;
    Image& label = UiTestWorld::MakeImage("Label", button->GetTransform(), UiTestWorld::Stretch());
    label.GetGameObject().AddComponent<Recorder>(&log);
    UiTestWorld::Events().Click(kInside);
    EXPECT_EQ(clicks, 0) << "the label's own click handler takes the click";
    // The label covers the whole button and handles clicks itself, so the search for a handler
    // stops there. The exit comes last because the release ends the hover.
    EXPECT_EQ(log, (std::vector<std::string>{"Label:enter", "Label:down", "Label:up", "Label:click", "Label:exit"}));

    // A disabled component is passed over, so the search climbs on to the button.
    label.GetComponent<Recorder>()->SetEnabled(false);
    UiTestWorld::Events().Click(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InteractionTest, DragPastThresholdCancelsTheClickAndRunsDragEvents) {
    std::vector<std::string> log;
    RectTransform& list =
        *UiTestWorld::MakeImage("List", *canvas, UiTestWorld::At(0, 0, 1000, 1000)).GetRectTransform();
    list.GetGameObject().AddComponent<Recorder>(&log);
    // Passing true keeps the world position, so kInside still lies on the button after the move.
    button->GetTransform().SetParent(&list, true);
    EventSystem& events = UiTestWorld::Events();

    events.PointerDown(kInside);
    events.PointerMove(kInside + Vector2{0, 6});  // under the 10 px threshold
    EXPECT_EQ(std::count(log.begin(), log.end(), "List:begin"), 0);
    // Now 30 pixels from the press, past the threshold. Begin and the first drag are both sent for
    // this one move.
    events.PointerMove(kInside + Vector2{0, 30});
    events.PointerMove(kInside + Vector2{0, 60});
    events.PointerUp(kInside + Vector2{0, 60});
    EXPECT_EQ(clicks, 0);
    // The list gets no down, up or click, as the button below the pointer handled the press. It
    // does get enter and exit, which reach parents of the hit object too.
    EXPECT_EQ(
        log, (std::vector<std::string>{"List:enter", "List:begin", "List:drag", "List:drag", "List:end", "List:exit"}));
}

TEST(EventSystemTest, EachEngineGetsAFreshEventSystem) {
    {
        UiTestWorld world;
        RectTransform& canvas = world.MakeCanvas("Canvas");
        UiTestWorld::MakeImage("Image", canvas, UiTestWorld::Stretch());
        // This pointer is left pressed when its world goes away, so state carried over would show
        // up in the next one.
        EventSystem::Current().PointerDown({10, 10}, 3);
        EXPECT_TRUE(EventSystem::Current().IsPointerDown(3));
    }
    UiTestWorld world;
    EXPECT_FALSE(EventSystem::Current().IsPointerDown(3));
    // The new system does not know the pointer at all, rather than listing it as released.
    EXPECT_EQ(EventSystem::Current().Pointer(3), nullptr);
}

TEST(EventSystemTest, DisabledEventSystemIgnoresPointers) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    Button& button = UiTestWorld::MakeButton("Button", canvas, UiTestWorld::Stretch());
    int clicks = 0;
    Connection c = button.OnClick().Subscribe([&] { ++clicks; });
    EventSystem::Current().PointerDown({10, 10});
    EXPECT_TRUE(button.IsPressed());
    EventSystem::Current().SetEnabled(false);
    EXPECT_FALSE(button.IsPressed()) << "a press in flight is cancelled, not left stuck";
    // The press was cancelled when the system was disabled, so this release has nothing to
    // complete.
    EventSystem::Current().PointerUp({10, 10});
    EventSystem::Current().Click({10, 10});
    EXPECT_EQ(clicks, 0);
    EventSystem::Current().SetEnabled(true);
    EventSystem::Current().Click({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST(ToggleTest, ClickFlipsAndNotifiesOnlyOnChange) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    auto& toggle = UiTestWorld::MakeImage("Toggle", canvas, UiTestWorld::At(0, 0, 100, 100))
                       .GetGameObject()
                       .AddComponent<Toggle>();
    Image& mark = UiTestWorld::MakeImage("Check", toggle.GetTransform(), UiTestWorld::Stretch());
    mark.SetRaycastTarget(false);
    toggle.SetCheckmark(&mark);
    std::vector<bool> changes;
    Connection c = toggle.OnValueChanged().Subscribe([&](bool on) { changes.push_back(on); });

    EventSystem::Current().Click({50, 50});
    // A new toggle is on, so the first click turns it off.
    EXPECT_FALSE(toggle.IsOn());
    // The checkmark is shown and hidden through the alpha of its tint.
    EXPECT_FLOAT_EQ(mark.Tint().a, 0.0f);
    // Already off, so no notification follows.
    toggle.SetIsOn(false);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_FLOAT_EQ(mark.Tint().a, 1.0f);
    toggle.SetIsOn(false);
    // The two entries come from the click and from the last SetIsOn. The silent change in between
    // had turned the toggle on, which makes that last call a real change.
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
}

// A range and an input with the value the slider must hold afterwards.
struct SliderCase {
    float min, max;
    bool wholeNumbers;
    float input;
    float expected;
};

// Whole numbers round halves to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. Inputs
// outside the range end at its nearer limit, and the range from 5 to 5 allows only 5.
const SliderCase kSliderCases[] = {
    {0, 10, false, 3.4f, 3.4f},  {0, 10, true, 3.4f, 3.0f},    {0, 10, true, 3.6f, 4.0f},
    {0, 10, true, 2.5f, 2.0f},   {0, 10, true, 3.5f, 4.0f},    {0, 10, false, -5.0f, 0.0f},
    {0, 10, true, 15.0f, 10.0f}, {-1, 1, false, 0.25f, 0.25f}, {5, 5, false, 7.0f, 5.0f},
};

void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << "[" << c.min << ", " << c.max << "]" << (c.wholeNumbers ? " whole" : "") << " set " << c.input;
}

class SliderClampTest : public testing::TestWithParam<SliderCase> {};

TEST_P(SliderClampTest, ValueIsClampedAndRounded) {
    UiTestWorld world;
    const SliderCase& c = GetParam();
    RectTransform& canvas = world.MakeCanvas("Canvas");
    auto& slider = UiTestWorld::MakeRect("Slider", canvas).GetGameObject().AddComponent<Slider>();
    slider.SetMaxValue(c.max);
    slider.SetMinValue(c.min);
    slider.SetWholeNumbers(c.wholeNumbers);
    slider.SetValue(c.input);
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
    const float span = c.max - c.min;
    // An empty range has no span to divide by, so its normalized value has to be 0.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), span == 0 ? 0.0f : (c.expected - c.min) / span);
}

INSTANTIATE_TEST_SUITE_P(Table, SliderClampTest, testing::ValuesIn(kSliderCases));

TEST(SliderTest, NotifiesOnChangeMovesFillAndFollowsThePointer) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& sliderRect = UiTestWorld::MakeRect("Slider", canvas, UiTestWorld::At(100, 100, 200, 20));
    sliderRect.GetGameObject().AddComponent<Image>();
    auto& slider = sliderRect.GetGameObject().AddComponent<Slider>();
    RectTransform& fillArea = UiTestWorld::MakeRect("FillArea", sliderRect, UiTestWorld::Stretch());
    RectTransform& fill = UiTestWorld::MakeRect("Fill", fillArea, UiTestWorld::Stretch());
    // From here on the slider sizes this rect itself; the stretched layout given above only fills
    // the area to begin with.
    slider.SetFillRect(&fill);
    slider.SetMaxValue(10);
    std::vector<float> values;
    Connection c = slider.OnValueChanged().Subscribe([&](float v) { values.push_back(v); });

    slider.SetValue(5);
    // Setting the same value again must not notify a second time.
    slider.SetValue(5);
    slider.SetValueWithoutNotify(6);
    EXPECT_EQ(values, (std::vector<float>{5}));
    // The silent change still moves the fill: 6 of 10 is 0.6 of the 200 pixel track, or 120.
    ExpectRect(fill.WorldRect(), {100, 100, 120, 20});

    // Pressing at a quarter of the track sets a quarter; dragging follows at once (no threshold).
    EventSystem& events = EventSystem::Current();
    events.PointerDown({150, 110});
    // The track runs from 100 to 300, so x = 150 is a quarter of the way, and a quarter of 10 is
    // 2.5.
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    events.PointerMove({152, 110});
    // Fifty pixels beyond the right end, so the value stops at the maximum.
    events.PointerMove({350, 110});
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    events.PointerUp({350, 110});

    slider.SetWholeNumbers(true);
    slider.SetValue(4.4f);
    slider.SetDirection(Slider::Direction::RightToLeft);
    // 4.4 was rounded to 4, which fills 80 pixels. From right to left they are measured from the
    // right end: 300 - 80 = 220.
    ExpectRect(fill.WorldRect(), {220, 100, 80, 20});
    EXPECT_FLOAT_EQ(values.back(), 4.0f);

    slider.SetInteractable(false);
    // On an interactable slider this point would set a value near 0, so an unchanged 4 shows that
    // the press was ignored.
    events.Click({290, 110});
    EXPECT_FLOAT_EQ(slider.Value(), 4.0f);
}

// A 200 x 200 viewport at (100, 100) showing a 200 x 600 column anchored to its top.
class ScrollRectTest : public testing::Test {
protected:
    ScrollRectTest() {
        canvas = &world.MakeCanvas("Canvas");
        RectTransform& view = UiTestWorld::MakeRect("Scroll", *canvas, UiTestWorld::At(100, 100, 200, 200));
        view.GetGameObject().AddComponent<Image>();
        scroll = &view.GetGameObject().AddComponent<ScrollRect>();
        content = &UiTestWorld::MakeRect("Content", view, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 600}});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        // The button fills the whole column, so each drag in these tests begins on something
        // clickable and the scroll view has to take the gesture over from it.
        Button& cell = UiTestWorld::MakeButton("Cell", *content, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 600}});
        connection = cell.OnClick().Subscribe([this] { ++cellClicks; });
        world.Step();
    }

    // Drags from `from` by `dy` in steps, one frame each.
    void Drag(Vector2 from, float dy, int steps) {
        EventSystem& events = EventSystem::Current();
        events.PointerDown(from);
        for (int i = 1; i <= steps; ++i) {
            events.PointerMove(from + Vector2{0, dy * static_cast<float>(i) / static_cast<float>(steps)});
            // Running a frame after each move spreads the drag over time, which gives the scroll
            // view a speed to carry on with.
            world.Step();
        }
        events.PointerUp(from + Vector2{0, dy});
    }

    UiTestWorld world;
    RectTransform* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int cellClicks = 0;
    Connection connection;
};

TEST_F(ScrollRectTest, DragMovesContentAndNormalizedPosition) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    // Position 1 is the top of the content and 0 the bottom.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);
    std::vector<Vector2> changes;
    Connection c = scroll->OnValueChanged().Subscribe([&](Vector2 p) { changes.push_back(p); });

    EventSystem& events = EventSystem::Current();
    events.PointerDown({200, 150});
    events.PointerMove({200, 165});  // the drag starts here, past the threshold
    // Only movement after the start of the drag counts. The first 15 pixels are used up by the
    // threshold, so the content moves by 365 - 165 = 200.
    events.PointerMove({200, 365});
    events.PointerUp({200, 365});
    // 200 of the 400 hidden units scrolled.
    EXPECT_NEAR(content->AnchoredPosition().y, 200, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_EQ(cellClicks, 0);
    // A frame is run before the recorded changes are read.
    world.Step();
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 0.5f, 1e-4f);

    // Clamped: dragging far past the end stops at the bottom of the content.
    Drag({200, 150}, 1000, 4);
    // The content was at 200 already and only 200 more units were hidden, so most of the 1000
    // pixels are lost at the limit of 400.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->AnchoredPosition().y, 400, 1e-3f);

    scroll->SetVerticalNormalizedPosition(0.25f);
    // A quarter from the bottom leaves three quarters scrolled past: 0.75 · 400 = 300.
    EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.25f, 1e-4f);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAfterReleaseAndDies) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Drag({200, 120}, 100, 5);
    // Taken right after the release, so any later growth can only come from inertia.
    const float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    world.Step();
    EXPECT_GT(content->AnchoredPosition().y, released);
    world.Advance(5.0);
    // The speed has to reach exactly 0 and not merely become small.
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    // The clamped limit holds while the content coasts too: 600 units of content in a view of 200
    // leave 400 to scroll.
    EXPECT_LE(content->AnchoredPosition().y, 400.0f + 1e-3f);
}

TEST_F(ScrollRectTest, ElasticEdgeSpringsBackAfterRelease) {
    Drag({200, 250}, -150, 5);  // pull the top of the content down into the view
    // The movement type is left at its default here, which lets the content go past its edge. The
    // offset is negative because it is pulled below the top position.
    EXPECT_LT(content->AnchoredPosition().y, -1.0f);
    EXPECT_GT(content->AnchoredPosition().y, -150.0f) << "rubber band resists";
    // Two seconds are enough for the spring to bring the content back to within half a unit of the
    // edge.
    world.Advance(2.0);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-2f);
}

TEST_F(ScrollRectTest, TapWithoutDragStillClicksACell) {
    // Press and release fall on the same point, so no drag begins and the scroll view above the
    // cell leaves the click alone.
    EventSystem::Current().Click({200, 150}, 0);
    EXPECT_EQ(cellClicks, 1);
}

}  // namespace
}  // namespace ui_test
