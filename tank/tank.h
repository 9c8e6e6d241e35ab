// A player's tank: five embedded parts, driving, turret, damage and the wreck.
#pragma once

#include "tank/tank_parts.h"

class GaugeBar;

constexpr int32_t TANK_DRIVING = 0;
constexpr int32_t TANK_STOPPED = 1;
constexpr int32_t TANK_TURNING = 2;
// Final within the tank's own methods: driving, turning, stopping and turret calls return early.
constexpr int32_t TANK_WRECKED = 3;

class Tank : public SceneObject {
  public:
    Tank();
    void update(float time) override;
    void render(IDirect3DDevice7* device) override;
    void onCollision(SceneObject* other, float dx, float dy, float dz) override;
    int32_t partCount() override;
    SceneObject* part(int32_t index) override;
    ~Tank() override;
    virtual void setSpeed(float v);

    void turn(int32_t dir);
    void endTurn();
    void stop();
    void rotateTurret(float degrees);
    // Expects a positive step and stops at zero: yaw 3 with step 5 ends at 0, not -2.
    void centreTurret(float step);
    void followBarrelTip();

    int32_t turnRate = 0;
    // In degrees and not wrapped at a full turn.
    float turretYaw = 0;
    TurretPart turret;
    BarrelPart barrel;
    HullPart hull;
    TrackPart leftTrack;
    TrackPart rightTrack;
    float speed = 0;
    // Must be set before a shell can hit, since onCollision reads it unchecked.
    GaugeBar* healthBar = nullptr;
};
