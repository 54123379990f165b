#pragma once

// Keys of the information queries that bind the framework, an effect and its host services.
// A key the answering object does not know answers 0.0 or an empty text.
namespace plugkit::info_key {

// Asked of the DSP object.
inline constexpr const char* plugin_name = "plugin_name";
inline constexpr const char* plugin_name_display = "plugin_name_display";
inline constexpr const char* manufacturer = "manufacturer";
inline constexpr const char* plugin_category = "plugin_category";
inline constexpr const char* plugin_version = "plugin_version";
inline constexpr const char* hide_parameters = "hide_parameters";
inline constexpr const char* can_mono = "can_mono";
inline constexpr const char* force_chunk_storage = "force_chunk_storage";
inline constexpr const char* can_scaled_val = "can_scaled_val";

// Asked of the host services.
inline constexpr const char* can_tempo = "can_tempo";
inline constexpr const char* param_quantization = "param_quantization";
inline constexpr const char* can_resize_window = "can_resize_window";
inline constexpr const char* interface_standard = "interface_standard";
inline constexpr const char* interface_info = "interface_info";

} // namespace plugkit::info_key
