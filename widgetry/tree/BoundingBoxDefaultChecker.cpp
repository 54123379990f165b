/*
 * Answers hit tests, letting a delegate's answer replace the box test entirely.
 */
#include "widgetry/tree/BoundingBoxDefaultChecker.h"

namespace widgetry {

bool BoundingBoxDefaultChecker::hit_test(Point p) const {
    if (_delegate != nullptr) {
        return _delegate->hit_test(p);
    }
    return _box.contains(p);
}

} // namespace widgetry
