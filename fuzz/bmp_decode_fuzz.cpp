// BMP decoding from memory: any bytes give a whole picture or a refusal.
#include <cstdlib>

#include "platform/decoded_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImage image;
    if (!decodeBmp(data, size, image))
        return 0;
    if (image.width == 0 || image.height == 0 || image.width > MAX_IMAGE_SIDE ||
        image.height > MAX_IMAGE_SIDE || image.pixels.size() != size_t(image.width) * image.height)
        std::abort();
    return 0;
}
