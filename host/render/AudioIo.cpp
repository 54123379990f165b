/*
 * Moves audio between libsndfile and StereoBlock buffers, and wraps whole-file reads and writes so
 * that their failures become RenderFailure. AudioSource advances one position through the input
 * frames and then through a silent tail, filling a block per read(). AudioSink interleaves blocks
 * into a temporary file, and commit() closes it and renames it to the final path. Until commit()
 * succeeds, the destructor treats the output as unfinished and removes it, so an exception during
 * a render leaves no partial file under the final name.
 */
#include "host/render/AudioIo.h"

#include "host/render/RenderFailure.h"
#include "sys/WholeFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

namespace render {

namespace {

constexpr float noise_peak = 0.5f; // -6 dBFS

// The result keeps its dot: "Take.WAV" gives ".wav", and a name without an extension gives an
// empty string, which output_format refuses. The lambda takes unsigned char because std::tolower
// is undefined for negative values.
std::string lower_extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Combines the container named by the extension with a sample subtype into libsndfile's format
// word. Automatic takes the container's default, so .wav becomes float and .flac becomes 24-bit
// PCM.
int output_format(const std::string& path, SampleFormat format) {
    struct Container {
        int major;
        int default_subtype;
        bool has_float;
    };
    static const std::map<std::string, Container> containers{
        {".wav", {SF_FORMAT_WAV, SF_FORMAT_FLOAT, true}},
        {".aif", {SF_FORMAT_AIFF, SF_FORMAT_FLOAT, true}},
        {".aiff", {SF_FORMAT_AIFF, SF_FORMAT_FLOAT, true}},
        {".flac", {SF_FORMAT_FLAC, SF_FORMAT_PCM_24, false}},
        {".ogg", {SF_FORMAT_OGG, SF_FORMAT_VORBIS, false}},
        {".caf", {SF_FORMAT_CAF, SF_FORMAT_FLOAT, true}},
        {".w64", {SF_FORMAT_W64, SF_FORMAT_FLOAT, true}},
        {".au", {SF_FORMAT_AU, SF_FORMAT_FLOAT, true}},
    };
    const auto it = containers.find(lower_extension(path));
    if (it == containers.end()) {
        throw RenderFailure(ExitCode::usage,
                            "cannot tell the output type of \"" + path +
                                "\": use .wav, .aif, .aiff, .flac, .ogg, .caf, .w64 or .au");
    }
    const Container& c = it->second;
    switch (format) {
    case SampleFormat::automatic:
        return c.major | c.default_subtype;
    case SampleFormat::float32:
        if (!c.has_float) {
            throw RenderFailure(ExitCode::bad_value,
                                lower_extension(path) + " files cannot hold float samples");
        }
        return c.major | SF_FORMAT_FLOAT;
    case SampleFormat::pcm16:
        // An .ogg file is written as Vorbis here, so a request for 16 or 24 bits falls back to
        // Vorbis instead of failing.
        return c.major | (c.major == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_16);
    case SampleFormat::pcm24:
        return c.major | (c.major == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_24);
    }
    return c.major | c.default_subtype;
}

// A name beside the final file that no other render picks at the same moment.
std::string temporary_name(const std::string& path) {
    std::random_device entropy;
    // The suffix follows the whole path, so the temporary file shares the final file's folder and
    // the rename in commit() stays within one directory. "a.wav" may become "a.wav.part-4711"; the
    // format is still chosen from the final path.
    return path + ".part-" + std::to_string(entropy() % 1000000u);
}

} // namespace

// ---------------------------------------------------------------- source

AudioSource::AudioSource(const RenderOptions& options, int fallback_rate)
    : _kind(options.input_kind) {
    if (_kind != InputKind::file) {
        // Generated input has no rate of its own, so its length comes from the fallback rate: 1.5
        // seconds at 48000 Hz is 72000 frames.
        _input_frames = std::llround(options.generated_seconds * fallback_rate);
        _total = _input_frames;
        return;
    }
    // Zeroed because libsndfile expects a format of 0 when it opens a file for reading and has to
    // detect the type.
    SF_INFO info{};
    _file = sf_open(options.input_path.c_str(), SFM_READ, &info);
    if (_file == nullptr) {
        throw RenderFailure(ExitCode::unreadable,
                            "cannot read \"" + options.input_path + "\": " + sf_strerror(nullptr));
    }
    _file_rate = info.samplerate;
    _file_channels = info.channels;
    _input_frames = info.frames;
    // The total starts without a tail; set_tail_frames() adds to it, so calling it twice adds both
    // tails.
    _total = _input_frames;
}

AudioSource::~AudioSource() {
    if (_file != nullptr) {
        sf_close(_file);
    }
}

// Splits the request into input frames and silence. With 1000 input frames, a total of 1300,
// position 900 and a request for 256, it reads 100 frames and zeroes 156; the next call has 144
// left and gives silence. The block must have room for the requested frames.
int AudioSource::read(StereoBlock& block, int frames) {
    const std::int64_t left_over = _total - _position;
    // The minimum is taken in 64 bits, so a long remainder is cut to the request before it is
    // narrowed to int.
    const int n = static_cast<int>(std::min<std::int64_t>(frames, left_over));
    if (n <= 0) {
        return 0;
    }
    // Past the end of the input the difference is negative, and the clamp turns it into 0.
    const std::int64_t from_input = std::clamp<std::int64_t>(_input_frames - _position, 0, n);
    int got = 0;
    if (from_input > 0) {
        if (_kind == InputKind::file) {
            got = read_file(block, static_cast<int>(from_input));
        } else if (_kind == InputKind::noise) {
            // The generator is a member with a fixed seed, so it carries on from block to block.
            // Left and right take successive draws and so differ.
            std::uniform_real_distribution<float> noise(-noise_peak, noise_peak);
            for (int i = 0; i < from_input; ++i) {
                block.left[static_cast<std::size_t>(i)] = noise(_noise);
                block.right[static_cast<std::size_t>(i)] = noise(_noise);
            }
            got = static_cast<int>(from_input);
        } else {
            got = static_cast<int>(from_input);
            std::fill_n(block.left.begin(), got, 0.0f);
            std::fill_n(block.right.begin(), got, 0.0f);
        }
    }
    // Covers the tail and also a file that ended before its stated frame count; the position
    // advances by n either way, so the source still delivers its stated total.
    std::fill(block.left.begin() + got, block.left.begin() + n, 0.0f);
    std::fill(block.right.begin() + got, block.right.begin() + n, 0.0f);
    _position += n;
    return n;
}

int AudioSource::read_file(StereoBlock& block, int frames) {
    const auto channels = static_cast<std::size_t>(_file_channels);
    _interleaved.resize(static_cast<std::size_t>(frames) * channels);
    const sf_count_t got = sf_readf_float(_file, _interleaved.data(), frames);
    // A short read without an error is the end of the data and is left to read() to pad; only a
    // reported error stops the render.
    if (got < frames && sf_error(_file) != SF_ERR_NO_ERROR) {
        throw RenderFailure(ExitCode::unreadable,
                            std::string("reading the input failed: ") + sf_strerror(_file));
    }
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = &_interleaved[static_cast<std::size_t>(i) * channels];
        const auto k = static_cast<std::size_t>(i);
        block.left[k] = frame[0];
        // A mono file feeds both inputs; files with more channels give their first two.
        block.right[k] = channels >= stereo_channels ? frame[1] : frame[0];
    }
    return static_cast<int>(got);
}

// ---------------------------------------------------------------- sink

AudioSink::AudioSink(const std::string& path, int sample_rate, SampleFormat format)
    : _path(path), _temp_path(temporary_name(path)) {
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = stereo_channels;
    info.format = output_format(path, format);
    // Unsupported mixes of rate, channels and format are refused before a file is created.
    if (sf_format_check(&info) == 0) {
        throw RenderFailure(ExitCode::bad_value, "\"" + path + "\" cannot be written at " +
                                                     std::to_string(sample_rate) + " Hz");
    }
    _file = sf_open(_temp_path.c_str(), SFM_WRITE, &info);
    if (_file == nullptr) {
        throw RenderFailure(ExitCode::unwritable,
                            "cannot write \"" + path + "\": " + sf_strerror(nullptr));
    }
    // Float files keep levels above full scale; integer files are clipped by libsndfile
    // instead of wrapping around.
    sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The peak chunk of float files carries the time of writing: without it, the same render
    // gives the same bytes every time.
    sf_command(_file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioSink::~AudioSink() {
    // After a failed commit() this runs discard() a second time, which is harmless: the handle is
    // already null and a missing file is ignored.
    if (!_committed) {
        discard();
    }
}

void AudioSink::write(const StereoBlock& block, int frames) {
    _interleaved.resize(static_cast<std::size_t>(frames) * stereo_channels);
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        _interleaved[2 * k] = block.left[k];
        _interleaved[2 * k + 1] = block.right[k];
    }
    // The count is in frames, not samples; fewer than asked, as on a full disk, is a failure.
    if (sf_writef_float(_file, _interleaved.data(), frames) != frames) {
        throw RenderFailure(ExitCode::unwritable,
                            "writing \"" + _path + "\" failed: " + sf_strerror(_file));
    }
}

// Closing comes first because libsndfile completes the header then, and a failed close must keep
// the file from reaching its final name. The rename replaces an existing file. No write() may
// follow.
void AudioSink::commit() {
    const int closed = sf_close(_file);
    // Cleared whatever the close returned, so that discard() cannot close the same handle again.
    _file = nullptr;
    std::error_code error;
    if (closed == 0) {
        std::filesystem::rename(_temp_path, _path, error);
    }
    if (closed != 0 || error) {
        discard();
        throw RenderFailure(ExitCode::unwritable,
                            "cannot finish \"" + _path + "\"" +
                                (error ? ": " + error.message() : std::string()));
    }
    _committed = true;
}

// Closes before removing, since some platforms refuse to delete an open file. The error_code form
// of remove does not throw on a file error, which matters because the destructor calls this.
void AudioSink::discard() {
    if (_file != nullptr) {
        sf_close(_file);
        _file = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove(_temp_path, ignored);
}

// ---------------------------------------------------------------- chunk files

void write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An empty result means success; its text is not passed on.
    if (!sys::write_file_atomically(path, bytes.data(), bytes.size()).empty()) {
        throw RenderFailure(ExitCode::unwritable, "cannot write \"" + path + "\"");
    }
}

std::vector<std::uint8_t> read_whole_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const sys::ReadResult result = sys::read_whole_file(path, bytes);
    if (result != sys::ReadResult::ok) {
        throw RenderFailure(ExitCode::unreadable, "\"" + path + "\" " + sys::describe(result));
    }
    return bytes;
}

} // namespace render
