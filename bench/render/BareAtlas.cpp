/*
 * Draws the busy scene with plain SDL2 and OpenGL calls and times the CPU work of each frame.
 * Context, shaders, the atlas and the index buffer are set up once. Each frame then works out four
 * corners per quad on the CPU, uploads the whole vertex array again and issues one indexed draw. A
 * picture's number is also its place in the table of atlas rectangles, which is how a prop finds
 * its texture coordinates.
 */
#include "BareAtlas.h"

#include <SDL.h>
// Has to come before SDL_opengl.h, which declares functions such as glCreateShader only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "BusyScene.h"
#include "engine/Director.h"

namespace bench {

namespace {

// Room for the layout below: the background takes 1136 x 640, and the row of props ends at x = 5 *
// 98 + 96 = 586 and y = 642 + 96 = 738.
constexpr int kAtlasSide = 2048;
constexpr int kWindowWidth = 1136, kWindowHeight = 640;

// Design units straight to clip space: the window is the design size.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_tex;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// The attribute pointers find the fields through offsetof and sizeof, so fields may move, but
// their types must match the GL types given there.
struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

struct AtlasRect {
    float u0, v0, u1, v1;
};

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

std::vector<double> runBareAtlas(int sprites, int frames) {
    std::vector<double> times;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return times;
    // The surface the engine's window asks for (colour, depth and stencil sizes): a driver clears
    // and blends into what it is given.
    const eng::SurfaceAttributes surface = eng::Application::getSurfaceAttributes();
    // These apply to windows and contexts created afterwards, so they are all set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* window = SDL_CreateWindow("bare atlas", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        SDL_Quit();
        return times;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Locations take effect when the program is linked, so they are bound first; the attribute
    // pointers below use the same 0, 1 and 2.
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);

    // The background along the top of the atlas, the props in a row below it.
    GLuint atlas = 0;
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Only level 0 is uploaded, while the default minifying filter wants mipmaps: without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSide, kAtlasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    AtlasRect rects[kPictureCount];
    for (int i = 0; i < kPictureCount; ++i) {
        const BusyPicture picture = busyPicture(i);
        // Props start 98 texels apart, so picture 3 goes to x = 196, y = 642. The two-texel gaps
        // keep linear filtering from reaching into a neighbour.
        const int x = i == 0 ? 0 : (i - 1) * (kPropSide + 2), y = i == 0 ? 0 : kBackgroundHeight + 2;
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        picture.rgba.data());
        // A float, since integer division would give 0. Picture 1, at (0, 642), gets v0 = 642 /
        // 2048 = 0.313 and u1 = 96 / 2048 = 0.047.
        const float s = kAtlasSide;
        rects[i] = {x / s, y / s, (x + picture.width) / s, (y + picture.height) / s};
    }

    std::vector<BusyProp> props;
    for (int i = 0; i < sprites; ++i) props.push_back(busyProp(i));
    std::vector<float> angles(props.size(), 0.f);
    const std::size_t quads = props.size() + 1;
    std::vector<Vertex> vertices(quads * 4);
    std::vector<GLushort> indices(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        // Corners 0-1-2 and 0-2-3 form the two triangles; quad 2 starts at vertex 8. Sixteen-bit
        // indices end at 65535, so the limit is 16384 quads, background included.
        const auto b = static_cast<GLushort>(q * 4);
        const GLushort six[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                 b, static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
        for (int k = 0; k < 6; ++k) indices[q * 6 + static_cast<std::size_t>(k)] = six[k];
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glUseProgram(program);
    // Takes x = 0 to -1, 568 to 0 and 1136 to 1. Uniforms are set on the program in use, hence
    // glUseProgram first.
    glUniform2f(glGetUniformLocation(program, "u_scale"), 2.f / kWindowWidth, 2.f / kWindowHeight);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Each pointer remembers the buffer bound to GL_ARRAY_BUFFER at this moment; the frame loop
    // gives that same buffer its storage later.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Normalised, so a byte of 255 reaches the shader as 1.0 and white vertices leave the
    // texture's colour as it is.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWindowWidth, kWindowHeight);

    auto quad = [&](std::size_t q, float cx, float cy, float halfW, float halfH, float degrees,
                    const AtlasRect& r) {
        // The minus sign makes positive degrees turn clockwise with y pointing up: at 90 the
        // corner (h, h) lands on (h, -h).
        const float rad = -degrees * 3.14159265f / 180.f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const float lx[4] = {-halfW, halfW, halfW, -halfW}, ly[4] = {-halfH, -halfH, halfH, halfH};
        // Corners go anticlockwise from the bottom left. The bottom two take v1 because the
        // picture's first row is its top.
        const float us[4] = {r.u0, r.u1, r.u1, r.u0}, vs[4] = {r.v1, r.v1, r.v0, r.v0};
        for (int k = 0; k < 4; ++k) {
            vertices[q * 4 + static_cast<std::size_t>(k)] = Vertex{
                cx + lx[k] * cs - ly[k] * sn, cy + lx[k] * sn + ly[k] * cs, us[k], vs[k], 255, 255, 255, 255};
        }
    };
    const int warm = 30;
    for (int frame = 0; frame < warm + frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const double t0 = threadCpuMs();
        quad(0, kBackgroundWidth / 2.f, kBackgroundHeight / 2.f, kBackgroundWidth / 2.f,
             kBackgroundHeight / 2.f, 0.f, rects[0]);
        const float half = kPropSide * kPropScale / 2.f;
        for (std::size_t i = 0; i < props.size(); ++i) {
            // Six degrees a frame, wrapped at 360 so that the float keeps its precision; the other
            // props stay at 0.
            if (props[i].turns)
                angles[i] = std::fmod(angles[i] + kTurnDegreesPerSecond * float(kFrameSeconds), 360.f);
            // Quad 0 is the background, so prop i fills quad i + 1. There is no depth test: later
            // quads paint over earlier ones.
            quad(i + 1, props[i].x, props[i].y, half, half, angles[i], rects[props[i].picture]);
        }
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // New storage each frame lets the driver keep the old data for a draw still under way
        // instead of waiting for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
        const double t1 = threadCpuMs();
        // Warm-up frames are drawn in full but not recorded.
        if (frame >= warm) times.push_back(t1 - t0);
        SDL_GL_SwapWindow(window);
    }
    // GL objects are deleted while their context is current, then the context, the window and SDL
    // follow.
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &atlas);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return times;
}

}  // namespace bench
