// The two directions of the whole-state save: one visiting function per part of the state
// writes it through StateWriter and reads it back through StateReader, so the two can never
// disagree on the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class StateWriter {
  public:
    explicit StateWriter(std::vector<unsigned char>& out) : out(out) {}

    template <class T> void value(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void bytes(void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + size);
    }
    // A count of entries to follow, each of at least entrySize bytes.
    uint32_t count(uint32_t n, size_t) {
        value(n);
        return n;
    }
    static constexpr bool loading = false;

  private:
    std::vector<unsigned char>& out;
};

// Reads what StateWriter wrote. Past the end it reads nothing and stays failed.
class StateReader {
  public:
    StateReader(const unsigned char* data, size_t size) : data(data), size(size) {}

    template <class T> void value(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void bytes(void* target, size_t n) {
        if (failed || n > size - offset) {
            failed = true;
            return;
        }
        std::memcpy(target, data + offset, n);
        offset += n;
    }
    // A count of entries of at least entrySize bytes each; 0 when the rest cannot hold them.
    uint32_t count(uint32_t, size_t entrySize) {
        uint32_t n = 0;
        value(n);
        if (failed || n > (size - offset) / entrySize) {
            failed = true;
            return 0;
        }
        return n;
    }
    bool ok() const { return !failed; }
    static constexpr bool loading = true;

  private:
    const unsigned char* data;
    size_t size;
    size_t offset = 0;
    bool failed = false;
};
