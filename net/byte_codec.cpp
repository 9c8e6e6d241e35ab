/*
 * Integers are written by shifting, lowest byte first, so the layout does not depend on the
 * machine's byte order. The readers all go through raw, which checks the bounds and moves the
 * position, and unsignedField, which puts the bytes together. A failed read gives 0, which is also
 * a valid value, so failed or complete has to be asked before the values are used.
 */
#include "net/byte_codec.h"

namespace {

template <typename T> void writeLittleEndian(std::vector<unsigned char>& bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

void ByteWriter::u16(uint16_t value) {
    writeLittleEndian(bytes_, value);
}

void ByteWriter::u32(uint32_t value) {
    writeLittleEndian(bytes_, value);
}

void ByteWriter::u64(uint64_t value) {
    writeLittleEndian(bytes_, value);
}

void ByteWriter::raw(const void* data, size_t size) {
    const auto* first = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
}

uint64_t ByteReader::unsignedField(size_t size) {
    const unsigned char* field = raw(size);
    if (!field)
        return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(field[i]) << (8 * i);
    return value;
}

uint8_t ByteReader::u8() {
    return static_cast<uint8_t>(unsignedField(1));
}

uint16_t ByteReader::u16() {
    return static_cast<uint16_t>(unsignedField(2));
}

uint32_t ByteReader::u32() {
    return static_cast<uint32_t>(unsignedField(4));
}

uint64_t ByteReader::u64() {
    return unsignedField(8);
}

const unsigned char* ByteReader::raw(size_t size) {
    // Subtracting from size_ cannot wrap, as position_ never passes it; position_ + size could for
    // a huge size.
    if (failed_ || size > size_ - position_) {
        failed_ = true;
        return nullptr;
    }
    const unsigned char* field = data_ + position_;
    position_ += size;
    return field;
}
