/*
 * Inverts 2D affine transforms and finds the upright box around a transformed rect.
 */
#include "engine/Types.h"

#include <algorithm>

namespace eng {

Transform Transform::inverse() const {
    const float det = a * d - b * c;
    // Only an exact zero counts as not invertible.
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    Transform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Scale 2 with tx 10 gives (0 - 2 * 10) / 4 = -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Transform::applyToRect(const Rect& rect) const {
    // All four corners are needed, since rotation can make any of them the extreme.
    const Vec2 p[4] = {apply({rect.minX(), rect.minY()}), apply({rect.maxX(), rect.minY()}),
                       apply({rect.minX(), rect.maxY()}), apply({rect.maxX(), rect.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
