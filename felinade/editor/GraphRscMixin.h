#pragma once

#include "widgetry/pictures/Picture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace widgetry {
class FontInterface;
class PicDataInterface;
} // namespace widgetry

namespace felinade {

// Loads an editor's pictures and fonts from the module's "APIC" resources by name and keeps
// them, one set per face scale: at scale 1 the rows' own names and hotspots, at scale 2 the
// pictures drawn for twice the size ("bkg_2x" for "bkg") with the hotspots doubled. The
// picture data and fonts are held by shared holders: the last holder to go deletes them. A
// process-wide map from resource name (the scale-1 name, exact bytes) to picture index is
// filled by the loads and shared by every editor object; a name already present keeps its
// index. Editor thread.
class GraphRscMixin {
public:
    static constexpr int max_scale = 2;

    struct PictureRow {
        const char* name;
        int hotspot_x;
        int hotspot_y;
    };

    // The resource name of a picture or font at scale: name itself at 1, name + "_2x" at 2.
    static std::string get_scaled_name(const char* name, int scale);

    // Sizes the set of scale (1 or 2) to count and loads the rows in order until one cannot
    // be loaded. 0, or -1 when a picture is missing or malformed (later rows are not loaded).
    int load_pictures(const PictureRow* rows, int count, int scale = 1);
    // The same for fonts. 0 or -1.
    int load_fonts(const char* const* names, int count, int scale = 1);
    // True once every picture and font of that scale's set has loaded.
    bool has_scale(int scale) const;

    // The picture of that name, or an empty picture when it is unknown or was not loaded.
    const widgetry::Picture& get_picture(const std::string& name, int scale = 1) const;
    // The picture at index of the load order, or an empty picture.
    const widgetry::Picture& get_picture(int index, int scale = 1) const;
    // Its index in the process-wide map, or -1.
    static int get_picture_index(const std::string& name);

    int get_nbr_fonts() const { return static_cast<int>(use_set(1).fonts.size()); }
    // The font at index of the load order, or null.
    const widgetry::FontInterface* get_font(int index, int scale = 1) const;

protected:
    GraphRscMixin() = default;
    ~GraphRscMixin() = default;

private:
    struct ResourceSet {
        std::vector<std::shared_ptr<const widgetry::PicDataInterface>> pic_data;
        std::vector<widgetry::Picture> pictures;
        std::vector<std::shared_ptr<const widgetry::FontInterface>> fonts;
        bool pictures_loaded = false;
        bool fonts_loaded = false;
    };

    static void record_picture_index(const std::string& name, int index);
    // Scales outside 1 … max_scale name no set: null.
    ResourceSet* find_set(int scale);
    const ResourceSet& use_set(int scale) const;

    std::array<ResourceSet, max_scale> _sets;
};

} // namespace felinade
