/*
 * Arranges the children in a grid of equal cells, either with a fixed number of columns or rows or
 * with as many as fit. The horizontal pass reports the width wanted and sizes the children; the
 * vertical pass then derives the row count and places them on both axes. That order matters,
 * because a flexible grid reads its own final width to find how many rows it needs.
 */
#include "platform/engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

namespace {
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(RectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (m_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_constraintCount;
    } else if (m_constraint == Constraint::FixedRowCount) {
        // The small subtraction stops a rounding error just above a whole number from adding a
        // column. Seven children in 3 rows need 3 columns, six need 2.
        minColumns = preferredColumns =
            CeilToInt(static_cast<float>(count) / static_cast<float>(m_constraintCount) - 0.001f);
    } else {
        minColumns = 1;
        // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children
        // give a root of about 3.16, so 4 columns.
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float padding = static_cast<float>(Padding().Horizontal());
    // The product counts a gap after the last column too, so one spacing is taken off. Three
    // columns of 100 with spacing 10 and padding 20 come to 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(padding + (m_cellSize.x + m_spacing.x) * static_cast<float>(minColumns) - m_spacing.x,
                          padding + (m_cellSize.x + m_spacing.x) * static_cast<float>(preferredColumns) - m_spacing.x,
                          -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(RectChildren().size());
    int minRows = 0;
    if (m_constraint == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(m_constraintCount) - 0.001f);
    } else if (m_constraint == Constraint::FixedRowCount) {
        minRows = m_constraintCount;
    } else {
        const float width = Self()->Size().x;
        // One spacing is added to the width because the last cell needs no gap after it: 320 wide
        // without padding, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001
        // guards against rounding down, and a grid too narrow for one cell still gets one column.
        const int cellCountX =
            std::max(1, FloorToInt((width - static_cast<float>(Padding().Horizontal()) + m_spacing.x + 0.001f) /
                                   (m_cellSize.x + m_spacing.x)));
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    const float minSpace = static_cast<float>(Padding().Vertical()) +
                           (m_cellSize.y + m_spacing.y) * static_cast<float>(minRows) - m_spacing.y;
    // Minimum and preferred height are equal, as the row count is already settled.
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    const int count = static_cast<int>(children.size());
    // Sizes first (horizontal pass), positions once both axes are known (vertical pass).
    if (axis == 0) {
        for (RectTransform* child : children) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(m_cellSize);
        }
        return;
    }
    const Vector2 size = Self()->Size();
    int cellCountX = 1;
    int cellCountY = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        cellCountX = m_constraintCount;
        // Integer division rounded up: 7 children in 3 columns give 2 full rows and 1 partial row.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (m_constraint == Constraint::FixedRowCount) {
        cellCountY = m_constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell plus spacing of zero or less cannot be divided by, so the count becomes unlimited
        // and is clamped to the children below.
        cellCountX =
            m_cellSize.x + m_spacing.x <= 0
                ? INT_MAX
                : std::max(1, FloorToInt((size.x - static_cast<float>(Padding().Horizontal()) + m_spacing.x + 0.001f) /
                                         (m_cellSize.x + m_spacing.x)));
        cellCountY =
            m_cellSize.y + m_spacing.y <= 0
                ? INT_MAX
                : std::max(1, FloorToInt((size.y - static_cast<float>(Padding().Vertical()) + m_spacing.y + 0.001f) /
                                         (m_cellSize.y + m_spacing.y)));
    }
    // Splits the corner into two mirror flags: a value of 3 sets both, so the grid fills from the
    // opposite side on both axes.
    const int cornerX = static_cast<int>(m_startCorner) % 2;
    const int cornerY = static_cast<int>(m_startCorner) / 2;
    int cellsPerMainAxis = 0;
    int actualCellCountX = 0;
    int actualCellCountY = 0;
    // An empty group counts as one here, because std::clamp requires its upper bound not to be
    // below the lower bound of 1.
    const int safeCount = std::max(count, 1);
    if (m_startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the columns really used, so the block is aligned by its true size: 2 children
        // with room for 5 columns occupy 2.
        actualCellCountX = std::clamp(cellCountX, 1, safeCount);
        actualCellCountY = std::clamp(
            cellCountY, 1, std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = std::clamp(cellCountY, 1, safeCount);
        actualCellCountX = std::clamp(
            cellCountX, 1, std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    const Vector2 required{
        static_cast<float>(actualCellCountX) * m_cellSize.x + static_cast<float>(actualCellCountX - 1) * m_spacing.x,
        static_cast<float>(actualCellCountY) * m_cellSize.y + static_cast<float>(actualCellCountY - 1) * m_spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // With 3 cells along the main axis, child 5 lands at column 2, row 1 when filling by rows,
        // and at column 1, row 2 when filling by columns.
        int x = m_startAxis == Axis::Horizontal ? i % cellsPerMainAxis : i / cellsPerMainAxis;
        int y = m_startAxis == Axis::Horizontal ? i / cellsPerMainAxis : i % cellsPerMainAxis;
        // Mirrors within the used columns, not the available ones, so the cells stay inside the
        // aligned block: of 3 columns, 0 becomes 2.
        if (cornerX == 1) x = actualCellCountX - 1 - x;
        if (cornerY == 1) y = actualCellCountY - 1 - y;
        RectTransform& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxisWithSize(child, 0, start.x + (m_cellSize.x + m_spacing.x) * static_cast<float>(x),
                                  m_cellSize.x);
        SetChildAlongAxisWithSize(child, 1, start.y + (m_cellSize.y + m_spacing.y) * static_cast<float>(y),
                                  m_cellSize.y);
    }
}

}  // namespace platform::engine
