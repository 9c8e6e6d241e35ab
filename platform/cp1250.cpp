/*
 * Converts code page 1250 text to UTF-8 with iconv, through a small buffer emptied into the result
 * after each call.
 */
#include "platform/cp1250.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

std::string utf8FromCp1250(const char* text, int length) {
    if (!text)
        return {};
    size_t inLeft = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    std::string out;
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    if (converter == (iconv_t)-1) {
        out.assign(text, inLeft);
        return out;
    }
    char* in = const_cast<char*>(text);
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        // E2BIG only means the buffer is full, so the loop goes on; after another error one byte
        // is skipped.
        if (result == (size_t)-1 && errno != E2BIG) {
            out.push_back('?');
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}
