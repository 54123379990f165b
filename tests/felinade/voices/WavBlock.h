#pragma once

#include "sys/Resource.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace felinade_test {

// Builds RIFF/WAVE byte blocks chunk by chunk, for feeding WavFile well-formed and broken
// files. Sizes are written as given, so a test can make them lie.
class WavBlock {
public:
    struct Format {
        std::uint16_t tag = 1;
        std::uint16_t channels = 1;
        std::uint32_t rate = 22050;
        std::uint16_t block_align = 2;
        std::uint16_t bits = 16;
    };

    WavBlock& riff_header() {
        add_id("RIFF");
        _riff_size_at = _bytes.size();
        add_u32(0);
        add_id("WAVE");
        return *this;
    }
    // A chunk whose size field says declared_size and that carries payload; one pad byte
    // follows an odd payload.
    WavBlock& chunk(const char* id, std::uint32_t declared_size,
                    const std::vector<std::uint8_t>& payload) {
        add_id(id);
        add_u32(declared_size);
        for (const std::uint8_t b : payload) {
            _bytes.push_back(b);
        }
        if (payload.size() % 2 != 0) {
            _bytes.push_back(0);
        }
        return *this;
    }
    WavBlock& chunk(const char* id, const std::vector<std::uint8_t>& payload) {
        return chunk(id, static_cast<std::uint32_t>(payload.size()), payload);
    }
    WavBlock& fmt(const Format& f) {
        WavBlock p;
        p.add_u16(f.tag).add_u16(f.channels).add_u32(f.rate);
        p.add_u32(f.rate * f.block_align).add_u16(f.block_align).add_u16(f.bits);
        return chunk("fmt ", p._bytes);
    }
    WavBlock& fmt() { return fmt(Format{}); }
    WavBlock& data(const std::vector<std::int16_t>& samples) {
        WavBlock p;
        for (const std::int16_t s : samples) {
            p.add_u16(static_cast<std::uint16_t>(s));
        }
        return chunk("data", p._bytes);
    }
    // Writes the RIFF size: the bytes after the first 8, unless given.
    WavBlock& finish() { return finish(static_cast<std::uint32_t>(_bytes.size() - 8)); }
    WavBlock& finish(std::uint32_t riff_size) {
        put_u32(_riff_size_at, riff_size);
        return *this;
    }
    WavBlock& truncate(std::size_t size) {
        _bytes.resize(size);
        return *this;
    }

    WavBlock& add_id(const char* id) {
        for (int i = 0; i < 4; ++i) {
            _bytes.push_back(static_cast<std::uint8_t>(id[i]));
        }
        return *this;
    }
    WavBlock& add_u16(std::uint16_t v) {
        _bytes.push_back(static_cast<std::uint8_t>(v));
        _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    WavBlock& add_u32(std::uint32_t v) {
        add_u16(static_cast<std::uint16_t>(v));
        return add_u16(static_cast<std::uint16_t>(v >> 16));
    }

    // The bytes in a heap block of exactly their size, so that the address sanitizer reports
    // any read past the end. Valid until the next call or the builder's end.
    sys::ResourceBytes view() {
        _exact = std::make_unique<std::uint8_t[]>(_bytes.size());
        std::copy(_bytes.begin(), _bytes.end(), _exact.get());
        return {_exact.get(), _bytes.size()};
    }
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }

    // A well-formed mono 16-bit recording.
    static WavBlock recording(std::uint32_t rate, const std::vector<std::int16_t>& samples) {
        Format f;
        f.rate = rate;
        WavBlock b;
        b.riff_header().fmt(f).data(samples).finish();
        return b;
    }

private:
    void put_u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            _bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }

    std::vector<std::uint8_t> _bytes;
    std::unique_ptr<std::uint8_t[]> _exact;
    std::size_t _riff_size_at = 4;
};

} // namespace felinade_test
