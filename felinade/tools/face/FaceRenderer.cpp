#include "felinade/tools/face/FaceRenderer.h"

#include "widgetry/window/HeadlessWindow.h"

namespace felinade::face {

FaceRenderer::FaceRenderer()
    : _window(new widgetry::HeadlessWindow({FelinadeGui::face_width, FelinadeGui::face_height})) {
    _gui.set_window(_window);
    _gui.set_dsp(&_dsp);
    _gui.init();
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
