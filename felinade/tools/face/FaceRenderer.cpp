/*
 * Runs the editor on a headless window: set_value changes the parameters, and each paint reopens
 * the editor so that its controls take up the new values.
 */
#include "felinade/tools/face/FaceRenderer.h"

#include "widgetry/window/HeadlessWindow.h"

#include <stdexcept>
#include <string>

namespace felinade::face {

FaceRenderer::FaceRenderer(int scale)
    : _window(new widgetry::HeadlessWindow(FelinadeGui::get_face_size(scale))) {
    _gui.set_window(_window);
    _gui.set_dsp(&_dsp);
    _gui.init();
    // A result other than the requested scale ends construction with an exception, which
    // felinade-face reports with exit code 1.
    if (_gui.set_scale(scale) != scale) {
        throw std::runtime_error("the face has no pictures at scale " + std::to_string(scale));
    }
    _gui.set_default_state();
}

FaceRenderer::~FaceRenderer() {
    _gui.close();
}

void FaceRenderer::set_value(int index, float value) {
    _dsp.set_norm(index, value);
}

const widgetry::HeadlessWindow& FaceRenderer::paint() {
    // Opening refreshes every control from its parameter; reopening does it again.
    _window->close();
    _gui.open(nullptr);
    _window->paint_all();
    return *_window;
}

bool FaceRenderer::write_png(const std::string& path) {
    return paint().save_png(path);
}

} // namespace felinade::face
