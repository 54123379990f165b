#pragma once

#include "plugkit/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plugkit {

// The host's state streams, which may move fewer bytes per call than asked. Main thread.

// Writes every byte, calling again after short writes. false when the stream reports an error,
// stops taking bytes, or is not usable.
bool write_whole_stream(const clap::OStream* stream, const std::uint8_t* data, std::size_t size);

// Reads to the end of the stream, at most max_size bytes. Nothing when the stream reports an
// error, is not usable, or holds more than max_size bytes (a state that large is not ours).
std::optional<std::vector<std::uint8_t>> read_whole_stream(const clap::IStream* stream,
                                                           std::size_t max_size);

} // namespace plugkit
