/*
 * Holds the bodies of the shared picture operations, each a thin link between a class's pixel
 * reader and a loop in PicBlit.h. The reader supplies colour and alpha by pixel index, so the same
 * body serves palettised and direct-colour storage. The explicit instantiations at the end
 * generate the code for the four concrete classes.
 */
#include "widgetry/pictures/PicDataOps.h"

#include "widgetry/pictures/AlphaPicData24.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicBlit.h"
#include "widgetry/pictures/PicData24.h"
#include "widgetry/pictures/PicData8.h"

namespace widgetry {

template <typename Base, typename Self, typename Pixels>
int PicDataOps<Base, Self, Pixels>::draw_multiply(const Rect& view,
                                                  RenderingBufferInterface& buffer,
                                                  const Rect& clip) const {
    const Pixels& px = _px;
    // The size needs this-> because Base depends on a template parameter, and unqualified names
    // are not looked up there.
    pic::blit(this->_width, this->_height, view, buffer, clip,
              [px](std::uint32_t d, std::size_t i) {
                  // At full alpha, 200 × 128 >> 8 gives 100. White is not quite neutral: 200 × 255
                  // >> 8 gives 199.
                  return pic::alpha_apply(d, px.colour(i), px.alpha(i), pic::multiply_channel);
              });
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int PicDataOps<Base, Self, Pixels>::draw_add(const Rect& view, RenderingBufferInterface& buffer,
                                             const Rect& clip) const {
    const Pixels& px = _px;
    pic::blit(this->_width, this->_height, view, buffer, clip,
              [px](std::uint32_t d, std::size_t i) {
                  // Saturation comes before the alpha mix: buffer 200 plus picture 100 caps at
                  // 255, and alpha 128 then moves 200 to 227.
                  return pic::alpha_apply(d, px.colour(i), px.alpha(i), pic::add_channel);
              });
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int PicDataOps<Base, Self, Pixels>::crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                                                 float factor) const {
    // The cast ensures that both pictures use the same reader type. The sizes must match as well,
    // since one index runs over both pixel arrays.
    const auto* peer = dynamic_cast<const Self*>(&other);
    if (peer != nullptr && peer->get_width() == this->_width &&
        peer->get_height() == this->_height) {
        // With factor 0.5, k is 127, so a channel going from 100 to 200 becomes 149.
        pic::crossfade_colours(this->_width, this->_height, _px, peer->_px, factor, dest);
    }
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int PicDataOps<Base, Self, Pixels>::accumulate(std::uint32_t* sums) const {
    // Adds the raw colours without weighting by alpha. The caller provides four sums per pixel and
    // sets their starting values.
    pic::accumulate_colours(this->_width, this->_height, _px, sums);
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int PicDataOps<Base, Self, Pixels>::copy_to(std::uint32_t* dest) const {
    pic::copy_colours(this->_width, this->_height, _px, dest);
    return 0;
}

template <typename Self, typename Pixels>
int AlphaPicOps<Self, Pixels>::draw_rotated_opacity(float place_x, float place_y, Point size,
                                                    float angle, RenderingBufferInterface& buffer,
                                                    const Rect& clip, float opacity) const {
    // Neighbours outside the clip add nothing, so a turned edge fades into the buffer.
    pic::blit_rotated(this->_width, this->_height, this->_px, place_x, place_y, size, angle, buffer,
                      clip, opacity);
    return 0;
}

template <typename Self, typename Pixels>
int AlphaPicOps<Self, Pixels>::draw_at_opacity(float place_x, float place_y, Point size,
                                               RenderingBufferInterface& buffer, const Rect& clip,
                                               float opacity) const {
    // Weights total 256 at opacity 1 and alpha peaks at 255, so white over black ends at 254.
    pic::blit_bilinear(this->_width, this->_height, this->_px, place_x, place_y, size, buffer, clip,
                       opacity);
    return 0;
}

// The bodies are visible only in this file, so another picture class needs its own line here or
// its operations will not link.
template class PicDataOps<OpaquePicBase, PicData8, pic::Palette8Pixels>;
template class PicDataOps<OpaquePicBase, PicData24, pic::Direct24Pixels>;
template class PicDataOps<AlphaPicBase, AlphaPicData8, pic::Alpha8Pixels>;
template class PicDataOps<AlphaPicBase, AlphaPicData24, pic::Alpha24Pixels>;
template class AlphaPicOps<AlphaPicData8, pic::Alpha8Pixels>;
template class AlphaPicOps<AlphaPicData24, pic::Alpha24Pixels>;

} // namespace widgetry
