/*
 * Draws recorded Direct3D frames again with plain fixed-function OpenGL. The constructor does the
 * costly work once: it uploads the textures, gathers each frame's draws into runs and renders the
 * text lines to textures. Drawing a frame then clears, places the light, draws the runs in
 * recorded order and lays the text on top. Each run sets only the state in which it differs from
 * the one before, and the first run of a frame sets it all, so nothing left by the previous
 * frame's text matters to it. The methods need the context made here to be current.
 */
#include "bench/bare_frame.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// One stride for every vertex format drawn here. Texture coordinates lie at byte 24; a normal
// starts at byte 12, a diffuse colour at byte 16. Data of another stride would be split at the
// wrong places.
constexpr size_t VERTEX_BYTES = 32;
// 0.484375, a little less than half. A quad from x = 10 to 20 then runs from 10.484 to 20.484: the
// centre at 10.5 is inside and the one at 20.5 outside, so pixels 10 to 19 are filled.
constexpr float PIXEL_CENTRE = 0.5f - 1.0f / 64;
// Direct3D's depth range [0, w] onto OpenGL's [-w, w].
const GLfloat DEPTH_TO_OPENGL[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
// The scene's light and material, as the match sets them up.
const GLfloat LIGHT_DIRECTION[3] = {0, -0.7f, 0.7f};
const GLfloat MATERIAL_SPECULAR[4] = {0.1f, 0.1f, 0.1f, 0.1f};
constexpr GLfloat MATERIAL_POWER = 10;
// The default text face is 16 pixels high; the headline asks for 30 and stretches.
constexpr int TEXT_POINTS = 13;
constexpr int HEADLINE_POINTS = 30;
constexpr double HEADLINE_STRETCH = 1.4;

// Direct3D numbers its blend factors from 1, the table from 0: D3DBLEND_SRCALPHA is 5 and finds
// entry 4, GL_SRC_ALPHA. A number outside 1 to 10 gives GL_ONE.
GLenum blendFactor(DWORD blend) {
    static const GLenum factors[] = {GL_ZERO,      GL_ONE,
                                     GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return blend >= 1 && blend <= 10 ? factors[blend - 1] : GL_ONE;
}

GLenum modeOf(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// True if two draws can share one set of state. A state that drawRun comes to use has to be
// compared here too, or joined draws would take the first one's value. Matrices are compared byte
// by byte; 0 against -0 counts as different, which costs a separate run but not a wrong picture.
bool sameState(const RecordedDraw& a, const RecordedDraw& b) {
    return a.fvf == b.fvf && a.texture == b.texture && a.depthTest == b.depthTest &&
           a.depthWrite == b.depthWrite && a.blend == b.blend && a.lighting == b.lighting &&
           a.cull == b.cull && a.sourceBlend == b.sourceBlend &&
           a.destinationBlend == b.destinationBlend && a.linearFilter == b.linearFilter &&
           std::memcmp(&a.world, &b.world, sizeof a.world) == 0 &&
           std::memcmp(&a.view, &b.view, sizeof a.view) == 0 &&
           std::memcmp(&a.projection, &b.projection, sizeof a.projection) == 0;
}

// A fan of four vertices has its corners in the order GL_QUADS wants, and unlike fans, quads can
// follow one another in a single call.
bool isQuad(const RecordedDraw& draw) {
    return draw.type == D3DPT_TRIANGLEFAN && draw.vertexCount == 4 && draw.indices.empty();
}

// The file of the font that fontconfig finds nearest to the pattern, which need not be the one
// named; an empty path if there is none.
std::string fontFile(const char* pattern) {
    std::string path;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcChar8* file = nullptr;
    // The string belongs to the found pattern, so it is copied before that is destroyed.
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (found)
        FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    return path;
}

} // namespace

// The draws are copied and the pictures uploaded, so the recorded frames are not needed
// afterwards, but the window is. text[i] goes with frames[i]; a frame beyond the end of text gets
// no lines.
BareFrames::BareFrames(SDL_Window* window, int width, int height,
                       const std::vector<RecordedFrame>& frames,
                       const std::vector<std::vector<BareTextLine>>& text)
    : window_(window), width_(width), height_(height) {
    context_ = SDL_GL_CreateContext(window);
    // Without a context the object holds no frames, and the drawing methods must not be called;
    // the destructor then has nothing to free.
    if (!context_)
        return;
    SDL_GL_MakeCurrent(window, context_);
    // Swaps do not wait for the display, so the frame rate is not held to its refresh.
    SDL_GL_SetSwapInterval(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits_);
    glViewport(0, 0, width, height);

    // What never changes: Direct3D's winding and provoking vertex, the light model, material.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // The viewer's real position shapes the highlight, and the specular part is added after
    // texturing, as Direct3D does; otherwise a dark texture would dim the highlight.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // 0x55 is 85, a third of full brightness.
    GLfloat ambient[4] = {0x55 / 255.0f, 0x55 / 255.0f, 0x55 / 255.0f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MATERIAL_SPECULAR);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, MATERIAL_POWER);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LEQUAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    for (size_t i = 0; i < frames.size(); ++i) {
        makeTextures(frames[i]);
        frames_.push_back({frames[i].clearColour, makeRuns(frames[i]),
                           makeText(i < text.size() ? text[i] : std::vector<BareTextLine>{})});
    }
}

BareFrames::~BareFrames() {
    if (!context_)
        return;
    // Texture names belong to a context, so this one has to be current for the deletions.
    SDL_GL_MakeCurrent(window_, context_);
    for (auto& entry : textures_)
        glDeleteTextures(1, &entry.second);
    for (Frame& frame : frames_)
        for (Text& line : frame.text)
            glDeleteTextures(1, &line.texture);
    SDL_GL_DeleteContext(context_);
}

void BareFrames::makeTextures(const RecordedFrame& frame) {
    for (const auto& [surface, picture] : frame.textures) {
        // A surface seen in an earlier frame keeps the picture uploaded then; its later pictures
        // are not looked at.
        if (textures_.count(surface))
            continue;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is supplied, so the texture must not ask for smaller ones.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The pixels are 32-bit words with alpha in the top byte, which this format and type read
        // as they are. A picture without width still gets a name, so it is entered once and not
        // tried again.
        if (picture.width > 0)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, picture.pixels.data());
        textures_[surface] = texture;
    }
}

// Neighbouring quads of equal state become one run: ten such quads make 40 vertices in one call. A
// draw is joined only to the run just before it, which keeps the recorded order and with it the
// blending. The run's first draw is kept for its state alone, without its vertices and indices.
std::vector<BareFrames::Run> BareFrames::makeRuns(const RecordedFrame& frame) {
    std::vector<Run> runs;
    for (const RecordedDraw& draw : frame.draws) {
        Run* run = runs.empty() ? nullptr : &runs.back();
        bool joins = run && run->mode == GL_QUADS && isQuad(draw) && sameState(run->first, draw);
        if (!joins) {
            runs.emplace_back();
            run = &runs.back();
            run->first = draw;
            run->first.vertices.clear();
            run->first.indices.clear();
            run->mode = isQuad(draw) ? GLenum(GL_QUADS) : modeOf(draw.type);
            run->count = 0;
        }
        // The vertices already in the run. For the third quad this is 8, so the shift below moves
        // vertices 8 to 11 and not the earlier ones again. An indexed draw always opens a new run,
        // so its base is 0.
        size_t base = run->vertices.size() / VERTEX_BYTES;
        run->vertices.insert(run->vertices.end(), draw.vertices.begin(), draw.vertices.end());
        if (draw.fvf & D3DFVF_XYZRHW) {
            // Pixel centres on whole coordinates, as Direct3D has them (edges through centres
            // fall as its top-left rule has them).
            for (size_t v = base; v < run->vertices.size() / VERTEX_BYTES; ++v) {
                // Moves the run's own copy; the recording stays as it was.
                auto* position = reinterpret_cast<float*>(&run->vertices[v * VERTEX_BYTES]);
                position[0] += PIXEL_CENTRE;
                position[1] += PIXEL_CENTRE;
            }
        }
        if (draw.indices.empty()) {
            run->count += GLsizei(draw.vertexCount);
        } else {
            for (WORD index : draw.indices)
                run->indices.push_back(GLuint(base + index));
            run->count += GLsizei(draw.indices.size());
        }
    }
    return runs;
}

std::vector<BareFrames::Text> BareFrames::makeText(const std::vector<BareTextLine>& lines) {
    std::vector<Text> made;
    // Without the font library the frame simply has no text; likewise a line whose font did not
    // open or whose rendering fails is left out.
    if (!TTF_WasInit() && TTF_Init() != 0)
        return made;
    std::string path = fontFile("DejaVu Sans:bold");
    TTF_Font* body = TTF_OpenFont(path.c_str(), TEXT_POINTS);
    TTF_Font* headline = TTF_OpenFont(path.c_str(), HEADLINE_POINTS);
    for (const BareTextLine& line : lines) {
        TTF_Font* font = line.headline ? headline : body;
        if (!font)
            continue;
        // The narrowing to Uint8 picks out one byte each: 0xFF8000 gives 255, 128 and 0.
        SDL_Color colour = {Uint8(line.rgb >> 16), Uint8(line.rgb >> 8), Uint8(line.rgb), 255};
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.utf8.c_str(), colour);
        if (!rendered)
            continue;
        // Brought to the same 32-bit layout as the recorded pictures, so both are uploaded the
        // same way.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface)
            continue;
        Text text{0, line.x, line.y, surface->w, surface->h};
        // Only the drawn width grows, the texture does not: 100 pixels are drawn 140 wide at the
        // same height.
        if (line.headline)
            text.width = int(surface->w * HEADLINE_STRETCH);
        glGenTextures(1, &text.texture);
        glBindTexture(GL_TEXTURE_2D, text.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // SDL may pad its rows, so OpenGL is told their real length in pixels, at four bytes each.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, surface->w, surface->h, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, surface->pixels);
        // Put back because makeTextures uploads the next frame's pictures from rows without
        // padding.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        SDL_FreeSurface(surface);
        made.push_back(text);
    }
    if (body)
        TTF_CloseFont(body);
    if (headline)
        TTF_CloseFont(headline);
    return made;
}

// OpenGL transforms a light's position by the modelview matrix of the moment. With the view alone
// loaded, the light stays fixed in the world whatever each draw's world matrix is.
void BareFrames::setLight(const D3DMATRIX& view) {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view._11);
    // Direct3D gives the direction the light travels, OpenGL wants the one towards it, hence the
    // signs; the last 0 marks a direction instead of a place.
    GLfloat towards[4] = {-LIGHT_DIRECTION[0], -LIGHT_DIRECTION[1], -LIGHT_DIRECTION[2], 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towards);
}

// With no previous run every state is set. The comparison holds only if the given run was really
// the last one drawn and nothing has changed the state since.
void BareFrames::drawRun(const Run& run, const Run* previous) {
    const RecordedDraw& d = run.first;
    const RecordedDraw* p = previous ? &previous->first : nullptr;
    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    if (!p || p->depthTest != d.depthTest)
        toggle(GL_DEPTH_TEST, d.depthTest);
    if (!p || p->depthWrite != d.depthWrite)
        glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    if (!p || p->blend != d.blend)
        toggle(GL_BLEND, d.blend);
    if (!p || p->sourceBlend != d.sourceBlend || p->destinationBlend != d.destinationBlend)
        glBlendFunc(blendFactor(d.sourceBlend), blendFactor(d.destinationBlend));
    if (!p || p->lighting != d.lighting)
        toggle(GL_LIGHTING, d.lighting);
    if (!p || p->cull != d.cull)
        toggle(GL_CULL_FACE, d.cull);
    // A texture that was not recorded switches texturing off, and the run is drawn in its plain
    // colours.
    if (!p || p->texture != d.texture || p->linearFilter != d.linearFilter) {
        auto found = textures_.find(d.texture);
        bool textured = found != textures_.end();
        toggle(GL_TEXTURE_2D, textured);
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, found->second);
            // Filters are the texture's own: set when they change.
            GLint filter = d.linearFilter ? GL_LINEAR : GL_NEAREST;
            // A texture not yet noted starts at 0, which is neither filter, so its first use sets
            // one.
            GLint& current = filters_[found->second];
            if (current != filter) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                current = filter;
            }
        }
    }
    bool screen = d.fvf & D3DFVF_XYZRHW;
    // A change between screen and world vertices needs new matrices even if the recorded ones are
    // equal, because the two kinds load different ones.
    bool matricesChanged = !p || (p->fvf & D3DFVF_XYZRHW) != (d.fvf & D3DFVF_XYZRHW) ||
                           std::memcmp(&p->world, &d.world, sizeof d.world) != 0 ||
                           std::memcmp(&p->view, &d.view, sizeof d.view) != 0 ||
                           std::memcmp(&p->projection, &d.projection, sizeof d.projection) != 0;
    if (matricesChanged) {
        glMatrixMode(GL_PROJECTION);
        if (screen) {
            glLoadIdentity();
            // The origin is at the top left with y downwards, and depths 0 to 1 go to -1 to 1, the
            // same range the world draws end in.
            glOrtho(0, width_, height_, 0, 0, -1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        } else {
            // Direct3D's rows for row vectors lie in memory just as OpenGL's columns for column
            // vectors, so the matrices load without transposing. The last one multiplied acts
            // first: world, then view, then projection, then the depth change.
            glLoadMatrixf(DEPTH_TO_OPENGL);
            glMultMatrixf(&d.projection._11);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&d.view._11);
            glMultMatrixf(&d.world._11);
        }
    }
    const uint8_t* v = run.vertices.data();
    bool lit = d.fvf & D3DFVF_NORMAL;
    bool coloured = d.fvf & D3DFVF_DIFFUSE;
    glVertexPointer(screen ? 4 : 3, GL_FLOAT, VERTEX_BYTES, v);
    if (lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, VERTEX_BYTES, v + 12);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (coloured) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, VERTEX_BYTES, v + 16);
    } else {
        // After a draw with a colour array OpenGL's current colour is undefined, so white is set
        // each time.
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    glTexCoordPointer(2, GL_FLOAT, VERTEX_BYTES, v + 24);
    if (run.indices.empty())
        glDrawArrays(run.mode, 0, run.count);
    else
        glDrawElements(run.mode, run.count, GL_UNSIGNED_INT, run.indices.data());
}

// Changes state without noting it; this is sound because the text comes last and the next frame's
// first run sets its state anew. With the depth test off, depth is not written either.
void BareFrames::drawText(const std::vector<Text>& text) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The texture's own colour is taken as it is, whatever current colour the last run left.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, height_, 0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const Text& line : text) {
        glBindTexture(GL_TEXTURE_2D, line.texture);
        float left = float(line.x), top = float(line.y);
        float right = left + float(line.width), bottom = top + float(line.height);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(left, top);
        glTexCoord2f(1, 0);
        glVertex2f(right, top);
        glTexCoord2f(1, 1);
        glVertex2f(right, bottom);
        glTexCoord2f(0, 1);
        glVertex2f(left, bottom);
        glEnd();
    }
    // Put back here because drawRun relies on it and does not set it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void BareFrames::draw(const Frame& frame) {
    // Clearing obeys the depth mask, which the last run of the frame before may have switched off;
    // the old depths would then remain.
    glDepthMask(GL_TRUE);
    D3DCOLOR clear = frame.clearColour;
    glClearColor(float((clear >> 16) & 0xFF) / 255, float((clear >> 8) & 0xFF) / 255,
                 float(clear & 0xFF) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The light is placed once a frame, by the view of the first lit run; a frame without one
    // needs no light.
    for (const Run& run : frame.runs)
        if (run.first.lighting) {
            setLight(run.first.view);
            break;
        }
    const Run* previous = nullptr;
    for (const Run& run : frame.runs) {
        drawRun(run, previous);
        previous = &run;
    }
    drawText(frame.text);
}

// The index wraps round: with 3 frames, 7 shows frame 1. At least one frame is needed, as the
// remainder divides by their number.
void BareFrames::drawFrame(size_t index) {
    draw(frames_[index % frames_.size()]);
    SDL_GL_SwapWindow(window_);
}

// Reads the back buffer before any swap, since its content is undefined after one. The result is
// RGB, three bytes a pixel, with the top row first.
std::vector<uint8_t> BareFrames::drawAndRead(size_t index) {
    draw(frames_[index % frames_.size()]);
    std::vector<uint8_t> rows(size_t(width_) * height_ * 3), pixels(rows.size());
    glReadBuffer(GL_BACK);
    // Rows are packed without gaps; the default pads them to multiples of 4, and a width of 801
    // gives 2403 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(width_) * 3;
    // OpenGL delivers the bottom row first, so row 0 of the result is the last one read.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&pixels[size_t(y) * stride], &rows[size_t(height_ - 1 - y) * stride], stride);
    return pixels;
}
