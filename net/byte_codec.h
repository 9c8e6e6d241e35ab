// Little-endian field writing and bounds-checked reading of one network message. A reader
// that runs past its end or meets a field out of range fails, and stays failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteWriter {
  public:
    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void u64(uint64_t value);
    void raw(const void* data, size_t size);

    const std::vector<unsigned char>& bytes() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
};

class ByteReader {
  public:
    ByteReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    // The next size bytes, or null when fewer are left.
    const unsigned char* raw(size_t size);
    // Fails the reader unless minimum <= value <= maximum; returns the value either way.
    template <typename T> T within(T value, T minimum, T maximum) {
        if (value < minimum || value > maximum)
            failed_ = true;
        return value;
    }

    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    // True when no byte is left to read.
    bool atEnd() const { return position_ == size_; }
    // True when every byte was read and nothing failed.
    bool complete() const { return !failed_ && position_ == size_; }

  private:
    uint64_t unsignedField(size_t size);

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};
