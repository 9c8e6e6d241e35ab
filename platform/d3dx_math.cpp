// The kit's matrix and vector operations, in the row-vector convention.
#include <array>
#include <bit>
#include <cmath>

#include "platform/d3dx.h"

using Elements = std::array<float, 16>; // row order: e[row * 4 + column]

// Inverts by the adjugate: each element is a cofactor times 1 / det. For a scaling by 2 (diagonal
// 2, 2, 2, 1), s0 = 4 and c5 = 2, so det = 8 and r[0] = 2 * 2 / 8 = 0.5.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Working on a copy lets out and m be the same matrix.
    const Elements a = std::bit_cast<Elements>(*m);
    // Cofactors through the 2x2 minors of the top two and bottom two rows.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3];
    float s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3];
    float s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10];
    float c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10];
    float c0 = a[8] * a[13] - a[12] * a[9];
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The determinant is optional and is written before the singular test, so a caller gets it
    // even when there is no inverse.
    if (determinant)
        *determinant = det;
    // With no usable determinant the result is null and out keeps its old contents; the finite
    // test also catches NaN, which compares unequal to zero.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;

    float k = 1.0f / det;
    Elements r;
    r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * k;
    r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k;
    r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * k;
    r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k;
    r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k;
    r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * k;
    r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k;
    r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * k;
    r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * k;
    r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k;
    r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * k;
    r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k;
    r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k;
    r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * k;
    r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k;
    r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * k;
    *out = std::bit_cast<D3DXMATRIX>(r);
    return out;
}

// Scales to length 1: (3, 0, 4) has a squared length of 25, so k = 0.2 and the result is (0.6, 0,
// 0.8).
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    D3DXVECTOR3 in = *v;
    float lengthSquared = in.x * in.x + in.y * in.y + in.z * in.z;
    // Lengths up to about 0.00001 give the zero vector instead of a division by almost nothing.
    // Vectors already within rounding of unit length pass through unchanged.
    if (lengthSquared <= 1e-10f) {
        *out = {0, 0, 0};
    } else if (std::fabs(lengthSquared - 1.0f) <= 0.00001f) {
        *out = in;
    } else {
        float k = 1.0f / std::sqrt(lengthSquared);
        *out = {in.x * k, in.y * k, in.z * k};
    }
    return out;
}

// Transforms a position: the vector counts as having a fourth component of 1, so the translation
// in row 4 applies.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m) {
    D3DXVECTOR3 in = *v;
    float x = in.x * m->_11 + in.y * m->_21 + in.z * m->_31 + m->_41;
    float y = in.x * m->_12 + in.y * m->_22 + in.z * m->_32 + m->_42;
    float z = in.x * m->_13 + in.y * m->_23 + in.z * m->_33 + m->_43;
    float w = in.x * m->_14 + in.y * m->_24 + in.z * m->_34 + m->_44;
    // Projections leave w away from 1, and dividing by it brings the point back to three
    // dimensions: x = 6 with w = 2 becomes 3. Affine matrices give w = 1 and skip the division.
    if (std::fabs(w - 1.0f) > 0.00001f) {
        x /= w;
        y /= w;
        z /= w;
    }
    *out = {x, y, z};
    return out;
}

// Transforms a direction: row 4 is left out, so translation has no effect, and the result is not
// normalised, so a matrix that scales by 2 doubles its length.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                            const D3DXMATRIX* m) {
    D3DXVECTOR3 in = *v;
    *out = {in.x * m->_11 + in.y * m->_21 + in.z * m->_31,
            in.x * m->_12 + in.y * m->_22 + in.z * m->_32,
            in.x * m->_13 + in.y * m->_23 + in.z * m->_33};
    return out;
}
