// Writes the seed inputs of the fuzz targets: small files of every kind each reader knows,
// and, when the game's run folder is given, the game's own textures and sounds.
//   duel_fuzz_seeds <out folder> [<run folder>]
// Each target's seeds go to <out folder>/<target>/.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/fnv1a.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a file's bytes front to back. Values are split by shifts, so they come out little-endian
// on any host, and each method returns the writer so that calls chain in file order.
struct Writer {
    Bytes bytes;
    Writer& u8(uint32_t v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    // u8 keeps only the low byte, so no masking is needed: u16(0x1234) writes 34 12.
    Writer& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Writer& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    // Stops at the terminating zero and does not write it, so zero bytes have to go through u8 or
    // fill.
    Writer& text(const char* s) {
        while (*s)
            u8(uint8_t(*s++));
        return *this;
    }
    Writer& fill(size_t count, uint8_t v) {
        bytes.insert(bytes.end(), count, v);
        return *this;
    }
    // more must not be this writer's own bytes: a vector cannot insert a range of itself.
    Writer& append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// A pattern of pixel bytes, different from row to row.
Bytes pattern(size_t count) {
    Bytes out(count);
    // 37 is odd, so the values repeat only after 256 bytes. Byte 7 is 7 * 37 + 11 = 270, stored as
    // 14.
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 37 + 11);
    return out;
}

// BMP files ---------------------------------------------------------------------------------

enum { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// One BMP to build. bmp() checks none of these fields against the others, so the masks, palette
// count and pixels have to suit bits and compression in the table itself.
struct BmpSeed {
    const char* name;
    uint32_t header; // 12, 40, 52, 56, 108 or 124
    int32_t width;
    int32_t height; // negative: rows top-down
    uint16_t bits;
    uint32_t compression;
    uint32_t colors;             // palette entries written
    std::vector<uint32_t> masks; // written after a 40-byte header, or inside a longer one
    Bytes pixels;                // empty: a pattern of the rows' size
};

Bytes bmp(const BmpSeed& s) {
    // Palette entries after the 12-byte header are three bytes; after the longer ones they have a
    // fourth.
    uint32_t entry = s.header == 12 ? 3 : 4;
    // Only the 40-byte header has its masks behind it. In a longer one they are already counted in
    // s.header.
    uint32_t masksAfter = s.header == 40 ? uint32_t(s.masks.size() * 4) : 0;
    // 14 is the file header. info16_565.bmp: 14 + 40 + 3 masks * 4 + 0 = 66; core8.bmp: 14 + 12 +
    // 0 + 4 * 3 = 38.
    uint32_t pixelsAt = 14 + s.header + masksAfter + s.colors * entry;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    uint32_t rowSize = (uint32_t(s.width) * s.bits + 31) / 32 * 4;
    // The height's sign gives only the row order, so the size uses its absolute value. Run-length
    // pixels come with the seed, since their length does not follow from the row size.
    Bytes pixels = s.pixels.empty() ? pattern(rowSize * uint32_t(std::abs(s.height))) : s.pixels;
    Writer w;
    w.text("BM").u32(pixelsAt + uint32_t(pixels.size())).u32(0).u32(pixelsAt);
    w.u32(s.header);
    if (s.header == 12) {
        w.u16(uint32_t(s.width)).u16(uint32_t(s.height)).u16(1).u16(s.bits);
    } else {
        // A negative height goes out in two's complement: -3 is written as 0xFFFFFFFD.
        w.u32(uint32_t(s.width)).u32(uint32_t(s.height)).u16(1).u16(s.bits).u32(s.compression);
        w.u32(uint32_t(pixels.size())).u32(2835).u32(2835).u32(s.colors).u32(0);
        // Longer headers hold the masks themselves.
        if (s.header > 40)
            for (uint32_t m : s.masks)
                w.u32(m);
    }
    // Zero-fills the fields not written above, up to the length the header states: 108 bytes with
    // four masks have 56 written and 52 filled. A 40-byte header's masks must wait until after
    // this, or the resize would cut them off.
    w.bytes.resize(14 + s.header, 0);
    if (s.header == 40)
        for (uint32_t m : s.masks)
            w.u32(m);
    // u8 wraps each product to a byte: for entry 15 the second value, 255 - 300, becomes 211, and
    // the third, 1350, becomes 70.
    for (uint32_t i = 0; i < s.colors; ++i) {
        w.u8(i * 40).u8(255 - i * 20).u8(i * 90);
        if (entry == 4)
            w.u8(0);
    }
    return w.append(pixels).bytes;
}

// Has each header length that BmpSeed lists. core8.bmp and info8.bmp write palettes of 4 and 3
// entries, but their pixels are pattern bytes such as 11 and 48, so a decoder meets indexes beyond
// the entries written. The rle8 stream fills the first row with a run of 3 and a literal of 3,
// skips one pixel in the second and sets two, fills the third and ends, leaving the fourth row
// unwritten.
std::vector<BmpSeed> bmpSeeds() {
    // Runs, a literal (padded), a move, ends of lines and of the picture.
    Bytes rle8 = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 0, 2, 5, 0, 0, 6, 2, 0, 1};
    // The same picture in nibbles: the run {3, 0x12} alternates 1, 2, 1, and the literal 3, 4, 5
    // takes two bytes, an even length that needs no further padding. The last run uses colours 8
    // and 9, so rle4.bmp needs its ten palette entries.
    Bytes rle4 = {3, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 0, 2, 0x67, 0, 0, 6, 0x89, 0, 1};
    return {
        {"info24.bmp", 40, 5, 3, 24, BI_RGB, 0, {}, {}},
        {"info24_topdown.bmp", 40, 5, -3, 24, BI_RGB, 0, {}, {}},
        {"info32.bmp", 40, 3, 2, 32, BI_RGB, 0, {}, {}},
        {"info16.bmp", 40, 3, 2, 16, BI_RGB, 0, {}, {}},
        {"info16_565.bmp", 40, 3, 2, 16, BI_BITFIELDS, 0, {0xF800, 0x07E0, 0x001F}, {}},
        {"info32_alphafields.bmp",
         40,
         2,
         2,
         32,
         BI_ALPHABITFIELDS,
         0,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {}},
        {"v2_16.bmp", 52, 3, 2, 16, BI_BITFIELDS, 0, {0x7C00, 0x03E0, 0x001F}, {}},
        {"v3_32.bmp", 56, 2, 2, 32, BI_BITFIELDS, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}},
        {"v4_32.bmp", 108, 2, -2, 32, BI_BITFIELDS, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}},
        {"v5_16.bmp", 124, 3, 2, 16, BI_BITFIELDS, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}},
        {"core8.bmp", 12, 5, 2, 8, BI_RGB, 4, {}, {}},
        {"core24.bmp", 12, 2, 2, 24, BI_RGB, 0, {}, {}},
        {"info1.bmp", 40, 9, 2, 1, BI_RGB, 2, {}, {}},
        {"info4.bmp", 40, 5, 3, 4, BI_RGB, 16, {}, {}},
        {"info8.bmp", 40, 5, 3, 8, BI_RGB, 3, {}, {}},
        {"rle8.bmp", 40, 6, 4, 8, BI_RLE8, 8, {}, rle8},
        {"rle4.bmp", 40, 6, 4, 4, BI_RLE4, 10, {}, rle4},
    };
}

// DDS files ---------------------------------------------------------------------------------

enum { DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40 };

// Writes a 128-byte start (the magic and a 124-byte header) and then the pixels. fourCc is null
// for uncompressed pixels described by bits and masks. Otherwise it must be exactly four
// characters, as it is written unpadded and a different length would shift the fields behind it.
Bytes dds(uint32_t width, uint32_t height, uint32_t flags, const char* fourCc, uint32_t bits,
          uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    Writer w;
    // The flags declare the caps, height, width and pixel format fields; the height comes before
    // the width.
    w.text("DDS ").u32(124).u32(0x1 | 0x2 | 0x4 | 0x1000).u32(height).u32(width);
    // Pitch, depth and mipmap count stay zero, followed by the 44 reserved bytes.
    w.u32(0).u32(0).u32(0).fill(44, 0);
    // The pixel format is a block of its own inside the header, and begins with its own size, 32.
    w.u32(32).u32(flags);
    if (fourCc)
        w.text(fourCc);
    else
        w.u32(0);
    w.u32(bits).u32(r).u32(g).u32(b).u32(a);
    w.u32(0x1000).u32(0).u32(0).u32(0).u32(0);
    size_t data = 0;
    if (fourCc) {
        // Compressed pixels come in blocks of 4 by 4, with partial blocks rounded up: 5 by 3
        // pixels are 2 * 1 blocks, so dxt5.dds has 32 bytes of them.
        size_t blocks = size_t((width + 3) / 4) * ((height + 3) / 4);
        data = blocks * (std::string(fourCc) == "DXT1" ? 8 : 16);
    } else {
        // Rows are packed with no padding, unlike the BMP rows: 3 by 3 pixels of 24 bits are 27
        // bytes.
        data = size_t(width) * height * bits / 8;
    }
    return w.append(pattern(data)).bytes;
}

// The name is a string and not a pointer because main also adds names it puts together at run time
// from the game's files.
struct DdsSeed {
    std::string name;
    Bytes bytes;
};

// The order matters: main puts the first entry in front of each later one to make two-file inputs,
// so a8r8g8b8.dds is the file loaded first in all the pairs made from this list.
std::vector<DdsSeed> ddsSeeds() {
    const uint32_t RGBA = DDPF_RGB | DDPF_ALPHAPIXELS;
    return {
        {"a8r8g8b8.dds", dds(4, 4, RGBA, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)},
        {"x8r8g8b8.dds", dds(3, 2, DDPF_RGB, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0)},
        {"r8g8b8.dds", dds(3, 3, DDPF_RGB, nullptr, 24, 0xFF0000, 0xFF00, 0xFF, 0)},
        {"r5g6b5.dds", dds(2, 5, DDPF_RGB, nullptr, 16, 0xF800, 0x07E0, 0x001F, 0)},
        {"a1r5g5b5.dds", dds(4, 2, RGBA, nullptr, 16, 0x7C00, 0x03E0, 0x001F, 0x8000)},
        {"a4r4g4b4.dds", dds(2, 2, RGBA, nullptr, 16, 0x0F00, 0x00F0, 0x000F, 0xF000)},
        {"dxt1.dds", dds(8, 8, DDPF_FOURCC, "DXT1", 0, 0, 0, 0, 0)},
        {"dxt3.dds", dds(4, 4, DDPF_FOURCC, "DXT3", 0, 0, 0, 0, 0)},
        {"dxt5.dds", dds(5, 3, DDPF_FOURCC, "DXT5", 0, 0, 0, 0, 0)},
    };
}

// WAV files ---------------------------------------------------------------------------------

Writer chunk(const char* id, const Bytes& body) {
    Writer w;
    // The size is the body's alone, without the eight bytes of id and size or the pad byte below.
    w.text(id).u32(uint32_t(body.size())).append(body);
    // RIFF chunks start at even offsets: a 15-byte body states 15 but takes up 16.
    if (body.size() & 1)
        w.u8(0);
    return w;
}

// extra chooses the form: null gives the plain 16-byte body, an empty one adds a zero length field
// (18 bytes), and a filled one adds its length and its bytes.
Bytes formatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                 const Bytes* extra) {
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 22050 a second a byte rate of
    // 88200. The division rounds down, so the 4-bit mono seed gets 0 for both.
    uint16_t align = uint16_t(channels * bits / 8);
    Writer w;
    w.u16(tag).u16(channels).u32(rate).u32(rate * align).u16(align).u16(bits);
    if (extra)
        w.u16(uint32_t(extra->size())).append(*extra);
    return w.bytes;
}

Bytes wave(const std::vector<Writer>& chunks) {
    Writer body;
    body.text("WAVE");
    for (const Writer& c : chunks)
        body.append(c.bytes);
    Writer w;
    // The RIFF size counts "WAVE" and the chunks but not the eight bytes before them:
    // pcm16_mono.wav has 4 + 24 + 72 = 100 in a file of 108 bytes.
    w.text("RIFF").u32(uint32_t(body.bytes.size())).append(body.bytes);
    return w.bytes;
}

struct WaveSeed {
    std::string name;
    Bytes bytes;
};

std::vector<WaveSeed> waveSeeds() {
    const Bytes noExtra;
    const Bytes twoExtra = {0x34, 0x12};
    Writer extensible;
    // The extension adds up to 2 + 4 + 16 = 22 bytes, the length that formatBody writes in front
    // of it. The zeros among the last eight bytes go through u8 because text() would stop at them.
    extensible.u16(16).u32(0x3).u32(1).u16(0).u16(0x10).text("\x80").u8(0).u8(0).u8(0xAA);
    extensible.u8(0).u8(0x38).u8(0x9B).u8(0x71);
    // chunks_between.wav makes a reader step over a 7-byte LIST and its pad byte before the
    // format, and over a fact chunk between the format and the data.
    return {
        {"pcm16_mono.wav",
         wave({chunk("fmt ", formatBody(1, 1, 22050, 16, nullptr)), chunk("data", pattern(64))})},
        {"pcm16_stereo.wav",
         wave({chunk("fmt ", formatBody(1, 2, 22050, 16, nullptr)), chunk("data", pattern(32))})},
        {"pcm8_odd_data.wav",
         wave({chunk("fmt ", formatBody(1, 1, 11025, 8, nullptr)), chunk("data", pattern(15))})},
        {"pcm_fmt18.wav",
         wave({chunk("fmt ", formatBody(1, 1, 22050, 16, &noExtra)), chunk("data", pattern(8))})},
        {"float32.wav",
         wave({chunk("fmt ", formatBody(3, 1, 44100, 32, &noExtra)), chunk("data", pattern(16))})},
        {"extra2.wav",
         wave({chunk("fmt ", formatBody(2, 1, 22050, 4, &twoExtra)), chunk("data", pattern(16))})},
        {"extensible.wav", wave({chunk("fmt ", formatBody(0xFFFE, 1, 22050, 16, &extensible.bytes)),
                                 chunk("data", pattern(8))})},
        {"chunks_between.wav",
         wave({chunk("LIST", pattern(7)), chunk("fmt ", formatBody(1, 1, 22050, 16, nullptr)),
               chunk("fact", {4, 0, 0, 0}), chunk("data", pattern(12))})},
    };
}

// Output ------------------------------------------------------------------------------------

struct MessageSeed {
    const char* name;
    Bytes bytes;
};

// Packets of the network messages, each a length byte and the message, one file a message
// kind and one with a short exchange.
std::vector<MessageSeed> messageSeeds() {
    // The length has to fit one byte, so a message may have at most 255; u8 would silently keep
    // the low byte of more. hello is 1 + 2 + 1 + 4 = 8 bytes, so its packet starts with 8.
    auto packet = [](const Writer& message) {
        Writer w;
        w.u8(uint32_t(message.bytes.size())).append(message.bytes);
        return w.bytes;
    };
    // The first byte of each message is its kind, and the 4 before "duel" is that text's length,
    // to be changed along with it.
    Writer hello = Writer().u8(1).u16(1).u8(4).text("duel");
    Writer welcome = Writer().u8(2).u16(1).u8(4).text("duel").u32(0x12345678);
    Writer refuse = Writer().u8(3).u8(1).u16(2).u8(0);
    Writer inputs = Writer().u8(4).u32(0).u32(0).u8(0).u8(3).u8(1).u8(0).u8(1).u8(1).u8(0x81).u8(0);
    Writer later = Writer().u8(4).u32(2).u32(2).u8(0xff).u8(2).u8(4).u8(2).u8(4).u8(0);
    Writer digests = Writer().u8(5).u32(0).u8(2).u32(1).u32(2).u32(3).u32(4);
    Writer leave = Writer().u8(6).u8(2).u32(7);
    Writer ping = Writer().u8(7).u32(1000);
    Writer pong = Writer().u8(8).u32(1000);
    // The 5 and the 640 come back below, as the transfer number in the chunk and the step in the
    // snapshot.
    Writer resume = Writer().u8(9).u16(1).u8(4).text("duel").u32(0x12345678).u32(5).u32(640);
    // A transfer of one snapshot (step 640, a 3-byte state, one input each) in one chunk,
    // with its FNV-1a check.
    Writer snapshot = Writer().text("DSTX").u32(640).u32(3).u8(1).u8(2).u8(3);
    snapshot.u8(1).u8(0x81).u8(0).u8(1).u8(2).u8(1);
    // Taken once the snapshot is whole, 21 bytes, because it covers all of them; anything appended
    // later would make the check wrong.
    uint64_t check = fnv1a(FNV1A_START, snapshot.bytes.data(), snapshot.bytes.size());
    // Hides the WAV helper chunk() from here on. The snapshot's size is in it twice, as the
    // transfer's total and as this chunk's length, since one chunk carries everything. The message
    // comes to 44 bytes, well within a packet.
    Writer chunk = Writer().u8(10).u32(5).u32(uint32_t(snapshot.bytes.size())).u32(0);
    chunk.u32(uint32_t(check)).u32(uint32_t(check >> 32)).u16(uint32_t(snapshot.bytes.size()));
    chunk.append(snapshot.bytes);
    Writer watch = Writer().u8(16).u16(1).u8(4).text("duel");
    Writer watchStart = Writer().u8(17).u8(1).u32(0x12345678).u32(0).u32(0);
    Writer watchInputs = Writer().u8(18).u8(1).u32(0).u8(2).u8(1).u8(0).u8(2).u8(1).u8(0x81).u8(0).u8(0).u8(2);
    Writer watchHolds = Writer().u8(19).u8(1).u32(2);
    Writer watchers = Writer().u8(20).u8(2);
    Writer watching;
    // The start comes first: the target hands it to the feed before the inputs that belong to it.
    watching.append(packet(watchStart)).append(packet(watchInputs)).append(packet(watchHolds));
    Writer exchange;
    // All four go to the same session and digest check, so this file also tries what one message
    // leaves behind for the next.
    exchange.append(packet(inputs))
        .append(packet(ping))
        .append(packet(later))
        .append(packet(digests));
    // exchange and watching are already runs of packets, so they go in as they are; packet() would
    // put one more length byte around the whole.
    return {{"hello", packet(hello)},   {"welcome", packet(welcome)}, {"refuse", packet(refuse)},
            {"inputs", packet(inputs)}, {"digests", packet(digests)}, {"leave", packet(leave)},
            {"ping", packet(ping)},     {"pong", packet(pong)},       {"exchange", exchange.bytes},
            {"resume", packet(resume)}, {"transfer", Writer().append(packet(resume)).append(packet(chunk)).bytes},
            {"watch", packet(watch)},   {"watchers", packet(watchers)}, {"watching", watching.bytes}};
}

// Recordings -------------------------------------------------------------------------------

struct RecordingStep {
    uint8_t actions0, actions1, flags;
    // The running time at the end of the step, not the step's own length.
    float clock;
};

// A recording as the game writes it, its end record's checksum right (or left out).
Bytes recording(uint32_t seed, const std::vector<RecordingStep>& steps, uint32_t digestEvery,
                bool withEnd) {
    Writer w;
    w.text("DUELREC").u8(0x1A).u32(1);
    const char* build = "duel seeds";
    // The build text has no terminator in the file, so its length goes first.
    w.u16(uint32_t(std::char_traits<char>::length(build))).text(build);
    w.u32(seed).u32(digestEvery).u32(0x9E3779B9).u32(0x7F4A7C15);
    for (size_t i = 0; i < steps.size(); ++i) {
        uint32_t clock = 0;
        // Copies the float's bit pattern, which u32 then writes low byte first: 25 is 0x41C80000,
        // stored as 00 00 C8 41.
        std::memcpy(&clock, &steps[i].clock, sizeof clock);
        w.u8('S').u8(steps[i].actions0).u8(steps[i].actions1).u8(steps[i].flags).u32(clock);
        // Zero means no digests, and testing it first also avoids a remainder by zero. Digests
        // count steps from 1: 400 steps with one every 100 give them after 100, 200, 300 and 400,
        // rising and within the step count as the read target demands. Their values are made from
        // i and not from a match, so a replay can be expected to stop at the first one.
        if (digestEvery && (i + 1) % digestEvery == 0)
            w.u8('D').u32(uint32_t(i + 1)).u32(uint32_t(i * 2654435761u)).u32(7);
    }
    if (withEnd) {
        // Covers everything from the first byte to the last step or digest, so it must be taken
        // before the end record is begun.
        uint64_t sum = fnv1a(FNV1A_START, w.bytes.data(), w.bytes.size());
        // The end record repeats the number of steps, then gives the checksum with its low half
        // first.
        w.u8('E').u32(uint32_t(steps.size())).u32(uint32_t(sum)).u32(uint32_t(sum >> 32));
    }
    return w.bytes;
}

// Steps of play: both tanks driving, turning and firing, a pause, the next round asked for.
std::vector<RecordingStep> playSteps(size_t count, float span) {
    std::vector<RecordingStep> steps;
    float clock = 0;
    for (size_t i = 0; i < count; ++i) {
        // Added before the step is stored, so the first clock is span and not 0: 400 steps of 25
        // run from 25 to 10000 milliseconds.
        clock += span;
        // Steps 91 to 96 of every 97 have the pause flag, 1; the last of every 150, first step
        // 149, asks for the next round with 2.
        uint8_t flags = (i % 97 > 90 ? 1 : 0) | (i % 150 == 149 ? 2 : 0);
        // The shift binds tighter than the |, so the changing bits land above the two lowest. The
        // first tank changes every 8 steps and the second every 5: at i = 20 they are 0x81 | 2 <<
        // 2 = 0x89 and 0x80 | 4 << 2 = 0x90.
        steps.push_back(
            {uint8_t(0x81 | (i / 8 % 4) << 2), uint8_t(0x80 | (i / 5 % 16) << 2), flags, clock});
    }
    return steps;
}

struct FileSeed {
    const char* name;
    Bytes bytes;
};

// The seeds differ in step length and digest spacing: valid_longest_steps.rec has a digest after
// each of its 20 steps and valid_bounded_steps.rec has none. valid_no_steps.rec is just the header
// and the end record, and valid_without_end.rec breaks off after step 120, past its last digest at
// 100.
std::vector<FileSeed> recordingSeeds() {
    return {
        {"valid_no_steps.rec", recording(1, {}, 256, true)},
        {"valid_play.rec", recording(1234, playSteps(400, 25), 100, true)},
        {"valid_bounded_steps.rec", recording(99, playSteps(60, 250), 0, true)},
        {"valid_longest_steps.rec", recording(7, playSteps(20, 500), 1, true)},
        {"valid_without_end.rec", recording(5, playSteps(120, 25), 50, false)},
    };
}

// Settings files ---------------------------------------------------------------------------

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::vector<FileSeed> settingsSeeds() {
    // "editors" starts with a UTF-8 byte order mark and mixes \r\n with a lone \r. The mark is a
    // literal of its own because a hex escape takes in all the hex digits that follow, and
    // "display" begins with one. "shared_keys" gives K to both tanks, and "bad_lines" ends with a
    // line of 250 characters.
    return {
        {"every_setting",
         text("# duel's settings\ndisplay = windowed\nrefresh_rate = 60\n"
              "tank1.forward = Up\ntank1.backward = Down\ntank1.turn_left = Left\n"
              "tank1.turn_right = Right\ntank1.turret_left = Numpad7\n"
              "tank1.turret_right = Numpad9\ntank1.centre_turret = Numpad0\n"
              "tank1.fire = MouseRight\ntank2.forward = W\ntank2.backward = S\n"
              "tank2.turn_left = A\ntank2.turn_right = D\ntank2.turret_left = Q\n"
              "tank2.turret_right = E\ntank2.centre_turret = Tab\ntank2.fire = Ctrl\n"
              "tank1.pad = any\ntank2.pad = 2\n")},
        {"editors",
         text("\xEF\xBB\xBF"
              "display = fullscreen # at home\r\nrefresh_rate = 144\rtank1.pad = none\r\n")},
        {"shared_keys", text("tank1.fire = Ctrl\ntank2.forward = Up\ntank1.centre_turret = K\n"
                             "tank2.turn_left = K\n")},
        {"bad_lines", text("display = huge\nrefresh_rate = 0\nwarp = 9\ntank3.fire = A\n"
                           "tank1.fire = F13\nno equals\n" +
                           std::string(250, 'x') + "\n")},
    };
}

bool save(const fs::path& path, const Bytes& bytes) {
    // Binary mode keeps line-end bytes unchanged, and trunc lets a second run replace its files.
    // If the file cannot be opened the stream starts out failed, the write does nothing and the
    // result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A file that cannot be opened gives empty bytes and no error; main passes only paths it has just
// found in the run folder.
Bytes load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// extension must be lower case and include the dot; only the path's own is lowered, so "A.BMP"
// matches ".bmp".
bool sameExtension(const fs::path& path, const char* extension) {
    std::string e = path.extension().string();
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == extension;
}

std::vector<fs::path> filesIn(const fs::path& folder, const char* extension) {
    std::vector<fs::path> found;
    // directory_iterator throws on a missing folder; this way a run folder without SOUNDS just
    // adds no files.
    if (!fs::is_directory(folder))
        return found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && sameExtension(entry.path(), extension))
            found.push_back(entry.path());
    // Directory order is unspecified. Sorting keeps the runs repeatable, which counts for the DDS
    // files, where the first one leads all the pairs.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

// Exits with 2 for wrong arguments, 1 if some seed could not be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <out folder> [<run folder>]\n", argv[0]);
        return 2;
    }
    fs::path out = argv[1];
    // Has to hold each target name given to put below: save does not create folders, so a name
    // left out would fail to write.
    const char* targets[] = {"bmp_decode",     "bmp_texture",      "dds_decode",
                             "dds_texture",    "wave_load",        "net_message",
                             "recording_read", "recording_replay", "settings_read"};
    for (const char* target : targets)
        fs::create_directories(out / target);
    bool ok = true;
    auto put = [&](const char* target, const std::string& name, const Bytes& bytes) {
        // save stands before && so that it still runs after an earlier failure; the other way
        // round, the first failure would skip all later files.
        ok = save(out / target / name, bytes) && ok;
    };

    std::vector<std::pair<std::string, Bytes>> bmpFiles;
    for (const BmpSeed& seed : bmpSeeds())
        bmpFiles.emplace_back(seed.name, bmp(seed));
    // Two runs of DDS files, each loaded after its first file as the game loads them.
    std::vector<std::vector<DdsSeed>> ddsRuns = {ddsSeeds(), {}};
    std::vector<WaveSeed> waveFiles = waveSeeds();
    if (argc == 3) {
        fs::path run = argv[2];
        // The "game_" prefix keeps the game's files from overwriting built seeds of the same name.
        for (const fs::path& p : filesIn(run, ".bmp"))
            bmpFiles.emplace_back("game_" + p.filename().string(), load(p));
        // The game loads "Flare2.dds" first.
        if (fs::exists(run / "Flare2.dds"))
            ddsRuns[1].push_back({"game_Flare2.dds", load(run / "Flare2.dds")});
        for (const fs::path& p : filesIn(run, ".dds"))
            if (p.filename() != "Flare2.dds")
                ddsRuns[1].push_back({"game_" + p.filename().string(), load(p)});
        for (const fs::path& p : filesIn(run / "SOUNDS", ".wav"))
            waveFiles.push_back({"game_" + p.filename().string(), load(p)});
    }

    for (const auto& [name, bytes] : bmpFiles) {
        put("bmp_decode", name, bytes);
        put("bmp_texture", name, bytes);
    }
    // Without a run folder the second run is empty and adds nothing.
    for (const std::vector<DdsSeed>& files : ddsRuns)
        for (size_t i = 0; i < files.size(); ++i) {
            put("dds_decode", files[i].name, files[i].bytes);
            put("dds_texture", files[i].name, files[i].bytes);
            // Each file after the first also goes in behind the first, the two-file input that
            // dds_texture splits at the second "DDS ". The nine built seeds give it 9 single files
            // and 8 pairs.
            if (i > 0) {
                Writer pair;
                pair.append(files[0].bytes).append(files[i].bytes);
                put("dds_texture", "after_first_" + files[i].name, pair.bytes);
            }
        }
    for (const WaveSeed& seed : waveFiles)
        put("wave_load", seed.name, seed.bytes);
    for (const MessageSeed& seed : messageSeeds())
        put("net_message", seed.name, seed.bytes);
    // The same recordings serve both targets: one checks what the reader accepts, the other plays
    // it.
    for (const FileSeed& seed : recordingSeeds()) {
        put("recording_read", seed.name, seed.bytes);
        put("recording_replay", seed.name, seed.bytes);
    }
    for (const FileSeed& seed : settingsSeeds())
        put("settings_read", seed.name, seed.bytes);
    return ok ? 0 : 1;
}
