// The game's meshes as far as their textures are concerned: where each vertex sits in its part
// and which texture coordinates it carries, and the triangles, as the game builds them.
#pragma once

#include <array>
#include <vector>

struct LayoutVertex {
    float x, y, z;
    float tu, tv;
};

struct LayoutMesh {
    std::vector<LayoutVertex> vertices;
    std::vector<std::array<int, 3>> triangles;
};

LayoutMesh turretLayout();
LayoutMesh barrelLayout();
LayoutMesh hullLayout();
// The tread band with its scroll offset at 0.
LayoutMesh trackLayout();

// The crate: five faces of a cube, each in its quarter of the texture.
LayoutMesh crateLayout();
// A gauge bar at its full value.
LayoutMesh gaugeLayout();

// The tread band's links repeat this often across the texture's width: the band scrolls by up
// to one link and then jumps back.
const float TREAD_LINK = 1.0f / 32;
