// What the layout system asks of components: elements report sizes, controllers place rectangles.
#pragma once

namespace platform::engine {

// Reports the sizes a rectangle would like. Values below zero mean "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    // When several elements on one object disagree, the highest priority wins.
    virtual int LayoutPriority() const { return 0; }
};

// Places rectangles: its own (a self controller) or its children's (a layout group).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};

class ILayoutSelfController : public ILayoutController {};

// A child that a layout group leaves alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace platform::engine
