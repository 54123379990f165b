#pragma once

#include "felinade/editor/FelinadeGui.h"
#include "felinade/tools/face/FaceDsp.h"

#include <string>

namespace widgetry {
class HeadlessWindow;
}

namespace felinade::face {

// Builds the editor on a headless window over the six parameters and paints its face at
// scale 1 (512 × 384) or 2 (1024 × 768, the face drawn for that size). Construction loads
// the pictures (throws like FelinadeGui::init when one is missing, and when the pictures of
// scale are).
class FaceRenderer {
public:
    explicit FaceRenderer(int scale = 1);
    ~FaceRenderer();
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    // Normalized value of parameter index (0 … 5), shown at the next paint.
    void set_value(int index, float value);
    // Opens the editor (every control shows its parameter) and paints the whole face.
    const widgetry::HeadlessWindow& paint();
    // paint, then writes the face as a PNG; false when it cannot be written.
    bool write_png(const std::string& path);

    FelinadeGui& use_gui() { return _gui; }
    widgetry::HeadlessWindow& use_window() { return *_window; }

private:
    FaceDsp _dsp;
    widgetry::HeadlessWindow* _window; // owned by _gui
    FelinadeGui _gui;
};

} // namespace felinade::face
