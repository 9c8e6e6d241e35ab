#include "tank_atlas.h"

#include "face_painter.h"
#include "mesh_layouts.h"
#include "noise.h"
#include "paint.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

Livery firstTankLivery() {
    return {rgb(92, 104, 56), rgb(56, 64, 36), rgb(236, 236, 226), "1", 104};
}

Livery secondTankLivery() {
    return {rgb(198, 174, 118), rgb(136, 100, 62), rgb(120, 24, 20), "2", 212};
}

namespace {

const int SIZE = 256;
const Rgba MUD = rgb(96, 80, 58);
const Rgba STEEL = rgb(74, 72, 68);
const Rgba RUBBER = rgb(34, 33, 32);

// The painted armour: camouflage that runs on across the tank's faces, and grime.
Rgba armour(const Livery& livery, const FacePoint& p) {
    float blotch = fractal3(p.x * 0.8f, p.y * 0.8f, p.z * 0.8f, 3, livery.seed);
    Rgba c = mix(livery.base, livery.camouflage, smoothstep(0.54f, 0.57f, blotch));
    float grime = fractal3(p.x * 3.1f, p.y * 3.1f, p.z * 3.1f, 3, livery.seed + 11);
    return scaled(c, 0.84f + 0.24f * grime);
}

float edgeDistance(const FacePoint& p) {
    return std::min({p.s, p.width - p.s, p.t, p.height - p.t});
}

// Weld seams along a rectangular face's edges, with the paint worn just inside them.
Rgba seams(Rgba c, const FacePoint& p) {
    float e = edgeDistance(p);
    if (e < 0.04f) {
        return scaled(c, 0.62f);
    }
    if (e < 0.08f) {
        return scaled(c, 1.12f);
    }
    return c;
}

// A row of rivet heads along each edge of a rectangular face.
Rgba rivets(Rgba c, const FacePoint& p, float inset, float spacing) {
    auto along = [&](float v, float length) {
        float count = std::max(1.0f, std::round((length - 2 * inset) / spacing));
        float step = (length - 2 * inset) / count;
        float k = std::round((v - inset) / step);
        return inset + std::clamp(k, 0.0f, count) * step;
    };
    float best = 1e9f, dy = 0;
    for (float s : {inset, p.width - inset}) {
        float t = along(p.t, p.height);
        float d = std::hypot(p.s - s, p.t - t);
        if (d < best) {
            best = d, dy = p.t - t;
        }
    }
    for (float t : {inset, p.height - inset}) {
        float s = along(p.s, p.width);
        float d = std::hypot(p.s - s, p.t - t);
        if (d < best) {
            best = d, dy = p.t - t;
        }
    }
    const float radius = 0.045f;
    if (best > radius * 1.6f) {
        return c;
    }
    if (best > radius) {
        return scaled(c, 0.7f); // the shadow ring
    }
    return scaled(c, dy > 0 ? 1.3f : 0.95f);
}

// Stencilled text of the given height centred on (s, t), worn a little.
Rgba stencil(Rgba c, const FacePoint& p, const Livery& livery, const char* text, float s, float t,
             float height) {
    float scale = height / 6;
    float gx = (p.s - s) / scale + textWidth(text) / 2, gy = (p.t - t) / scale + 3;
    float d = textDistance(text, gx, gy) * scale;
    float halfStroke = height * 0.09f;
    if (d > halfStroke) {
        return c;
    }
    float wear = noise3(p.x * 9, p.y * 9, p.z * 9, livery.seed + 5);
    return wear > 0.9f ? c : mix(livery.marking, c, 0.08f);
}

// Dried mud that thickens towards the given amount.
Rgba mud(Rgba c, const FacePoint& p, float amount, uint32_t seed) {
    float n = fractal3(p.x * 2.3f, p.y * 2.3f, p.z * 2.3f, 4, seed + 31);
    float cover = smoothstep(0.6f, 0.75f, 0.8f * n + 0.35f * amount);
    return mix(c, scaled(MUD, 0.8f + 0.4f * n), cover);
}

Rgba ring(Rgba c, float distance, float width, float shade) {
    return std::fabs(distance) < width ? scaled(c, shade) : c;
}

// A round hatch: a rim, a plate with a hinge and a handle.
Rgba hatch(Rgba c, const FacePoint& p, float s, float t, float radius) {
    float d = std::hypot(p.s - s, p.t - t) - radius;
    if (d > 0.05f) {
        return c;
    }
    if (d > -0.02f) {
        return scaled(c, 0.55f);
    }
    if (d > -0.08f) {
        return scaled(c, 1.15f);
    }
    if (boxDistance(p.s, p.t, s, t - radius * 0.55f, radius * 0.45f, 0.04f) < 0) {
        return scaled(c, 0.7f); // hinge
    }
    if (segmentDistance(p.s, p.t, s - radius * 0.3f, t + radius * 0.3f, s + radius * 0.3f,
                        t + radius * 0.3f) < 0.025f) {
        return scaled(c, 1.3f); // handle
    }
    return scaled(c, 0.92f);
}

FaceShader turretSide(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        c = rivets(c, p, 0.12f, 0.34f);
        return stencil(c, p, livery, livery.number, p.width / 2, p.height * 0.48f, 0.95f);
    };
}

FaceShader turretFront(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        float s = p.width / 2, t = p.height / 2;
        float d = boxDistance(p.s, p.t, s, t, 0.6f, 0.42f, 0.2f);
        if (d < 0) {
            c = scaled(c, d > -0.05f ? 0.6f : 0.85f); // the gun mantlet
            c = ring(c, std::hypot(p.s - s, p.t - t) - 0.26f, 0.03f, 0.6f);
            float bolt = std::min(std::hypot(p.s - (s - 0.45f), p.t - t),
                                  std::hypot(p.s - (s + 0.45f), p.t - t));
            c = bolt < 0.05f ? scaled(c, 1.3f) : c;
        }
        // The gunner's sight beside the mantlet.
        if (boxDistance(p.s, p.t, s + 0.78f, p.height * 0.78f, 0.1f, 0.07f) < 0) {
            c = rgb(40, 52, 60);
        }
        return c;
    };
}

FaceShader turretRear(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        // A stowage bin with its straps.
        float d = boxDistance(p.s, p.t, p.width / 2, p.height * 0.45f, 0.75f, 0.45f, 0.06f);
        if (d < 0) {
            c = scaled(c, d > -0.04f ? 0.6f : 1.05f);
            if (std::fabs(std::fabs(p.s - p.width / 2) - 0.35f) < 0.05f) {
                c = rgb(70, 62, 48);
            }
        }
        return c;
    };
}

FaceShader turretCorner(const Livery& livery) {
    return [livery](const FacePoint& p) { return armour(livery, p); };
}

FaceShader turretRoof(const Livery& livery) {
    return [livery](const FacePoint& p) {
        // s runs from the turret's right side to its left, t from the back to the front.
        Rgba c = seams(armour(livery, p), p);
        c = rivets(c, p, 0.1f, 0.4f);
        c = hatch(c, p, 0.58f, 1.3f, 0.36f);
        c = hatch(c, p, 1.45f, 1.38f, 0.24f);
        if (boxDistance(p.s, p.t, 1.0f, 1.82f, 0.22f, 0.06f) < 0) {
            c = rgb(36, 46, 54); // periscope glass
        }
        return stencil(c, p, livery, livery.number, p.width / 2, 0.55f, 0.8f);
    };
}

FaceShader fenderTop(const Livery& livery) {
    return [livery](const FacePoint& p) {
        // s runs from the inner edge outwards, t from the back to the front.
        Rgba c = armour(livery, p);
        // Tread plate: raised diamonds, lit from the front.
        float u = p.s * 7, v = p.t * 7;
        float du = u - std::floor(u) - 0.5f, dv = v - std::floor(v) - 0.5f;
        if (std::fabs(du) + std::fabs(dv) < 0.22f) {
            c = scaled(c, dv > 0 ? 1.15f : 0.85f);
        }
        // A tool box in the middle and the recognition stripe at the front.
        float box = boxDistance(p.s, p.t, p.width * 0.5f, 3.0f, 0.5f, 0.8f, 0.05f);
        if (box < 0) {
            c = scaled(armour(livery, p), box > -0.05f ? 0.55f : 0.95f);
            if (std::fabs(p.t - 3.0f) < 0.04f) {
                c = scaled(c, 0.6f);
            }
        }
        if (p.t > 5.25f && p.t < 5.55f) {
            c = mix(c, livery.marking, 0.9f);
        }
        c = seams(c, p);
        return mud(c, p, 0.35f, livery.seed);
    };
}

FaceShader fenderSlope(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        return mud(c, p, 1 - p.t / p.height, livery.seed);
    };
}

FaceShader fenderUnderside(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = scaled(armour(livery, p), 0.55f);
        return mud(c, p, 0.9f, livery.seed + 1);
    };
}

FaceShader hullNose(const Livery& livery, bool upper) {
    return [livery, upper](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        float t = p.height / 2;
        for (float s : {0.3f, p.width - 0.3f}) {
            if (upper) {
                float d = std::hypot(p.s - s, p.t - t) - 0.12f;
                if (d < 0) {
                    c = d > -0.03f ? rgb(40, 40, 38) : rgb(236, 230, 190); // headlight
                }
            } else if (boxDistance(p.s, p.t, s + (s < 1 ? 0.15f : -0.15f), t, 0.09f, 0.12f, 0.04f) <
                       0) {
                c = rgb(44, 42, 40); // towing hook
            }
        }
        return upper ? c : mud(c, p, 0.8f, livery.seed + 2);
    };
}

FaceShader hullDeck(const Livery& livery) {
    return [livery](const FacePoint& p) {
        // s runs from the hull's left side to its right, t from the back to the front.
        Rgba c = seams(armour(livery, p), p);
        if (p.t < 0.48f && p.t > 0.06f && p.s > 0.15f && p.s < p.width - 0.15f) {
            c = std::fmod(p.t, 0.07f) < 0.035f ? rgb(30, 30, 28) : scaled(c, 0.8f); // grille
        }
        c = hatch(c, p, p.width * 0.68f, 4.72f, 0.22f); // the driver's hatch
        if (boxDistance(p.s, p.t, p.width * 0.3f, 4.82f, 0.16f, 0.05f) < 0) {
            c = rgb(36, 46, 54); // the driver's periscope
        }
        return c;
    };
}

FaceShader hullRear(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = seams(armour(livery, p), p);
        for (float s : {0.55f, p.width - 0.55f}) {
            float d = std::hypot(p.s - s, p.t - p.height * 0.55f) - 0.16f;
            if (d < 0) {
                c = d > -0.04f ? rgb(60, 52, 46) : rgb(18, 16, 15); // exhaust
            }
        }
        for (float s : {0.13f, p.width - 0.13f}) {
            if (boxDistance(p.s, p.t, s, p.height * 0.75f, 0.06f, 0.05f) < 0) {
                c = rgb(170, 30, 24); // tail light
            }
        }
        return mud(c, p, 0.6f, livery.seed + 3);
    };
}

FaceShader hullBottom(const Livery& livery) {
    return [livery](const FacePoint& p) {
        Rgba c = scaled(armour(livery, p), 0.5f);
        return mud(c, p, 1.0f, livery.seed + 4);
    };
}

// Signed distance to the track's eight-sided outline in its own frame.
float trackOutline(float x, float y) {
    const float px[8] = {2.625f, 3.27f, 3.27f, 2.625f, -2.625f, -3.27f, -3.27f, -2.625f};
    const float py[8] = {-0.75f, -0.375f, 0.375f, 0.75f, 0.75f, 0.375f, -0.375f, -0.75f};
    float d = -1e9f;
    for (int i = 0; i < 8; ++i) {
        int j = (i + 1) % 8;
        float ex = px[j] - px[i], ey = py[j] - py[i], length = std::hypot(ex, ey);
        d = std::max(d, ((x - px[i]) * ey - (y - py[i]) * ex) / length);
    }
    return d;
}

// One wheel seen from the side: tyre, painted disc, hub and bolts; nullopt-like alpha 0 outside.
Rgba wheel(const Livery& livery, float x, float y, float cx, float cy, float radius, int teeth) {
    float dx = x - cx, dy = y - cy, r = std::hypot(dx, dy), angle = std::atan2(dy, dx);
    float outer = radius;
    if (teeth > 0) {
        outer += 0.06f * (std::cos(angle * teeth) > 0 ? 1.0f : -0.4f);
    }
    if (r > outer) {
        return {0, 0, 0, 0};
    }
    Rgba paint = scaled(livery.base, 0.8f + 0.15f * dy / radius);
    if (teeth > 0) {
        if (r > radius - 0.12f) {
            return scaled(STEEL, 1.1f);
        }
    } else if (r > radius * 0.82f) {
        return scaled(RUBBER, 1.0f + 0.4f * dy / radius);
    }
    if (std::fabs(r - radius * 0.55f) < 0.025f) {
        return scaled(paint, 0.7f);
    }
    if (r < radius * 0.3f) {
        float bolts = std::cos(angle * 6);
        return scaled(paint, r > radius * 0.12f && bolts > 0.8f ? 1.4f : 1.12f);
    }
    return paint;
}

FaceShader trackSide(const Livery& livery) {
    return [livery](const FacePoint& p) {
        float x = p.x, y = p.y;
        float edge = -trackOutline(x, y);
        if (edge < 0.13f) {
            // The track links seen edge on.
            float link = std::fabs(std::fmod(x + y + 20, 0.375f) - 0.1875f);
            return scaled(STEEL, link < 0.03f ? 0.55f : 0.9f + 0.3f * (edge / 0.13f));
        }
        Rgba c = rgb(24, 24, 22); // the hull's shadow behind the wheels
        struct Wheel {
            float x, y, radius;
            int teeth;
        };
        const Wheel wheels[] = {{2.72f, 0.02f, 0.5f, 10},  {-2.74f, 0.02f, 0.46f, 0},
                                {-1.65f, -0.2f, 0.44f, 0}, {-0.55f, -0.2f, 0.44f, 0},
                                {0.55f, -0.2f, 0.44f, 0},  {1.65f, -0.2f, 0.44f, 0},
                                {-1.1f, 0.46f, 0.13f, 0},  {1.1f, 0.46f, 0.13f, 0}};
        for (const Wheel& w : wheels) {
            Rgba part = wheel(livery, x, y, w.x, w.y, w.radius, w.teeth);
            c = over(part, c);
        }
        return mud(c, p, 0.5f - y * 0.4f, livery.seed + 6);
    };
}

std::vector<Face> tankFaces(const Livery& livery, const LayoutMesh& turret, const LayoutMesh& hull,
                            const LayoutMesh& track) {
    const float level[3] = {1, 0, 0}; // up on level faces: the tank's front
    auto onTurret = [&](std::vector<int> triangles, FaceShader shader, bool flat = false) {
        Face f{&turret, std::move(triangles), std::move(shader)};
        if (flat) {
            f.upX = level[0], f.upY = level[1], f.upZ = level[2];
        }
        f.offsetY = 1.8f;
        return f;
    };
    auto onHull = [&](std::vector<int> triangles, FaceShader shader, bool flat = false) {
        Face f{&hull, std::move(triangles), std::move(shader)};
        if (flat) {
            f.upX = level[0], f.upY = level[1], f.upZ = level[2];
        }
        f.offsetY = 1.8f;
        return f;
    };
    // The other fender (triangles 16 to 31) and the inner track plate (6 to 11) reuse the
    // same pixels, so only one of each pair is painted.
    return {
        onTurret({0, 1}, turretSide(livery)),
        onTurret({6, 7}, turretSide(livery)),
        onTurret({3, 4}, turretFront(livery)),
        onTurret({9, 10}, turretRear(livery)),
        onTurret({2}, turretCorner(livery)),
        onTurret({5}, turretCorner(livery)),
        onTurret({8}, turretCorner(livery)),
        onTurret({11}, turretCorner(livery)),
        onTurret({12, 13, 14, 15}, turretRoof(livery), true),
        onHull({0, 1}, fenderTop(livery), true),
        onHull({2, 3}, fenderSlope(livery)),
        onHull({4, 5}, fenderSlope(livery)),
        onHull({6, 7}, fenderUnderside(livery)),
        onHull({8, 9, 10, 11, 12, 13, 14, 15}, fenderUnderside(livery), true),
        onHull({32, 33}, hullNose(livery, false)),
        onHull({34, 35}, hullNose(livery, true)),
        onHull({36, 37}, hullDeck(livery), true),
        onHull({38, 39}, hullRear(livery)),
        onHull({40, 41}, hullBottom(livery), true),
        Face{&track, {0, 1, 2, 3, 4, 5}, trackSide(livery)},
    };
}

// The bore of the barrel and the barrel itself: a tube folded flat, top edge at both rims.
void paintBarrel(Image& image, const Livery& livery) {
    const float left = 0, right = 64, top = 196, bottom = 204;
    paintArea(image, 0, 194, 64, 206, [&](float x, float y) {
        float s = (x - left) / (right - left) * 6;     // from the breech to the muzzle
        float a = clamp01((y - top) / (bottom - top)); // 0 on top of the barrel, 1 underneath
        Rgba c = scaled(livery.base, 1.1f - 0.35f * a);
        float grain = noise3(s * 6, a * 3, 0, livery.seed + 7);
        c = scaled(c, 0.94f + 0.1f * grain);
        if (std::fabs(s - 2.6f) < 0.05f || std::fabs(s - 3.4f) < 0.05f) {
            c = scaled(c, 0.6f); // the fume extractor's ends
        } else if (s > 2.6f && s < 3.4f) {
            c = scaled(c, 1.08f);
        }
        if (s > 5.35f) {
            c = scaled(STEEL, 1.1f - 0.3f * a); // muzzle brake
            if (s > 5.5f && s < 5.85f && std::fabs(a - 0.5f) < 0.2f) {
                c = rgb(16, 16, 15);
            }
        }
        return c;
    });
    paintArea(image, 64, 194, 82, 206, [&](float x, float) {
        float depth = clamp01((x - 64) / 16);
        return mix(rgb(58, 56, 52), rgb(6, 6, 6), smoothstep(0, 0.45f, depth));
    });
}

// The tread band: links of TREAD_LINK_PIXELS, every pixel a function of its place in its link,
// so the band looks the same wherever its scroll offset stands.
void paintTread(Image& image, const Livery& livery) {
    for (int y = TREAD_TOP - 2; y < TREAD_BOTTOM; ++y) {
        int v = std::clamp(y - TREAD_TOP, 0, TREAD_BOTTOM - TREAD_TOP - 1);
        for (int x = TREAD_LEFT; x < TREAD_RIGHT; ++x) {
            int k = (x - TREAD_LEFT) % TREAD_LINK_PIXELS;
            float grain = latticeValue(k, v, 0, livery.seed + 8);
            Rgba c = scaled(STEEL, 0.85f + 0.2f * grain);
            if (k == 0) {
                c = rgb(22, 21, 20); // the gap between links
            } else if (k == 3 || k == 4) {
                c = scaled(STEEL, k == 3 ? 1.45f : 1.2f); // the grouser bar, worn bright
            } else if ((k == 1 || k == 7) && (v == 4 || v == 27)) {
                c = rgb(120, 116, 108); // pin ends
            }
            if (v >= 14 && v <= 17 && (k == 5 || k == 6)) {
                c = rgb(140, 136, 128); // guide horn
            }
            if (v < 2 || v > 29) {
                c = scaled(c, 0.7f);
            }
            if (grain > 0.86f && k != 3 && k != 4) {
                c = mix(c, MUD, 0.7f);
            }
            image.at(x, y) = c;
        }
    }
}

} // namespace

Image paintTankAtlas(const Livery& livery) {
    Image atlas(SIZE, SIZE);
    paintArea(
        atlas, 0, 0, SIZE, SIZE,
        [&](float x, float y) {
            return armour(livery, {0, 0, 1, 1, x / 32, y / 32, 0});
        },
        1);
    LayoutMesh turret = turretLayout(), hull = hullLayout(), track = trackLayout();
    paintFaces(atlas, tankFaces(livery, turret, hull, track));
    paintBarrel(atlas, livery);
    paintTread(atlas, livery);
    return atlas;
}
