/*
 * Loads named pictures and fonts into one set per scale and looks them up by index or, for
 * pictures, also by name. A load clears the set's flag, resizes its lists and then asks the
 * widgetry factory for one resource after another; the flag goes up only after the last one
 * arrived. A lookup by name takes the index from the mutex-guarded map and goes on through the
 * index overload, which checks the range. The map is keyed by the unscaled name, so one index
 * serves both scales.
 */
#include "felinade/editor/GraphRscMixin.h"

#include "widgetry/fonts/FontFactory.h"
#include "widgetry/fonts/FontInterface.h"
#include "widgetry/pictures/PicDataFactory.h"
#include "widgetry/pictures/PicDataInterface.h"

#include <map>
#include <mutex>

namespace felinade {

namespace {

// Editor objects of several plug-in instances may load on different user-interface threads.
struct PictureIndexMap {
    std::mutex mutex;
    std::map<std::string, int> indices;
};

// A function-local static is built on the first call, and C++ makes that safe even when two
// threads arrive together.
PictureIndexMap& use_picture_index_map() {
    static PictureIndexMap map;
    return map;
}

// Lookups return references, so a miss needs an object that outlives the call.
const widgetry::Picture empty_picture;

} // namespace

std::string GraphRscMixin::get_scaled_name(const char* name, int scale) {
    return scale == 1 ? std::string(name) : std::string(name) + "_" + std::to_string(scale) + "x";
}

GraphRscMixin::ResourceSet* GraphRscMixin::find_set(int scale) {
    return scale >= 1 && scale <= max_scale ? &_sets[static_cast<std::size_t>(scale - 1)] : nullptr;
}

const GraphRscMixin::ResourceSet& GraphRscMixin::use_set(int scale) const {
    static const ResourceSet empty_set;
    return scale >= 1 && scale <= max_scale ? _sets[static_cast<std::size_t>(scale - 1)]
                                            : empty_set;
}

int GraphRscMixin::load_pictures(const PictureRow* rows, int count, int scale) {
    ResourceSet* set = find_set(scale);
    if (set == nullptr) {
        return -1;
    }
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    // Lowered before anything is replaced, so a reload that stops halfway leaves has_scale false.
    // A count of 0 or less reads no row and succeeds with an empty set.
    set->pictures_loaded = false;
    set->pic_data.assign(size, nullptr);
    set->pictures.assign(size, widgetry::Picture());
    for (std::size_t i = 0; i < size; ++i) {
        std::shared_ptr<const widgetry::PicDataInterface> data =
            widgetry::PicDataFactory::use_instance().create_pic(
                get_scaled_name(rows[i].name, scale).c_str());
        if (data == nullptr) {
            return -1;
        }
        // The picture below receives only a bare pointer, so the set keeps the shared holder
        // beside it. At scale 2 a hotspot of {20, 20} becomes {40, 40}.
        set->pic_data[i] = data;
        set->pictures[i].set_pic_data(data.get(),
                                      {rows[i].hotspot_x * scale, rows[i].hotspot_y * scale});
        // Recorded row by row, so names loaded before a failing row stay in the map.
        record_picture_index(rows[i].name, static_cast<int>(i));
    }
    set->pictures_loaded = true;
    return 0;
}

int GraphRscMixin::load_fonts(const char* const* names, int count, int scale) {
    ResourceSet* set = find_set(scale);
    if (set == nullptr) {
        return -1;
    }
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    set->fonts_loaded = false;
    set->fonts.assign(size, nullptr);
    for (std::size_t i = 0; i < size; ++i) {
        std::shared_ptr<const widgetry::FontInterface> font =
            widgetry::FontFactory::use_instance().create_font(
                get_scaled_name(names[i], scale).c_str());
        if (font == nullptr) {
            return -1;
        }
        set->fonts[i] = font;
    }
    set->fonts_loaded = true;
    return 0;
}

bool GraphRscMixin::has_scale(int scale) const {
    const ResourceSet& set = use_set(scale);
    return set.pictures_loaded && set.fonts_loaded;
}

const widgetry::Picture& GraphRscMixin::get_picture(const std::string& name, int scale) const {
    return get_picture(get_picture_index(name), scale);
}

const widgetry::Picture& GraphRscMixin::get_picture(int index, int scale) const {
    const ResourceSet& set = use_set(scale);
    if (index < 0 || static_cast<std::size_t>(index) >= set.pictures.size()) {
        return empty_picture;
    }
    return set.pictures[static_cast<std::size_t>(index)];
}

int GraphRscMixin::get_picture_index(const std::string& name) {
    PictureIndexMap& map = use_picture_index_map();
    const std::lock_guard<std::mutex> guard(map.mutex);
    const auto it = map.indices.find(name);
    return it != map.indices.end() ? it->second : -1;
}

const widgetry::FontInterface* GraphRscMixin::get_font(int index, int scale) const {
    const ResourceSet& set = use_set(scale);
    if (index < 0 || static_cast<std::size_t>(index) >= set.fonts.size()) {
        return nullptr;
    }
    // The pointer is borrowed: loading fonts for this scale again drops the set's holder.
    return set.fonts[static_cast<std::size_t>(index)].get();
}

void GraphRscMixin::record_picture_index(const std::string& name, int index) {
    PictureIndexMap& map = use_picture_index_map();
    const std::lock_guard<std::mutex> guard(map.mutex);
    // emplace leaves an existing entry alone, so loading the same rows at scale 2 changes nothing
    // here.
    map.indices.emplace(name, index);
}

} // namespace felinade
