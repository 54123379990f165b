/*
 * Shows one line of text on a filled strip and hides it once its time is up. show stores the text,
 * a fitted copy and the hiding time; tick compares that time with the one it is given, so both
 * need the same clock. Redrawing paints nothing while the text is empty.
 */
#include "felinade/editor/StatusLine.h"

#include "felinade/editor/OverlayPaint.h"
#include "widgetry/fonts/FontInterface.h"
#include "widgetry/messages/Redraw.h"

namespace felinade {

namespace {

constexpr std::int32_t text_margin = 6;

} // namespace

void StatusLine::configure(const widgetry::Rect& area, const widgetry::FontInterface* font,
                           int scale) {
    _font = font;
    _text_margin = text_margin * scale;
    set_focusable(false);
    // The box starts at 0,0 and the position carries the origin; on_redraw combines them again.
    set_box({0, 0, area.get_width(), area.get_height()});
    set_position(area.get_origin());
}

void StatusLine::show(const std::string& text, double now, bool keep_shown) {
    _text = text;
    // Fitted once per show, with a margin taken off both sides, so redraws reuse the result.
    _shown_text =
        _font != nullptr
            ? overlay_paint::fit_width(*_font, text, get_box().get_width() - 2 * _text_margin)
            : text;
    _hide_time = now + shown_s;
    _keep_shown = keep_shown;
    invalidate();
}

void StatusLine::clear() {
    if (!_text.empty()) {
        invalidate();
    }
    _text.clear();
    _keep_shown = false;
}

void StatusLine::tick(double now) {
    if (!_text.empty() && !_keep_shown && now >= _hide_time) {
        clear();
    }
}

int StatusLine::on_redraw(widgetry::Redraw& message) {
    if (_text.empty()) {
        return 0;
    }
    const widgetry::Rect area = get_box().moved(get_absolute_position());
    overlay_paint::fill(message, area, back_colour);
    if (_font != nullptr) {
        // Centres the glyphs vertically: a height of 18 and glyphs 8 high leave 5 pixels above.
        const std::int32_t top = area.y0 + (area.get_height() - _font->get_glyph_height()) / 2;
        overlay_paint::text(message, *_font, _shown_text, {area.x0 + _text_margin, top},
                            text_colour);
    }
    return 0;
}

} // namespace felinade
