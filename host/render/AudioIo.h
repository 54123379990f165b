#pragma once

// Audio in and out of felinade-render, through libsndfile: a source of stereo blocks (a file,
// silence or noise) and a sink that writes to a temporary file and renames it into place
// only when the whole render succeeded.

#include "host/render/RenderOptions.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct sf_private_tag;

namespace render {

// The tool renders two channels in and out; mono files feed both inputs.
inline constexpr int stereo_channels = 2;

// Stereo blocks as two channel buffers.
struct StereoBlock {
    std::vector<float> left, right;
    explicit StereoBlock(int frames)
        : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames)) {}
};

class AudioSource {
public:
    // Opens the input file (kind file) or prepares generated input; throws RenderFailure
    // (unreadable) when the file cannot be read. `tail_frames` of silence follow the input.
    AudioSource(const RenderOptions& options, int fallback_rate);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    int get_file_rate() const { return _file_rate; } // 0 for generated input
    int get_file_channels() const { return _file_channels; }
    void set_tail_frames(std::int64_t frames) { _total += frames; }
    std::int64_t get_total_frames() const { return _total; }
    std::int64_t get_position() const { return _position; }

    // Fills up to `frames` frames; answers how many (0 at the end).
    int read(StereoBlock& block, int frames);

private:
    int read_file(StereoBlock& block, int frames);

    InputKind _kind;
    sf_private_tag* _file = nullptr;
    int _file_rate = 0;
    int _file_channels = 0;
    std::int64_t _input_frames = 0; // frames before the tail
    std::int64_t _total = 0;
    std::int64_t _position = 0;
    std::vector<float> _interleaved;
    std::minstd_rand _noise{1};
};

class AudioSink {
public:
    // Creates the temporary file beside `path`; throws RenderFailure (usage for an unknown
    // extension, unwritable when it cannot be created).
    AudioSink(const std::string& path, int sample_rate, SampleFormat format);
    // Removes the temporary file unless commit() ran.
    ~AudioSink();
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;

    void write(const StereoBlock& block, int frames);
    // Closes the file and renames it to the final path; throws RenderFailure (unwritable).
    void commit();

private:
    void discard();

    std::string _path;
    std::string _temp_path;
    sf_private_tag* _file = nullptr;
    std::vector<float> _interleaved;
    bool _committed = false;
};

// Writes `bytes` to `path` through a temporary file; throws RenderFailure (unwritable).
void write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Reads a whole file; throws RenderFailure (unreadable).
std::vector<std::uint8_t> read_whole_file(const std::string& path);

} // namespace render
