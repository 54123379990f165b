#include "basic/SettingMgrInterface.h"

#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "basic/SettingClientInterface.h"

#include <algorithm>
#include <memory>

namespace basic {

namespace {

// The root as a block: a block itself, or the empty block that a data key holding an empty
// list stands for (the way an empty block reads back). Null for anything else.
std::unique_ptr<ConfKeyMulti> take_root_block(std::unique_ptr<ConfKeyInterface> root) {
    if (auto* block = dynamic_cast<ConfKeyMulti*>(root.get())) {
        // Ownership moves from root to the block's own pointer.
        static_cast<void>(root.release());
        return std::unique_ptr<ConfKeyMulti>(block);
    }
    const auto* data = dynamic_cast<const ConfKeyData*>(root.get());
    const auto* list =
        data != nullptr ? dynamic_cast<const ConfKeyContentMulti*>(&data->use_content()) : nullptr;
    if (list != nullptr && list->get_nbr_elt() == 0) {
        return std::make_unique<ConfKeyMulti>(data->get_name());
    }
    return nullptr;
}

} // namespace

void SettingMgrInterface::before_load(ConfKeyMulti&, const std::string&, std::int32_t&) {}
void SettingMgrInterface::after_load(ConfKeyMulti&, const std::string&, std::int32_t&) {}
void SettingMgrInterface::before_save(ConfKeyMulti&, const std::string&, std::int32_t&) {}
void SettingMgrInterface::after_save(ConfKeyMulti&, const std::string&, std::int32_t&) {}

std::int32_t SettingMgrInterface::add_client(SettingClientInterface& client) {
    const bool known = std::find(_clients.begin(), _clients.end(), &client) != _clients.end();
    _clients.push_back(&client);
    return known ? err_client_twice : 0;
}

std::int32_t SettingMgrInterface::load_text(const std::string& text, const std::string& path) {
    std::int32_t status = 0;
    ConfKeyFactory factory;
    auto key = factory.create_from_string(text);
    if (key == nullptr) {
        return factory.get_last_error() + err_parse_offset;
    }
    const auto root = take_root_block(std::move(key));
    if (root == nullptr) {
        return err_root_not_block;
    }
    before_load(*root, path, status);
    for (auto* client : _clients) {
        if (status != 0) {
            break;
        }
        status = client->load_settings(*root);
    }
    after_load(*root, path, status);
    return status;
}

} // namespace basic
