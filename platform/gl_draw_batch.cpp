/*
 * Gathers small triangle draws that share one key into common vectors and issues them with a
 * single OpenGL call. start fixes the key and layout, add appends to the vectors, draw issues what
 * they hold and clear empties them. draw itself removes nothing, so a batch that isn't cleared
 * would be drawn again.
 */
#include "platform/gl_draw_batch.h"

namespace {

constexpr DWORD LARGEST_HELD_DRAW = 64;

} // namespace

bool GlDrawBatch::holds(D3DPRIMITIVETYPE type, DWORD vertexCount, DWORD indexCount) {
    bool triangles =
        type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLEFAN || type == D3DPT_TRIANGLESTRIP;
    return triangles && vertexCount <= LARGEST_HELD_DRAW && indexCount <= 3 * LARGEST_HELD_DRAW;
}

void GlDrawBatch::start(const DrawKey& key, const FvfLayout& layout) {
    clear();
    key_ = key;
    layout_ = layout;
}

void GlDrawBatch::add(const uint8_t* vertices, DWORD vertexCount, const WORD* indices,
                      DWORD indexCount) {
    DWORD base = vertexCount_;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount * layout_.stride);
    vertexCount_ += vertexCount;
    if (key_.indexed) {
        // Indices count from their own draw's first vertex, so they are moved up: with 4 vertices
        // held, 0 1 2 becomes 4 5 6. As GLuint they can pass 65535.
        for (DWORD i = 0; i < indexCount; ++i)
            indices_.push_back(GLuint(base + indices[i]));
    } else {
        firsts_.push_back(GLint(base));
        counts_.push_back(GLsizei(vertexCount));
    }
}

void GlDrawBatch::draw() const {
    if (empty())
        return;
    GLenum mode = key_.type == D3DPT_TRIANGLEFAN     ? GL_TRIANGLE_FAN
                  : key_.type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP
                                                     : GL_TRIANGLES;
    if (key_.indexed)
        glDrawElements(mode, GLsizei(indices_.size()), GL_UNSIGNED_INT, indices_.data());
    else if (mode == GL_TRIANGLES)
        glDrawArrays(mode, 0, GLsizei(vertexCount_));
    else
        // Each fan or strip stays a primitive of its own, as it would be drawn alone.
        glMultiDrawArrays(mode, firsts_.data(), counts_.data(), GLsizei(firsts_.size()));
}

void GlDrawBatch::clear() {
    vertices_.clear();
    indices_.clear();
    firsts_.clear();
    counts_.clear();
    vertexCount_ = 0;
}
