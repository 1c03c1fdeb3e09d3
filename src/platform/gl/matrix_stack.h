#pragma once
// The fixed-function matrix stacks for a context that has none (WebGL2),
// computed on the processor so that every value read back matches what
// Mesa's stack gives on the native programs, bit for bit: float matrices in
// OpenGL's column-major order, the same products in the same order, a
// glMultMatrixd's doubles (GLU's perspective) rounded once.

#include <array>
#include <vector>

using Matrix16 = std::array<float, 16>;

class MatrixStack {
public:
    // Mesa's depth for both the model-view and the projection stack.
    static constexpr int MaxDepth = 32;

    MatrixStack();

    const Matrix16& Top() const { return entries.back().m; }
    int Depth() const { return static_cast<int>(entries.size()); }

    // False, changing nothing, where OpenGL raises a stack overflow or
    // underflow.
    bool Push();
    bool Pop();

    void LoadIdentity();
    // glMultMatrixf: the top times m. An exact identity is skipped.
    void Multiply(const Matrix16& m);
    // glMultMatrixd: each element rounded to float first.
    void Multiply(const std::array<double, 16>& m);
    // glTranslatef.
    void Translate(float x, float y, float z);
    // glOrtho with its arguments rounded to float, as Mesa takes them; false,
    // changing nothing, for an empty range.
    bool Ortho(double left, double right, double bottom, double top, double nearVal, double farVal);

private:
    struct Entry {
        Matrix16 m;
        // Mesa multiplies a matrix known to keep (0, 0, 0, 1) as its last row
        // with the three-row product, whose zero terms differ in sign from
        // the full product's: the identity, translations and orthographic
        // projections keep it, a general product does not.
        bool affine;
    };
    std::vector<Entry> entries;
};
