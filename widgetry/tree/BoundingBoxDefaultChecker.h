#pragma once

#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"

#include <cstdint>
#include <limits>

namespace widgetry {

// Answers whether a point hits an object: inside its box, or whatever a delegate says.
class BoundingBoxDefaultChecker {
public:
    // The initial box: nothing hits it.
    static constexpr Rect no_box{
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};

    virtual ~BoundingBoxDefaultChecker() = default;

    // With a delegate, the delegate's answer; otherwise whether p lies inside the box.
    virtual bool hit_test(Point p) const;

    const Rect& get_box() const { return _box; }
    virtual void set_box(const Rect& box) { _box = box; }
    // delegate is not owned; null removes it.
    void set_delegate(const BoundingBoxDefaultChecker* delegate) { _delegate = delegate; }

protected:
    BoundingBoxDefaultChecker() = default;
    BoundingBoxDefaultChecker(const BoundingBoxDefaultChecker&) = default;
    BoundingBoxDefaultChecker& operator=(const BoundingBoxDefaultChecker&) = default;

    Rect _box = no_box;
    const BoundingBoxDefaultChecker* _delegate = nullptr;
};

} // namespace widgetry
