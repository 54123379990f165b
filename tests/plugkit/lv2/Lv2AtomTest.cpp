// Reading hostile atoms and writing whole events: crafted sequences and objects, cut at every
// place where a reader could run past them.
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelCodec.h"
#include "plugkit/lv2/Lv2EventWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace reader = plugkit::lv2_atom_reader;

// Builds atoms byte by byte in aligned buffers, often with an announced size that is too small or
// too large, and checks that the readers stay within what is announced. Bytes is the common
// storage: make_midi and make_position fill event bodies, make_sequence puts time stamps and a
// sequence header around them, and visit walks the result. The same walk later checks what
// Lv2EventWriter leaves behind when room runs out. The last test sends keys, names and learned
// pairs through the codec and back.
constexpr LV2_URID midi_type = 1;
constexpr LV2_URID object_type = 2;
constexpr LV2_URID blank_type = 3;
constexpr LV2_URID float_type = 4;
constexpr LV2_URID sequence_type = 5;
constexpr LV2_URID bpm_key = 6;
constexpr LV2_URID bar_key = 7;
constexpr LV2_URID string_type = 8;

// An 8-byte aligned buffer that grows as atoms are appended.
struct Bytes {
    // The 64-bit words give the alignment that atoms need. The storage is usually longer than the
    // content, so size alone says how many bytes count.
    std::vector<std::uint64_t> words;
    std::size_t size = 0;

    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(words.data()); }
    void append(const void* bytes, std::size_t n) {
        // Rounds up and keeps a spare word: 8 bytes in use plus 3 new ones give 18 / 8 + 1 = 3
        // words. New words are zero, so pad() can move size forward without writing. Growth may
        // move the storage, so a pointer from data() must not be kept across an append.
        words.resize((size + n + 7) / 8 + 1);
        // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
        if (n > 0) {
            std::memcpy(data() + size, bytes, n);
        }
        size += n;
    }
    template <typename T>
    void add(const T& value) {
        append(&value, sizeof(value));
    }
    void pad() { size = (size + 7) / 8 * 8; }
};

// A sequence of events whose bodies are given, with its atom.size set to `announced` (or the
// real size when 0).
Bytes make_sequence(const std::vector<Bytes>& bodies, std::uint32_t announced = 0) {
    Bytes out;
    out.add(LV2_Atom{0, sequence_type});
    out.add(LV2_Atom_Sequence_Body{0, 0});
    for (const Bytes& body : bodies) {
        // An event is an 8-byte time stamp followed by its body atom. Padding starts the next
        // event on an 8-byte boundary: a MIDI body of 11 bytes makes 19, padded to 24.
        out.add(std::int64_t{0});
        out.append(body.words.data(), body.size);
        out.pad();
    }
    const auto size = static_cast<std::uint32_t>(out.size - sizeof(LV2_Atom));
    // Taken after the last append, because growth could have moved the header written at the
    // start.
    auto* atom = reinterpret_cast<LV2_Atom*>(out.data());
    atom->size = announced != 0 ? announced : size;
    return out;
}

// Three data bytes follow the header whatever size is announced, so only 3 is truthful.
Bytes make_midi(std::uint32_t announced_size) {
    Bytes body;
    body.add(LV2_Atom{announced_size, midi_type});
    const std::uint8_t cc[3] = {0xB0, 7, 100};
    body.append(cc, sizeof(cc));
    return body;
}

// A time:Position-like object with one float property, bpm.
Bytes make_position(float bpm) {
    Bytes body;
    body.add(LV2_Atom{0, object_type});
    body.add(LV2_Atom_Object_Body{0, 99});
    body.add(LV2_Atom_Property_Body{bar_key, 0, {sizeof(float), float_type}});
    body.add(2.0f);
    body.pad();
    body.add(LV2_Atom_Property_Body{bpm_key, 0, {sizeof(float), float_type}});
    body.add(bpm);
    body.pad();
    // The size leaves out the atom's own header but includes the padding after both properties: 8
    // for the object header and 24 for each property make 56.
    reinterpret_cast<LV2_Atom*>(body.data())->size =
        static_cast<std::uint32_t>(body.size - sizeof(LV2_Atom));
    return body;
}

std::vector<LV2_URID> visit(const Bytes& sequence) {
    std::vector<LV2_URID> types;
    reader::for_each_event(*reinterpret_cast<const LV2_Atom_Sequence*>(sequence.words.data()),
                           [&](const LV2_Atom_Event& event) { types.push_back(event.body.type); });
    return types;
}

TEST(Lv2AtomReaderTest, VisitsWholeEventsOnlyAndStopsAtTheFirstCutOne) {
    const Bytes two = make_sequence({make_midi(3), make_position(120.0f)});
    // 104 here: 8 for the body header, 24 for the MIDI event and 72 for the position event.
    const auto whole = static_cast<std::uint32_t>(two.size - sizeof(LV2_Atom));
    const std::uint32_t first_end = 8 + 16 + 8; // body header, event header, padded MIDI
    // A size of 32 + 8 = 40 leaves half of the second event's 16-byte header. A size of 104 - 4 =
    // 100 loses only padding, but the object announces 56 bytes and so counts as cut. In the last
    // case 16 + 0xFFFFFFF0 wraps to 0 in 32 bits, which would seem to fit; the good event behind
    // it must stay unvisited too.
    const struct {
        const char* name;
        Bytes sequence;
        std::vector<LV2_URID> expected;
    } cases[] = {
        {"both whole", two, {midi_type, object_type}},
        {"second event's header cut",
         make_sequence({make_midi(3), make_position(1)}, first_end + 8),
         {midi_type}},
        {"second event's body cut",
         make_sequence({make_midi(3), make_position(1)}, whole - 4),
         {midi_type}},
        {"a body announcing more than the sequence", make_sequence({make_midi(4000)}), {}},
        {"a size below the sequence's own header", make_sequence({make_midi(3)}, 4), {}},
        {"a body size near 2^32", make_sequence({make_midi(0xFFFFFFF0u), make_midi(3)}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visit(c.sequence), c.expected);
    }
}

TEST(Lv2AtomReaderTest, ObjectsAndPropertiesCutShortAreNeverReadPast) {
    Bytes position = make_position(133.0f);
    auto& atom = *reinterpret_cast<LV2_Atom*>(position.data());
    const std::uint32_t whole = atom.size;
    // Within the 56 bytes, bpm's property header lies at 32 to 48 and its value at 48 to 52. So 56
    // - 12 = 44 cuts the header, and 56 - 6 = 50 leaves the header whole but only half of the
    // value.
    const struct {
        const char* name;
        std::uint32_t size;
        bool object;
        bool finds_bpm;
    } cases[] = {
        {"whole", whole, true, true},
        {"shorter than the object header", 4, false, false},
        {"only the header", 8, true, false},
        {"bpm's property header cut", whole - 12, true, false},
        {"bpm's value cut", whole - 6, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the announced size changes. The value 133 stays in the buffer, so a reader that
        // ignored the size would find it and fail the test.
        atom.size = c.size;
        const LV2_Atom_Object* object = reader::as_object(atom, object_type, blank_type);
        EXPECT_EQ(object != nullptr, c.object);
        float bpm = 0.0f;
        const bool found = object != nullptr &&
                           reader::read(reader::find_property(*object, bpm_key), float_type, bpm);
        EXPECT_EQ(found, c.finds_bpm);
        if (found) {
            EXPECT_EQ(bpm, 133.0f);
        }
    }
    atom.type = midi_type;
    // The full size is restored so that the type alone can be the reason for the refusal.
    atom.size = whole;
    EXPECT_EQ(reader::as_object(atom, object_type, blank_type), nullptr) << "not an object";
}

TEST(Lv2AtomReaderTest, TextsNeedTheirNulInsideTheBody) {
    const struct {
        const char* name;
        std::vector<char> body;
        bool read;
    } cases[] = {{"terminated", {'a', 'b', '\0'}, true},
                 {"unterminated", {'a', 'b', 'c'}, false},
                 {"empty body", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes atom;
        atom.add(LV2_Atom{static_cast<std::uint32_t>(c.body.size()), string_type});
        // The storage after the body is zero, so a reader that looked past 'c' would meet a NUL
        // there and wrongly accept the unterminated text.
        atom.append(c.body.data(), c.body.size());
        std::string_view text;
        EXPECT_EQ(
            reader::read_text(reinterpret_cast<const LV2_Atom*>(atom.data()), string_type, text),
            c.read);
    }
}

// The walk of an output sequence must end exactly at its size: nothing dangling after the
// last whole event.
bool ends_on_a_whole_event(const LV2_Atom_Sequence& sequence) {
    std::size_t end = sizeof(LV2_Atom_Sequence_Body);
    reader::for_each_event(sequence, [&](const LV2_Atom_Event& event) {
        // Adds the padded size, as the next event starts there: 16 + 8 for three MIDI bytes. A
        // partial event left at the end would make atom.size larger than this sum.
        end += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(event.body.size);
    });
    return end == sequence.atom.size;
}

TEST(Lv2EventWriterTest, WritesWholeEventsOnlyWhateverRoomIsLeft) {
    const std::uint8_t midi[3] = {0x90, 60, 100};
    // One MIDI event takes 16 + 8 bytes; after it, every room from 0 to 40 bytes.
    for (std::uint32_t room = 0; room <= 40; ++room) {
        SCOPED_TRACE(room);
        std::vector<std::uint64_t> buffer(16);
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        // On entry to begin() the size field holds the room for the body; afterwards it holds the
        // size of what was written. With a room of 10 it goes in as 42 and must end as 32, because
        // the second event does not fit.
        sequence->atom.size = 8 + 24 + room;
        plugkit::Lv2EventWriter writer;
        ASSERT_TRUE(writer.begin(sequence, sequence_type));
        EXPECT_TRUE(writer.append(0, midi_type, midi, sizeof(midi)));
        EXPECT_EQ(writer.append(5, midi_type, midi, sizeof(midi)), room >= 24);
        EXPECT_TRUE(ends_on_a_whole_event(*sequence));
        EXPECT_EQ(sequence->atom.type, sequence_type);
    }
    plugkit::Lv2EventWriter writer;
    std::vector<std::uint64_t> tiny(2);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(tiny.data());
    sequence->atom.size = 4;
    EXPECT_FALSE(writer.begin(sequence, sequence_type)) << "no room for the body header";
    EXPECT_FALSE(writer.append(0, midi_type, midi, sizeof(midi)));
    EXPECT_FALSE(writer.begin(nullptr, sequence_type));
}

TEST(Lv2ChannelCodecTest, SnapshotFormsReadBackAndBadWordsReadAsNoKey) {
    namespace codec = plugkit::lv2_channel_codec;
    // A key packs two numbers, so 101 << 16 | 5 is 6619141; -1 stands for no key.
    const std::vector<std::int32_t> keys = {99 << 16, 7 << 16, -1, 101 << 16 | 5};
    EXPECT_EQ(codec::split_keys(codec::join_keys(keys), 10), keys);
    // A word that is no number, or one too large for 32 bits, becomes -1 instead of being dropped,
    // so the 3 keeps its fourth place. The second argument limits how many keys are read.
    EXPECT_EQ(codec::split_keys("12 x 99999999999 3", 10),
              (std::vector<std::int32_t>{12, -1, -1, 3}));
    EXPECT_EQ(codec::split_keys("1 2 3", 2), (std::vector<std::int32_t>{1, 2}));
    // The break inside a name comes back as a space, so the name stays one entry, and the empty
    // last name is kept.
    const std::vector<std::string> names = {"LV2 MIDI In", "Port\nwith a break", ""};
    EXPECT_EQ(codec::split_names(codec::join_names(names)),
              (std::vector<std::string>{"LV2 MIDI In", "Port with a break", ""}));
    EXPECT_TRUE(codec::split_names("").empty());
    // Covers the pair with nothing learned and a key whose low half is 16383, the largest 14-bit
    // value.
    for (const plugkit::EditorChannelState::Learned learned :
         {plugkit::EditorChannelState::Learned{3, 7 << 16}, {-1, -1}, {40, 99 << 16 | 16383}}) {
        EXPECT_EQ(codec::unpack_learned(codec::pack_learned(learned)), learned);
    }
}

} // namespace
