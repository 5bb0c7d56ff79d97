/*
 * Keeps a line's points in one vector whose size is the point count, the bound that indexes are
 * checked against.
 */
#include "engine/render/LineRenderer.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; cast directly, it would become a huge size.
    positions_.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= PositionCount()) return;
    positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return {0, 0, 0};
    return positions_[static_cast<std::size_t>(index)];
}

}  // namespace engine
