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

PictureIndexMap& use_picture_index_map() {
    static PictureIndexMap map;
    return map;
}

const widgetry::Picture empty_picture;

} // namespace

int GraphRscMixin::load_pictures(const PictureRow* rows, int count) {
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    _pic_data.assign(size, nullptr);
    _pictures.assign(size, widgetry::Picture());
    for (std::size_t i = 0; i < size; ++i) {
        std::shared_ptr<const widgetry::PicDataInterface> data =
            widgetry::PicDataFactory::use_instance().create_pic(rows[i].name);
        if (data == nullptr) {
            return -1;
        }
        _pic_data[i] = data;
        _pictures[i].set_pic_data(data.get(), {rows[i].hotspot_x, rows[i].hotspot_y});
        record_picture_index(rows[i].name, static_cast<int>(i));
    }
    return 0;
}

int GraphRscMixin::load_fonts(const char* const* names, int count) {
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    _fonts.assign(size, nullptr);
    for (std::size_t i = 0; i < size; ++i) {
        std::shared_ptr<const widgetry::FontInterface> font =
            widgetry::FontFactory::use_instance().create_font(names[i]);
        if (font == nullptr) {
            return -1;
        }
        _fonts[i] = font;
    }
    return 0;
}

const widgetry::Picture& GraphRscMixin::get_picture(const std::string& name) const {
    return get_picture(get_picture_index(name));
}

const widgetry::Picture& GraphRscMixin::get_picture(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _pictures.size()) {
        return empty_picture;
    }
    return _pictures[static_cast<std::size_t>(index)];
}

int GraphRscMixin::get_picture_index(const std::string& name) {
    PictureIndexMap& map = use_picture_index_map();
    const std::lock_guard<std::mutex> guard(map.mutex);
    const auto it = map.indices.find(name);
    return it != map.indices.end() ? it->second : -1;
}

const widgetry::FontInterface* GraphRscMixin::get_font(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _fonts.size()) {
        return nullptr;
    }
    return _fonts[static_cast<std::size_t>(index)].get();
}

void GraphRscMixin::record_picture_index(const std::string& name, int index) {
    PictureIndexMap& map = use_picture_index_map();
    const std::lock_guard<std::mutex> guard(map.mutex);
    map.indices.emplace(name, index);
}

} // namespace felinade
