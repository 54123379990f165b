/*
 * Draws the editor's pictures and font, packs each into its resource format and collects the
 * results as named byte blocks. Both scales go through the same helper, which appends one full set
 * with the face first and the font last. The scale's suffix keeps the names of the two sets apart.
 */
#include "resources/pictures/Generator.h"

#include "resources/pictures/ApicWriter.h"
#include "resources/pictures/Controls.h"
#include "resources/pictures/Face.h"
#include "resources/pictures/FaceLayout.h"

namespace resources::pictures {

namespace {

void add_picture_set(std::vector<GeneratedResource>& out, int scale) {
    const std::string suffix = get_scale_suffix(scale);
    out.push_back({"BKG" + suffix, make_opaque_pic(draw_face(scale))});
    for (const KnobLayout& k : knob_layouts) {
        out.push_back({std::string(k.picture) + suffix, make_alpha_pic(draw_knob(k, scale))});
    }
    out.push_back({"FF_01_00" + suffix, make_alpha_pic(draw_switch(false, scale))});
    out.push_back({"FF_01_01" + suffix, make_alpha_pic(draw_switch(true, scale))});
    out.push_back({"ARW_06" + suffix, make_alpha_pic_white(draw_drag_arrow(scale))});
    // The size passed here must describe the coverage draw_font returns at the same scale: 3726 ×
    // 25 at scale 2.
    out.push_back(
        {"FONT_03" + suffix,
         make_unicolor_font(get_font_width(scale), get_font_height(scale), draw_font(scale))});
}

} // namespace

std::string get_scale_suffix(int scale) {
    return scale == 1 ? std::string() : "_" + std::to_string(scale) + "X";
}

std::vector<GeneratedResource> generate_pictures() {
    std::vector<GeneratedResource> out;
    for (const int scale : picture_scales) {
        add_picture_set(out, scale);
    }
    return out;
}

} // namespace resources::pictures
