/*
 * Checks the matrix inverse, vector normalising and vector transforms against values worked out
 * beforehand or against the identity that a product must give. Vectors are rows multiplied from
 * the left, so a translation sits in the fourth row of a matrix. Two helpers do the comparing, and
 * the parameterised cases pass their inputs and expected results through one of them. Functions
 * are also run with one object as both input and output, since a result must not depend on an
 * input already overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx.h"
#include "scene/scene_object.h"

namespace {

// Walks the sixteen floats as one row-by-row run starting at _11, which relies on the members
// lying next to each other. A tolerance of 0 demands equal values.
void expectNear(const D3DMATRIX& actual, const D3DMATRIX& expected, float tolerance) {
    const float* a = &actual._11;
    const float* e = &expected._11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], e[i], tolerance) << "element " << i;
}

// EXPECT_FLOAT_EQ allows 4 units in the last place, about 5e-7 just above 1, so it still tells
// 1.000004 from 1 and shows whether a division took place.
void expectVector(const D3DVECTOR& actual, D3DVECTOR expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(MatrixInverse, ProductWithTheInverseIsIdentity) {
    const D3DMATRIX cases[] = {
        // A turn, a translation and a scale.
        matrixFromValues(0, 0, 2, 0, 0, 3, 0, 0, -4, 0, 0, 0, 5, -6, 7, 1),
        // A perspective-like matrix with a non-trivial fourth column.
        matrixFromValues(1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.01f, 1, 0, 0, -0.5f, 0),
        // Nothing zero.
        matrixFromValues(2, 1, 1, 3, 1, 3, 2, 1, 1, 1, 4, 2, 3, 2, 1, 5),
    };
    for (const D3DMATRIX& m : cases) {
        D3DMATRIX inverse = identityMatrix();
        ASSERT_EQ(D3DXMatrixInverse(&inverse, nullptr, &m), &inverse);
        D3DMATRIX product;
        multiplyMatrices(&product, &m, &inverse);
        expectNear(product, identityMatrix(), 1e-5f);

        D3DMATRIX aliased = m; // out may be the input
        D3DXMatrixInverse(&aliased, nullptr, &aliased);
        expectNear(aliased, inverse, 1e-6f);
    }
}

TEST(MatrixInverse, ReportsTheDeterminantWhenAsked) {
    // The fourth column is 0, 0, 0, 1, so the 9s in the last row add nothing and the determinant
    // is 2 * 3 * 4 = 24.
    D3DMATRIX m = matrixFromValues(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 9, 9, 9, 1);
    D3DMATRIX inverse;
    float determinant = 0;
    D3DXMatrixInverse(&inverse, &determinant, &m);
    EXPECT_FLOAT_EQ(determinant, 24);
}

TEST(MatrixInverse, SingularInputLeavesTheOutputUntouched) {
    // The first column is zero: a scale of 0 along x.
    D3DMATRIX singular = matrixFromValues(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1);
    // These starting values make a write visible: a partly stored inverse would disturb the 7s,
    // and the determinant has to change from 1 to 0 even though the call returns null.
    D3DMATRIX out = matrixFromValues(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    const D3DMATRIX before = out;
    float determinant = 1;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &singular), nullptr);
    expectNear(out, before, 0);
    EXPECT_EQ(determinant, 0);
}

struct NormaliseCase {
    D3DVECTOR in;
    D3DVECTOR expected;
};

class Normalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, GivesTheExpectedVector) {
    const NormaliseCase& c = GetParam();
    // The 9s make sure that the zero vector expected for tiny inputs is really stored, not left
    // over from initialisation.
    D3DVECTOR out = {9, 9, 9};
    EXPECT_EQ(D3DXVec3Normalize(&out, &c.in), &out);
    expectVector(out, c.expected);

    D3DVECTOR aliased = c.in;
    D3DXVec3Normalize(&aliased, &aliased);
    expectVector(aliased, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, Normalise,
    testing::Values(NormaliseCase{{3, 4, 0}, {0.6f, 0.8f, 0}},
                    NormaliseCase{{0, 0, -2}, {0, 0, -1}},
                    // Squared length 1e-12: at most 1e-10, so the zero vector.
                    NormaliseCase{{1e-6f, 0, 0}, {0, 0, 0}},
                    // Squared length 4e-10: just above the threshold, so normalised.
                    NormaliseCase{{2e-5f, 0, 0}, {1, 0, 0}},
                    // Squared length 1.000008: within 0.00001 of 1, returned as it is.
                    NormaliseCase{{1.000004f, 0, 0}, {1.000004f, 0, 0}},
                    // Squared length 1.00002: outside the band, normalised.
                    NormaliseCase{{1.00001f, 0, 0}, {1, 0, 0}}));

// One input vector serves as both a point and a normal. In the turn case (1, 2, 3) gives x = 3 *
// -1 + 10 = 7, y = 2 + 20 = 22 and z = 1 + 30 = 31 as a point, and (-3, 2, 1) as a normal, which
// leaves out the fourth row.
struct TransformCase {
    const char* what;
    D3DMATRIX m;
    D3DVECTOR point;
    D3DVECTOR expectedPoint;
    D3DVECTOR expectedNormal;
};

class Transform : public testing::TestWithParam<TransformCase> {};

TEST_P(Transform, PointsAndNormals) {
    const TransformCase& c = GetParam();
    SCOPED_TRACE(c.what);
    D3DVECTOR point;
    D3DXVec3TransformCoord(&point, &c.point, &c.m);
    expectVector(point, c.expectedPoint);
    D3DVECTOR normal;
    D3DXVec3TransformNormal(&normal, &c.point, &c.m);
    expectVector(normal, c.expectedNormal);

    D3DVECTOR aliased = c.point;
    D3DXVec3TransformCoord(&aliased, &aliased, &c.m);
    expectVector(aliased, c.expectedPoint);
    aliased = c.point;
    D3DXVec3TransformNormal(&aliased, &aliased, &c.m);
    expectVector(aliased, c.expectedNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Transform,
    testing::Values(
        // A turn of +X to +Z with a translation: the normal ignores the translation.
        TransformCase{"turn and translate",
                      matrixFromValues(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 10, 20, 30, 1),
                      {1, 2, 3},
                      {7, 22, 31},
                      {-3, 2, 1}},
        // w = 2: the point is divided by it.
        TransformCase{"w of 2",
                      matrixFromValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2),
                      {4, 6, 8},
                      {2, 3, 4},
                      {4, 6, 8}},
        // w within 0.00001 of 1: no division.
        TransformCase{"w near 1",
                      matrixFromValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.000008f),
                      {4, 6, 8},
                      {4, 6, 8},
                      {4, 6, 8}}));

} // namespace
