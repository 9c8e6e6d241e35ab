// The two directions of the whole-state save: one visiting function per part of the state
// writes it through StateWriter and reads it back through StateReader, so the two can never
// disagree on the layout.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class StateWriter {
  public:
    // Appends to out, which has its final size once the writer is gone.
    explicit StateWriter(std::vector<unsigned char>& out) : out(out), used(out.size()) {}
    ~StateWriter() { out.resize(used); }
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    template <class T> void value(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(room(sizeof v), &v, sizeof v);
    }
    void bytes(void* data, size_t size) { std::memcpy(room(size), data, size); }
    // A count of entries to follow, each of at least entrySize bytes.
    uint32_t count(uint32_t n, size_t) {
        value(n);
        return n;
    }
    static constexpr bool loading = false;

  private:
    // Where the next size bytes go; the buffer grows by doubling, kept between saves.
    unsigned char* room(size_t size) {
        if (size > out.size() - used)
            out.resize(std::max(out.size() * 2, used + size + 4096));
        unsigned char* at = out.data() + used;
        used += size;
        return at;
    }

    std::vector<unsigned char>& out;
    size_t used;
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
