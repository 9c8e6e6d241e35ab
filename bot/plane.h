// Vectors and angles on the arena floor (world x and z). Angles are radians measured from +x
// towards +z: a tank's heading grows as it turns left, as does its turret.
#pragma once

#include <cmath>

struct Vec2 {
    float x = 0;
    float z = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.z + b.z};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.z - b.z};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.z * s};
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.z * b.z;
}
// Positive when b lies to the left of a (at a larger angle).
inline float cross(Vec2 a, Vec2 b) {
    return a.x * b.z - a.z * b.x;
}
inline float length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
inline Vec2 unit(Vec2 a) {
    float n = length(a);
    return n > 1e-6f ? a * (1 / n) : Vec2{};
}
// The left-hand perpendicular.
inline Vec2 leftOf(Vec2 a) {
    return {-a.z, a.x};
}
inline Vec2 direction(float angle) {
    return {std::cos(angle), std::sin(angle)};
}
inline float angleOf(Vec2 a) {
    return std::atan2(a.z, a.x);
}

constexpr float PI = 3.14159265f;

// The same angle in (-pi, pi].
inline float wrapAngle(float a) {
    a = std::fmod(a, 2 * PI);
    if (a > PI)
        a -= 2 * PI;
    else if (a <= -PI)
        a += 2 * PI;
    return a;
}
