/*
 * Looks a name up among the context's extensions one by one, comparing whole names, so a longer
 * name containing it doesn't match.
 */
#include "platform/gl_extensions.h"

#include <cstring>

#include "platform/gl_api.h"

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}
