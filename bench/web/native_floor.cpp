// The native side of floor.html's ?cubes=N: the same lattice, matrices and
// state, and the show's instanced cube program (which floor.js copies),
// drawn by this machine's OpenGL in an SDL window as the Linux program
// draws, so that each engine's cost for the cube draw alone can be set
// against the native cost of the very same draw. Not the show: a
// measurement for make bench-page.
//
//   tessel-native-floor ROWS CUBES SECONDS
//
// Prints the frames a second it drew over SECONDS after its first ten
// frames, and its processor time per frame then in milliseconds, in user
// space and in the kernel. Needs a display (bench_page.py gives it an Xvfb screen); SDL2 and
// libGL, with GLSL ES 3.00 (Mesa takes it through ARB_ES3_compatibility).
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "render/cube_instanced_shaders.h"

namespace {
// The show's unit cube strip (CubeStrip, in the core library this program
// does not link), as floor.js has it too.
// clang-format off
constexpr float Strip[14 * 3] = {
     0.5f,  0.5f,  0.5f,   -0.5f,  0.5f,  0.5f,    0.5f, -0.5f,  0.5f,   -0.5f, -0.5f,  0.5f,
    -0.5f, -0.5f, -0.5f,   -0.5f,  0.5f,  0.5f,   -0.5f,  0.5f, -0.5f,    0.5f,  0.5f,  0.5f,
     0.5f,  0.5f, -0.5f,    0.5f, -0.5f,  0.5f,    0.5f, -0.5f, -0.5f,   -0.5f, -0.5f, -0.5f,
     0.5f,  0.5f, -0.5f,   -0.5f,  0.5f, -0.5f,
};
// clang-format on

GLuint Shader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "tessel-native-floor: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// Processor time so far, user and kernel, in milliseconds.
struct Times {
    double user, kernel;
};
Times ProcessTimes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

struct Attribute {
    GLuint buffer;
    std::vector<float> values;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tessel-native-floor ROWS CUBES SECONDS\n");
        return 2;
    }
    const int rows = std::clamp(std::atoi(argv[1]), 1, 4320);
    const int count = std::clamp(std::atoi(argv[2]), 1, 65536);
    const double seconds = std::max(0.1, std::atof(argv[3]));
    const int columns = static_cast<int>(std::lround(rows * 16.0 / 9.0));

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tessel-native-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          columns, rows, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::fprintf(stderr, "tessel-native-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, CubeInstancedVertexShaderSource));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, CubeInstancedFragmentShaderSource));
    glLinkProgram(program);
    glUseProgram(program);
    glUniform3fv(glGetUniformLocation(program, "Cube"), 14, Strip);

    // floor.js's lattice: one unit apart, centred, its nearest layer first.
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    std::vector<float> positions(count * 3), colors(count * 4), sizes(count, 0.5f);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float centre = (side - 1) / 2.0f;
    for (int i = 0; i < count; ++i) {
        positions[i * 3 + 0] = static_cast<float>(i % side) - centre;
        positions[i * 3 + 1] = static_cast<float>((i / side) % side) - centre;
        positions[i * 3 + 2] = static_cast<float>(side - 1 - i / side / side) - centre;
        for (int c = 0; c < 3; ++c) colors[i * 4 + c] = unit(random);
        colors[i * 4 + 3] = 1.0f;
    }
    const float aspect = static_cast<float>(columns) / static_cast<float>(rows);
    const float nearPlane = 1.0f, farPlane = 1000.0f;
    const float focal = static_cast<float>(1.0 / std::tan(M_PI / 8.0));
    const float distance = static_cast<float>(side) * 2.0f;
    const float depth = (farPlane + nearPlane) / (nearPlane - farPlane);
    // Column-major, as floor.js has it: the perspective times a step back.
    // clang-format off
    const float projView[16] = {
        focal / aspect, 0, 0, 0,
        0, focal, 0, 0,
        0, 0, depth, -1,
        0, 0, depth * -distance + (2 * farPlane * nearPlane) / (nearPlane - farPlane), distance};
    // clang-format on
    glUniformMatrix4fv(glGetUniformLocation(program, "ProjViewMatrix"), 1, GL_FALSE, projView);

    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    Attribute attributes[] = {{0, positions}, {0, colors}, {0, sizes}};
    const char* names[] = {"in_Position", "in_Color", "in_Size"};
    const int components[] = {3, 4, 1};
    for (int a = 0; a < 3; ++a) {
        glGenBuffers(1, &attributes[a].buffer);
        glBindBuffer(GL_ARRAY_BUFFER, attributes[a].buffer);
        const GLint location = glGetAttribLocation(program, names[a]);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components[a], GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(location, 1);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);

    using Clock = std::chrono::steady_clock;
    int frames = 0;
    Clock::time_point from;
    Times fromTimes{};
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Uploaded again each frame, as floor.js does: the show's frames in
        // which a scene changes all three arrays.
        for (const Attribute& attribute : attributes) {
            glBindBuffer(GL_ARRAY_BUFFER, attribute.buffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(attribute.values.size() * sizeof(float)),
                         attribute.values.data(), GL_STREAM_DRAW);
        }
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 14, count);
        SDL_GL_SwapWindow(window);
        if (++frames == 10) from = Clock::now(), fromTimes = ProcessTimes();
        const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
        if (frames > 10 && elapsed >= seconds) {
            const Times to = ProcessTimes();
            const int measured = frames - 10;
            std::printf("%.2f %.1f %.1f\n", measured / elapsed,
                        (to.user - fromTimes.user) / measured,
                        (to.kernel - fromTimes.kernel) / measured);
            return 0;
        }
    }
}
