// The browser's matrix stacks against Mesa's, with the system's GLU on top:
// every matrix the show reads back or draws with must be the one the native
// programs get, to the bit.

#include "platform/gl/matrix_stack.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/glu_subset.h"
#include "platform/headless/headless_gl.h"

namespace {

enum class Op { Identity, Push, Pop, Perspective, Ortho2D, Translate };

struct Step {
    Op op;
    double a = 0, b = 0, c = 0, d = 0;
};

void ApplyToGl(const Step& s) {
    switch (s.op) {
        case Op::Identity:
            glLoadIdentity();
            break;
        case Op::Push:
            glPushMatrix();
            break;
        case Op::Pop:
            glPopMatrix();
            break;
        case Op::Perspective:
            gluPerspective(s.a, s.b, s.c, s.d);
            break;
        case Op::Ortho2D:
            gluOrtho2D(s.a, s.b, s.c, s.d);
            break;
        case Op::Translate:
            glTranslatef(static_cast<float>(s.a), static_cast<float>(s.b), static_cast<float>(s.c));
            break;
    }
}

void ApplyToStack(const Step& s, MatrixStack& stack) {
    switch (s.op) {
        case Op::Identity:
            stack.LoadIdentity();
            break;
        case Op::Push:
            stack.Push();
            break;
        case Op::Pop:
            stack.Pop();
            break;
        case Op::Perspective: {
            std::array<double, 16> m{};
            if (PerspectiveMatrix(s.a, s.b, s.c, s.d, &m)) stack.Multiply(m);
            break;
        }
        case Op::Ortho2D:
            stack.Ortho(s.a, s.b, s.c, s.d, -1.0, 1.0);
            break;
        case Op::Translate:
            stack.Translate(static_cast<float>(s.a), static_cast<float>(s.b),
                            static_cast<float>(s.c));
            break;
    }
}

std::vector<std::uint32_t> Bits(const float* m) {
    std::vector<std::uint32_t> bits(16);
    std::memcpy(bits.data(), m, 16 * sizeof(float));
    return bits;
}

struct Sequence {
    const char* name;
    GLenum mode;
    std::vector<Step> steps;
};

class MatrixStackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(OpenHeadlessGl(64, 64, &error)) << error;
    }
    static void TearDownTestSuite() { CloseHeadlessGl(); }
};

// Runs the steps on a fresh stack of each kind and compares the top after
// every step, so that a difference is reported where it first appears.
void ExpectSameAsMesa(const Sequence& sequence) {
    const GLenum query =
        sequence.mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX;
    glMatrixMode(sequence.mode);
    glLoadIdentity();
    MatrixStack stack;
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
        ApplyToGl(sequence.steps[i]);
        ApplyToStack(sequence.steps[i], stack);
        float mesa[16];
        glGetFloatv(query, mesa);
        EXPECT_EQ(Bits(stack.Top().data()), Bits(mesa)) << sequence.name << ", step " << i;
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << sequence.name;
    while (stack.Depth() > 1) {
        stack.Pop();
        glPopMatrix();
    }
}

TEST_F(MatrixStackTest, TheShowsMatricesMatchMesaBitForBit) {
    const double aspect = 16.0 / 9.0;
    const std::vector<Sequence> sequences = {
        // The window's set-up, then the loading screen's pixel projection on
        // top of it and back (gluOrtho2D with y down), at both screen sizes.
        {"projection at start-up and loading",
         GL_PROJECTION,
         {{Op::Perspective, 45.0, aspect, 1.0, 1000.0},
          {Op::Push},
          {Op::Identity},
          {Op::Ortho2D, 0.0, 1280.0, 720.0, 0.0},
          {Op::Pop},
          {Op::Push},
          {Op::Identity},
          {Op::Ortho2D, 0.0, 1920.0, 1080.0, 0.0},
          {Op::Pop}}},
        // The credits' projection (y up), put over whatever was there.
        {"credits projection",
         GL_PROJECTION,
         {{Op::Perspective, 45.0, aspect, 1.0, 1000.0},
          {Op::Identity},
          {Op::Ortho2D, 0.0, 1280.0, 0.0, 720.0},
          {Op::Identity},
          {Op::Ortho2D, 0.0, 1920.0, 0.0, 1080.0}}},
        // The cube draw's eye, each frame.
        {"cube view",
         GL_MODELVIEW,
         {{Op::Identity},
          {Op::Push},
          {Op::Translate, 0.0, 0.0, -5.0},
          {Op::Pop},
          {Op::Identity},
          {Op::Push},
          {Op::Translate, 0.0, 0.0, -5.0},
          {Op::Pop}}},
        // Off the show's path: products onto matrices that are not plain
        // identities, where Mesa picks its three-row or four-row product, and
        // GLU's refusals.
        {"general products",
         GL_PROJECTION,
         {{Op::Translate, 3.25, -1.5, 0.75},
          {Op::Ortho2D, -7.0, 13.0, 2.0, -9.0},
          {Op::Perspective, 60.0, 4.0 / 3.0, 0.1, 100.0},
          {Op::Ortho2D, 0.0, 640.0, 480.0, 0.0},
          {Op::Translate, 0.5, 0.25, -2.0},
          {Op::Perspective, 30.0, 1.0, 5.0, 5.0},
          {Op::Perspective, 30.0, 0.0, 1.0, 5.0},
          {Op::Perspective, 0.0, 1.0, 1.0, 5.0}}},
    };
    for (const Sequence& sequence : sequences) ExpectSameAsMesa(sequence);
}

TEST_F(MatrixStackTest, DepthLimitsAreMesas) {
    GLint projectionDepth = 0, modelViewDepth = 0;
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &modelViewDepth);
    EXPECT_EQ(projectionDepth, MatrixStack::MaxDepth);
    EXPECT_EQ(modelViewDepth, MatrixStack::MaxDepth);

    MatrixStack stack;
    EXPECT_FALSE(stack.Pop());
    stack.Translate(1.0f, 2.0f, 3.0f);
    for (int depth = 2; depth <= MatrixStack::MaxDepth; ++depth) ASSERT_TRUE(stack.Push());
    EXPECT_FALSE(stack.Push());
    EXPECT_EQ(stack.Depth(), MatrixStack::MaxDepth);
    EXPECT_EQ(stack.Top()[12], 1.0f);  // each level a copy of the one below
}

}  // namespace
