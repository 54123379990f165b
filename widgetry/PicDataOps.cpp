/*
 * Holds the bodies of the WholePictureOps template, which pass the stored pixel reader to the pic
 * helpers, and instantiates them for each supported picture class.
 */
#include "widgetry/WholePictureOps.h"

#include "widgetry/AlphaPicData24.h"
#include "widgetry/AlphaPicData8.h"
#include "widgetry/PicBlit.h"
#include "widgetry/PicData24.h"
#include "widgetry/PicData8.h"

namespace widgetry {

template <typename Base, typename Self, typename Pixels>
int WholePictureOps<Base, Self, Pixels>::crossfade_to(std::uint32_t* dest,
                                                      const PicDataInterface& other,
                                                      float factor) const {
    // Self is the concrete class, so a picture of another class gives null and dest is not
    // written. The same holds for a peer of another size.
    const auto* peer = dynamic_cast<const Self*>(&other);
    if (peer != nullptr && peer->get_width() == this->_width &&
        peer->get_height() == this->_height) {
        pic::crossfade_colours(this->_width, this->_height, _px, peer->_px, factor, dest);
    }
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int WholePictureOps<Base, Self, Pixels>::accumulate(std::uint32_t* sums) const {
    pic::accumulate_colours(this->_width, this->_height, _px, sums);
    return 0;
}

template <typename Base, typename Self, typename Pixels>
int WholePictureOps<Base, Self, Pixels>::copy_to(std::uint32_t* dest) const {
    pic::copy_colours(this->_width, this->_height, _px, dest);
    return 0;
}

// The bodies are defined here and not in the header, so other sources link against these
// instantiations. A new combination of base, class and reader needs its own line.
template class WholePictureOps<OpaquePicBase, PicData8, pic::Palette8Pixels>;
template class WholePictureOps<OpaquePicBase, PicData24, pic::Direct24Pixels>;
template class WholePictureOps<AlphaPicBase, AlphaPicData8, pic::Alpha8Pixels>;
template class WholePictureOps<AlphaPicBase, AlphaPicData24, pic::Alpha24Pixels>;

} // namespace widgetry
