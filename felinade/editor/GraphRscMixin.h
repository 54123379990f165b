#pragma once

#include "widgetry/pictures/Picture.h"

#include <memory>
#include <string>
#include <vector>

namespace widgetry {
class FontInterface;
class PicDataInterface;
} // namespace widgetry

namespace felinade {

// Loads an editor's pictures and fonts from the module's "APIC" resources by name and keeps
// them. The picture data and fonts are held by shared holders: the last holder to go deletes
// them. A process-wide map from resource name (exact bytes) to picture index is filled by the
// loads and shared by every editor object; a name already present keeps its index.
// Editor thread.
class GraphRscMixin {
public:
    struct PictureRow {
        const char* name;
        int hotspot_x;
        int hotspot_y;
    };

    // Sizes the lists to count and loads the rows in order until one cannot be loaded. 0, or
    // -1 when a picture is missing or malformed (later rows are not loaded).
    int load_pictures(const PictureRow* rows, int count);
    // The same for fonts. 0 or -1.
    int load_fonts(const char* const* names, int count);

    // The picture of that name, or an empty picture when it is unknown or was not loaded.
    const widgetry::Picture& get_picture(const std::string& name) const;
    // The picture at index of the load order, or an empty picture.
    const widgetry::Picture& get_picture(int index) const;
    // Its index in the process-wide map, or -1.
    static int get_picture_index(const std::string& name);

    int get_nbr_fonts() const { return static_cast<int>(_fonts.size()); }
    // The font at index of the load order, or null.
    const widgetry::FontInterface* get_font(int index) const;

protected:
    GraphRscMixin() = default;
    ~GraphRscMixin() = default;

private:
    static void record_picture_index(const std::string& name, int index);

    std::vector<std::shared_ptr<const widgetry::PicDataInterface>> _pic_data;
    std::vector<widgetry::Picture> _pictures;
    std::vector<std::shared_ptr<const widgetry::FontInterface>> _fonts;
};

} // namespace felinade
