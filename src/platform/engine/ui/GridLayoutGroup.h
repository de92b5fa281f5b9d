// Places the children of a rectangle in a grid of equal cells, filling rows or columns from a corner,
// with a flexible or fixed number of columns or rows.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace platform::engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner StartCorner() const { return m_startCorner; }
    void SetStartCorner(Corner corner) { SetProperty(m_startCorner, corner); }
    // Horizontal fills a row before the next one.
    Axis StartAxis() const { return m_startAxis; }
    void SetStartAxis(Axis axis) { SetProperty(m_startAxis, axis); }
    Vector2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 size) { SetProperty(m_cellSize, size); }
    Vector2 Spacing() const { return m_spacing; }
    void SetSpacing(Vector2 spacing) { SetProperty(m_spacing, spacing); }
    Constraint GetConstraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) { SetProperty(m_constraint, constraint); }
    int ConstraintCount() const { return m_constraintCount; }
    void SetConstraintCount(int count) { SetProperty(m_constraintCount, count < 1 ? 1 : count); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);

    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Vector2 m_cellSize{100, 100};
    Vector2 m_spacing{0, 0};
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace platform::engine
