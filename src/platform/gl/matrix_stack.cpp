/*
 * Keeps the stack as a vector whose back is the top, each entry a float matrix with an affine
 * flag, and every operation edits only that top in place. The flag picks the three-row or the full
 * product in Ortho; LoadIdentity sets it and only a non-identity Multiply clears it.
 */
#include "platform/gl/matrix_stack.h"

namespace {

constexpr Matrix16 Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Element (row, column) of a column-major matrix.
constexpr int At(int row, int column) {
    return column * 4 + row;
}

// product = a x b, four rows, each sum taken left to right; product may be a.
void Multiply4(float* product, const float* a, const float* b) {
    // Row i of a is copied into locals before row i of product is written, and later rows read
    // only their own row of a, so product may alias a.
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[At(i, 0)], ai1 = a[At(i, 1)], ai2 = a[At(i, 2)], ai3 = a[At(i, 3)];
        for (int j = 0; j < 4; ++j) {
            product[At(i, j)] =
                ai0 * b[At(0, j)] + ai1 * b[At(1, j)] + ai2 * b[At(2, j)] + ai3 * b[At(3, j)];
        }
    }
}

// The same for two matrices whose last row is (0, 0, 0, 1): the terms that
// row contributes are left out, not added as zeros.
void Multiply3(float* product, const float* a, const float* b) {
    for (int i = 0; i < 3; ++i) {
        const float ai0 = a[At(i, 0)], ai1 = a[At(i, 1)], ai2 = a[At(i, 2)], ai3 = a[At(i, 3)];
        for (int j = 0; j < 3; ++j) {
            product[At(i, j)] = ai0 * b[At(0, j)] + ai1 * b[At(1, j)] + ai2 * b[At(2, j)];
        }
        // The last row of b is (0, 0, 0, 1), so the fourth term of column 3 is ai3 times 1.
        product[At(i, 3)] = ai0 * b[At(0, 3)] + ai1 * b[At(1, 3)] + ai2 * b[At(2, 3)] + ai3;
    }
    product[At(3, 0)] = 0.0f;
    product[At(3, 1)] = 0.0f;
    product[At(3, 2)] = 0.0f;
    product[At(3, 3)] = 1.0f;
}

}  // namespace

// The stack starts with one identity entry, so Depth is 1 and Pop never goes below it.
MatrixStack::MatrixStack() : entries{{Identity, true}} {}

bool MatrixStack::Push() {
    if (Depth() >= MaxDepth) return false;
    entries.push_back(entries.back());
    return true;
}

bool MatrixStack::Pop() {
    if (Depth() <= 1) return false;
    entries.pop_back();
    return true;
}

void MatrixStack::LoadIdentity() {
    entries.back() = {Identity, true};
}

void MatrixStack::Multiply(const Matrix16& m) {
    // The skip also keeps the affine flag, so Ortho still takes the three-row product.
    if (m == Identity) return;
    Entry& top = entries.back();
    Multiply4(top.m.data(), top.m.data(), m.data());
    top.affine = false;
}

void MatrixStack::Multiply(const std::array<double, 16>& m) {
    Matrix16 rounded;
    // Each element is rounded once, so a matrix that rounds to the identity is skipped too.
    for (int i = 0; i < 16; ++i) rounded[i] = static_cast<float>(m[i]);
    Multiply(rounded);
}

void MatrixStack::Translate(float x, float y, float z) {
    float* m = entries.back().m.data();
    // Only column 3 changes; for an affine top m[3], m[7], m[11] are 0 and m[15] is 1, so m[15]
    // stays 1 and the flag holds.
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

bool MatrixStack::Ortho(double left, double right, double bottom, double top, double nearVal,
                        double farVal) {
    const auto l = static_cast<float>(left), r = static_cast<float>(right);
    const auto b = static_cast<float>(bottom), t = static_cast<float>(top);
    const auto n = static_cast<float>(nearVal), f = static_cast<float>(farVal);
    // Compared after rounding: doubles that differ but round to one float count as an empty range.
    if (l == r || b == t || n == f) return false;

    Matrix16 o{};
    o[At(0, 0)] = 2.0f / (r - l);
    o[At(0, 3)] = -(r + l) / (r - l);
    o[At(1, 1)] = 2.0f / (t - b);
    o[At(1, 3)] = -(t + b) / (t - b);
    o[At(2, 2)] = -2.0f / (f - n);
    o[At(2, 3)] = -(f + n) / (f - n);
    o[At(3, 3)] = 1.0f;

    Entry& entry = entries.back();
    if (entry.affine) {
        Multiply3(entry.m.data(), entry.m.data(), o.data());
    } else {
        Multiply4(entry.m.data(), entry.m.data(), o.data());
    }
    return true;
}
