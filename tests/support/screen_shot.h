// The whole X screen as a picture, for tests of the real program: saved as PNG at the given
// path and read back; an empty frame when it cannot be taken.
#pragma once

#include <string>

#include "platform/testing_display.h"

display_testing::Frame screenshot(const std::string& path);
// A PNG file read into a frame; empty when it cannot be read.
display_testing::Frame readPng(const std::string& path);
