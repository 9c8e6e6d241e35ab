/*
 * Lets ImageMagick and xwd do the work through shell commands, and takes pixels from convert as
 * binary PPM, a short text header followed by raw RGB bytes.
 */
#include "tests/support/screen_shot.h"

#include <cstdio>
#include <cstdlib>

display_testing::Frame readPng(const std::string& path) {
    display_testing::Frame frame;
    FILE* pipe = popen(("convert '" + path + "' -strip -depth 8 ppm:- 2>/dev/null").c_str(), "r");
    if (!pipe)
        return frame;
    int width = 0, height = 0, maximum = 0;
    // The fgetc takes the single whitespace byte that ends the header; left in place, it would
    // shift each colour by one byte.
    if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 &&
        std::fgetc(pipe) != EOF && width > 0 && height > 0 && width <= 8192 && height <= 8192) {
        frame.rgb.resize(size_t(width) * height * 3);
        if (std::fread(frame.rgb.data(), 1, frame.rgb.size(), pipe) == frame.rgb.size()) {
            frame.width = width;
            frame.height = height;
        } else {
            frame.rgb.clear();
        }
    }
    pclose(pipe);
    return frame;
}

display_testing::Frame screenshot(const std::string& path) {
    if (std::system(("xwd -root | convert xwd:- -strip '" + path + "'").c_str()) != 0)
        return {};
    return readPng(path);
}
