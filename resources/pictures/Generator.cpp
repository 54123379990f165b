#include "resources/pictures/Generator.h"

#include "resources/pictures/ApicWriter.h"
#include "resources/pictures/Controls.h"
#include "resources/pictures/Face.h"
#include "resources/pictures/FaceLayout.h"

namespace resources::pictures {

std::vector<GeneratedResource> generate_pictures() {
    std::vector<GeneratedResource> out;
    out.push_back({"BKG", make_opaque_pic(draw_face())});
    for (const KnobLayout& k : knob_layouts) {
        out.push_back({std::string(k.picture), make_alpha_pic(draw_knob(k))});
    }
    out.push_back({"FF_01_00", make_alpha_pic(draw_switch(false))});
    out.push_back({"FF_01_01", make_alpha_pic(draw_switch(true))});
    out.push_back({"ARW_06", make_alpha_pic_white(draw_drag_arrow())});
    out.push_back({"FONT_03", make_unicolor_font(font_width, font_height, draw_font())});
    return out;
}

} // namespace resources::pictures
