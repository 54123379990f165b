#pragma once

#include "widgetry/controls/ControlInterface.h"

#include <string>

namespace widgetry {
class FontInterface;
}

namespace felinade {

// A line of text across the bottom of the face that says what a MIDI learn, a save or a load
// did, for a few seconds. Drawn over the face only while it shows a text; it never takes the
// pointer. Editor thread.
class StatusLine : public widgetry::ControlInterface {
public:
    static constexpr double shown_s = 4.0;
    static constexpr std::uint32_t back_colour = 0x202020;
    static constexpr std::uint32_t text_colour = 0xF0E8C8;

    // area: where the line goes, relative to the parent group; font: not owned; scale: of
    // the face (the text's margin grows with it).
    void configure(const widgetry::Rect& area, const widgetry::FontInterface* font, int scale = 1);
    // Shows text from now on (toolkit time, seconds) for shown_s, or until the next show;
    // keep_shown holds it until clear.
    void show(const std::string& text, double now, bool keep_shown = false);
    void clear();
    // Hides the line once its time is over.
    void tick(double now);

    bool is_showing() const { return !_text.empty(); }
    const std::string& get_text() const { return _text; }
    const std::string& get_shown_text() const { return _shown_text; }

protected:
    int on_redraw(widgetry::Redraw& message) override;

private:
    const widgetry::FontInterface* _font = nullptr;
    std::int32_t _text_margin = 0;
    std::string _text;
    // What fits the line: a text too long loses its middle.
    std::string _shown_text;
    double _hide_time = 0.0;
    bool _keep_shown = false;
};

} // namespace felinade
