// The tank on a Playfield: driving, turning, blocked moves, the turret, hits and the wreck.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/shell.h"
#include "tank/tank.h"
#include "tests/support/recording_device.h"
#include "tests/support/recording_sound.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

// One simulated step of 25 ms. The expected positions follow from it: at speed 10 a tank covers
// 0.25 units a step, so 49.6 becomes 49.85.
constexpr float STEP = 0.025f;

// Flattens the matrix row by row into a container, so that Pointwise can compare it element by
// element and say which one differs. FloatNear(0) then asks for equal values, and a small
// tolerance allows for rounding.
std::vector<float> rowsOf(const D3DMATRIX& m) {
    return {m._11, m._12, m._13, m._14, m._21, m._22, m._23, m._24,
            m._31, m._32, m._33, m._34, m._41, m._42, m._43, m._44};
}

// A tank on the match's Playfield with its health gauge, placed as the match setup does.
struct PlacedTank {
    // The tank points at the gauge beside it and the playfield's solids point at the tank, so a
    // PlacedTank must keep its address once it is built.
    Tank tank;
    GaugeBar health;

    // The pose comes first because the matrices are rebuilt after it. The tank joins the solids
    // last, when its pose and matrices are complete.
    PlacedTank(Playfield& playfield, float x, float z, float heading, float healthValue) {
        tank.playfield = &playfield;
        tank.healthBar = &health;
        health.setMaximum(100);
        health.setValue(healthValue);
        tank.setPose(x, 0, z, 0, 0, heading);
        tank.rebuildLocal();
        tank.rebuildWorld();
        tank.update(0);
        playfield.solids.add(&tank, 1);
    }
};

class TankTest : public testing::Test {
  protected:
    // The three slots get distinct fake surfaces, so a test can tell by address which texture a
    // tank ended up with. The placed tanks belong to the fixture's vector, so the playfield must
    // not delete them as well. The sound record and StepTime outlive a single test: the record is
    // emptied here, and StepTime goes back to 0 in the destructor.
    TankTest() {
        world.textures[10] = surface(10);
        world.textures[13] = surface(13);
        world.textures[14] = surface(14);
        playfield.gameWorld = &world;
        fillWithRecordingSounds(world);
        playfield.disownSolids();
        playedSounds().clear();
        StepTime = STEP;
    }
    ~TankTest() override { StepTime = 0; }

    // Only the address matters: it stands for the texture in comparisons. The slot must be below
    // WORLD_TEXTURE_SLOTS.
    IDirectDrawSurface7* surface(int slot) { return &surfaces[slot]; }

    // The reference stays good when more tanks are placed, because a growing vector moves the
    // unique_ptrs and not the tanks. A placed tank also stays among the solids for the rest of the
    // test, so later tanks in a loop may have to stand clear of it.
    PlacedTank& place(float x, float z, float heading = 0, float healthValue = 100) {
        tanks.push_back(std::make_unique<PlacedTank>(playfield, x, z, heading, healthValue));
        return *tanks.back();
    }

    // Walks the linked list node by node, so an empty list, whose head is null, counts as 0.
    int particleCount() {
        int n = 0;
        for (ObjectListNode* node = playfield.particles.head; node; node = node->next) {
            ++n;
        }
        return n;
    }

    // Delivers the hit by a direct call: no shell has to fly, and the result does not depend on
    // where the tanks stand. One shell serves for every hit.
    void hitWithShell(Tank& tank) { tank.onCollision(&shell, 0, 0, 0); }

    FakeTexture surfaces[WORLD_TEXTURE_SLOTS];
    GameWorld world;
    Playfield playfield;
    Shell shell;
    // Declared last and so destroyed first: at the end of a test the tanks go before the
    // playfield, the world and the surfaces they point to.
    std::vector<std::unique_ptr<PlacedTank>> tanks;
};

TEST_F(TankTest, NewTankStandsWithFiveParts) {
    Tank& tank = place(0, 0).tank;
    D3DMATRIX before = tank.world;
    // At speed 0 an update must not disturb the pose at all, hence the zero tolerance in the
    // comparison below.
    tank.update(0);
    EXPECT_EQ(tank.tankState, TANK_STOPPED);
    EXPECT_EQ(tank.speed, 0);
    EXPECT_THAT(rowsOf(tank.world), Pointwise(FloatNear(0), rowsOf(before)));
    EXPECT_EQ(tank.partCount(), 5);
    EXPECT_EQ(tank.part(0), &tank.turret);
    EXPECT_EQ(tank.part(1), &tank.barrel);
    EXPECT_EQ(tank.part(2), &tank.leftTrack);
    EXPECT_EQ(tank.part(3), &tank.rightTrack);
    EXPECT_EQ(tank.part(4), &tank.hull);
    // An index past either end yields null instead of a part.
    EXPECT_EQ(tank.part(5), nullptr);
    EXPECT_EQ(tank.part(-1), nullptr);
    // The parts hang where the tank carries them: the barrel on the turret, 2.55 up.
    EXPECT_FLOAT_EQ(tank.barrel.world._42, 2.55f);
    // At heading 0 the tank faces +x, with its left track 2 units off on +z and the right one the
    // same distance off on -z.
    EXPECT_FLOAT_EQ(tank.leftTrack.world._43, 2);
    EXPECT_FLOAT_EQ(tank.rightTrack.world._43, -2);
}

// Heading 90 turns the tank's +x toward world +z, so the step must follow the tank's own axis.
TEST_F(TankTest, DrivesAlongItsOwnAxis) {
    Tank& tank = place(10, 5, 90).tank;
    tank.setSpeed(10);
    // Speed 10 for 0.025 s gives 0.25 units, all of it on z: 5 becomes 5.25 while x stays 10. The
    // small tolerance covers the rounding of the sine and cosine of 90 degrees.
    tank.update(0);
    EXPECT_EQ(tank.tankState, TANK_DRIVING);
    EXPECT_NEAR(tank.world._41, 10, 1e-5);
    EXPECT_NEAR(tank.world._43, 5.25, 1e-5);
    // Driving straight runs both tracks at the tank's own speed.
    EXPECT_FLOAT_EQ(tank.leftTrack.rate, 10);
    EXPECT_FLOAT_EQ(tank.rightTrack.rate, 10);
    // The parts follow the hull in the same step.
    EXPECT_NEAR(tank.barrel.world._43, 5.25, 1e-5);
}

TEST_F(TankTest, TurnsOnTheSpotTowardMinusZ) {
    Tank& tank = place(0, 0).tank;
    tank.turn(1);
    EXPECT_EQ(tank.tankState, TANK_TURNING);
    // The tracks run at equal and opposite rates, which fits a turn on the spot: the position
    // checked below stays at the origin.
    EXPECT_FLOAT_EQ(tank.leftTrack.rate, 6);
    EXPECT_FLOAT_EQ(tank.rightTrack.rate, -6);
    tank.update(0);
    // Turn rates are in radians per second, unlike the headings in degrees: rate 1 for 0.025 s
    // turns the tank by 0.025 rad. The negative _13 shows the front swinging toward -z.
    EXPECT_NEAR(tank.world._11, std::cos(0.025), 1e-6);
    EXPECT_NEAR(tank.world._13, -std::sin(0.025), 1e-6);
    EXPECT_NEAR(tank.world._41, 0, 1e-6);
    EXPECT_NEAR(tank.world._43, 0, 1e-6);
}

TEST_F(TankTest, EndTurnDrivesOnOnlyWithSpeed) {
    struct Case {
        float speed;
        int32_t state;
    };
    // Any speed other than 0, even 0.001, counts as driving on. Both tanks are placed on the same
    // spot, which does not matter here since only state and rates are read.
    for (Case c : {Case{0, TANK_STOPPED}, Case{0.001f, TANK_DRIVING}}) {
        Tank& tank = place(0, 0).tank;
        tank.setSpeed(c.speed);
        tank.turn(-1);
        tank.endTurn();
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(tank.tankState, c.state);
        EXPECT_FLOAT_EQ(tank.leftTrack.rate, c.speed);
        EXPECT_FLOAT_EQ(tank.rightTrack.rate, c.speed);
        // The turn rate keeps its last value after the turn. It is the state that says the turn is
        // over, so turnRate alone does not tell whether a tank is turning.
        EXPECT_EQ(tank.turnRate, -1);
    }
}

// The arena ends at x = 50: the first step reaches 49.85, the second would reach 50.1 and is
// refused, turn included; the tank stands where the first step left it.
TEST_F(TankTest, BlockedMoveRestoresThePoseAndStops) {
    Tank& tank = place(49.6f, 0).tank;
    tank.setSpeed(10);
    tank.update(0);
    ASSERT_NEAR(tank.world._41, 49.85, 1e-5);
    // Turning on top of the speed of 10 makes the next step change both position and heading, so
    // the refusal has to take back both.
    tank.turn(1);
    // Copied after the accepted step and before the refused one. The comparison has zero
    // tolerance, so the old matrices must come back exactly; undoing the movement by calculation
    // would leave rounding errors.
    D3DMATRIX world = tank.world;
    D3DMATRIX local = tank.local;
    D3DMATRIX barrel = tank.barrel.world;
    tank.update(0);
    EXPECT_THAT(rowsOf(tank.world), Pointwise(FloatNear(0), rowsOf(world)));
    EXPECT_THAT(rowsOf(tank.local), Pointwise(FloatNear(0), rowsOf(local)));
    EXPECT_THAT(rowsOf(tank.barrel.world), Pointwise(FloatNear(0), rowsOf(barrel)));
    EXPECT_EQ(tank.tankState, TANK_STOPPED);
    EXPECT_EQ(tank.speed, 0);
    EXPECT_EQ(tank.leftTrack.rate, 0);
    EXPECT_EQ(tank.rightTrack.rate, 0);
    // The mark must be 0 again after a refused move as well as after an accepted one.
    EXPECT_EQ(tank.underTest, 0u);
}

TEST_F(TankTest, BoxFollowsTheBarrelTipOutward) {
    Tank& tank = place(0, 0).tank;
    // The argument is added to the present angle and is not a target: 90 and then -90 ends at 0.
    tank.rotateTurret(90);
    EXPECT_FLOAT_EQ(tank.turretYaw, 90);
    // The box only grows. The swing to +z raises maxZ to the barrel's reach of 6.2 but leaves maxX
    // at 6.2 from yaw 0, and swinging back below does not lower maxZ again.
    EXPECT_FLOAT_EQ(tank.box.maxZ, 6.2f);
    EXPECT_FLOAT_EQ(tank.box.maxX, 6.2f);
    // Yaw 90 swings the barrel from +x toward +z.
    EXPECT_NEAR(tank.barrel.world._13, 1, 1e-6);
    tank.rotateTurret(-90);
    EXPECT_FLOAT_EQ(tank.turretYaw, 0);
    EXPECT_FLOAT_EQ(tank.box.maxZ, 6.2f);
    EXPECT_NEAR(tank.barrel.world._11, 1, 1e-6);
    EXPECT_EQ(tank.underTest, 0u);
}

TEST_F(TankTest, CentreTurretStepsTowardZeroWithoutOvershoot) {
    struct Case {
        float start;
        float expected;
    };
    float x = -30;
    // A step of 15 is more than the 10 left to go, so the yaw stops at exactly 0 from either side;
    // from 20 it gets to 5.
    for (Case c : {Case{10, 0}, Case{-10, 0}, Case{20, 5}}) {
        // The tanks stand at x = -10, 10 and 30. That is well beyond the barrel's reach of 6.2, so
        // no swing is undone because of a neighbour.
        Tank& tank = place(x += 20, 0).tank;
        tank.rotateTurret(c.start);
        tank.centreTurret(15);
        EXPECT_EQ(tank.turretYaw, c.expected) << "from " << c.start;
    }
}

// The other tank stands 7.5 units off on +z: at yaw 90 the barrel reaches into its turret, at
// yaw 120 it passes beside it.
TEST_F(TankTest, TurretSwingIntoTheOtherTankIsUndone) {
    Tank& tank = place(0, 0).tank;
    PlacedTank& other = place(0, 7.5f);
    D3DMATRIX turret = tank.turret.world;
    D3DMATRIX barrel = tank.barrel.world;
    tank.rotateTurret(90);
    EXPECT_EQ(tank.turretYaw, 0);
    EXPECT_THAT(rowsOf(tank.turret.world), Pointwise(FloatNear(0), rowsOf(turret)));
    EXPECT_THAT(rowsOf(tank.barrel.world), Pointwise(FloatNear(0), rowsOf(barrel)));
    EXPECT_EQ(tank.underTest, 0u);
    // The refused swing still counts as a contact and sounds one hit, but it costs the other tank
    // no health, since a barrel is not a shell.
    EXPECT_THAT(playedSounds(), ElementsAre(SOUND_HIT));
    EXPECT_FLOAT_EQ(other.health.value, 100);
    EXPECT_EQ(other.tank.tankState, TANK_STOPPED);
    // The next update rebuilds the turret from the restored angle.
    tank.update(0);
    EXPECT_THAT(rowsOf(tank.barrel.world), Pointwise(FloatNear(1e-6), rowsOf(barrel)));
}

TEST_F(TankTest, CentringIntoTheOtherTankIsUndone) {
    Tank& tank = place(0, 0).tank;
    PlacedTank& other = place(0, 7.5f);
    // The swing from 0 to 120 passes over yaw 90, where the other tank is in the way, yet it goes
    // through silently: only the end position is tested, not the arc. Centring by 30 then ends at
    // 90 and is refused.
    tank.rotateTurret(120);
    ASSERT_EQ(tank.turretYaw, 120);
    ASSERT_THAT(playedSounds(), testing::IsEmpty());
    D3DMATRIX barrel = tank.barrel.world;
    tank.centreTurret(30);
    EXPECT_EQ(tank.turretYaw, 120);
    EXPECT_THAT(rowsOf(tank.barrel.world), Pointwise(FloatNear(0), rowsOf(barrel)));
    EXPECT_EQ(tank.underTest, 0u);
    EXPECT_THAT(playedSounds(), ElementsAre(SOUND_HIT));
    EXPECT_FLOAT_EQ(other.health.value, 100);
}

TEST_F(TankTest, ShellsCostHealthUntilItWouldDropBelowZero) {
    struct Case {
        int textureSlot;
        int wreckSlot;
    };
    // The tank's texture decides the look of its wreck: slot 10 leads to slot 14, and slot 3,
    // standing for a different texture, to slot 13.
    for (Case c : {Case{10, 14}, Case{3, 13}}) {
        SCOPED_TRACE(c.textureSlot);
        playedSounds().clear();
        // The first case leaves its smoke in the shared playfield, which would spoil the counts of
        // the second.
        playfield.particles.clear();
        // A shell costs 12. The first hit brings the gauge from 12 to exactly 0, which the tank
        // survives; the second would take it to -12, so the tank is wrecked and the gauge stays at
        // 0.
        PlacedTank& placed = place(4, -6, 0, 12);
        Tank& tank = placed.tank;
        tank.texture = surface(c.textureSlot);
        tank.setSpeed(5);

        hitWithShell(tank);
        EXPECT_FLOAT_EQ(placed.health.value, 0);
        EXPECT_EQ(tank.tankState, TANK_DRIVING);
        EXPECT_EQ(particleCount(), 0);

        hitWithShell(tank);
        EXPECT_FLOAT_EQ(placed.health.value, 0);
        EXPECT_EQ(tank.tankState, TANK_WRECKED);
        EXPECT_EQ(tank.speed, 0);
        EXPECT_EQ(tank.leftTrack.rate, 0);
        EXPECT_EQ(tank.texture, surface(c.wreckSlot));
        EXPECT_THAT(playedSounds(), ElementsAre(SOUND_HIT, SOUND_HIT, SOUND_EXPLOSION));

        // Five bursts, newest first in the list: walk it backwards to read them in order.
        std::vector<D3DVECTOR> bursts;
        for (ObjectListNode* node = playfield.particles.head; node; node = node->next) {
            // A burst may hold several puffs at one position, so neighbouring nodes with equal
            // positions are counted once. The cast relies on the particle list holding only
            // SmokePuffs here.
            D3DVECTOR p = static_cast<SmokePuff*>(node->object)->position;
            if (bursts.empty() || p.x != bursts.back().x || p.y != bursts.back().y ||
                p.z != bursts.back().z) {
                bursts.push_back(p);
            }
        }
        ASSERT_EQ(bursts.size(), 5u);
        // For the tank at x 4, z -6 the first burst is over its centre at height 3. The other four
        // are at height 2, two units to either side along x and then along z.
        const D3DVECTOR expected[] = {{4, 3, -6}, {6, 2, -6}, {2, 2, -6}, {4, 2, -8}, {4, 2, -4}};
        for (int i = 0; i < 5; ++i) {
            const D3DVECTOR& b = bursts[4 - i];
            EXPECT_THAT((std::vector<float>{b.x, b.y, b.z}),
                        ElementsAre(expected[i].x, expected[i].y, expected[i].z))
                << "burst " << i;
        }
    }
}

TEST_F(TankTest, OnlyShellsDoDamage) {
    PlacedTank& struck = place(0, 0);
    PlacedTank& other = place(0, 20);
    // The striking object alone decides about damage: another tank's barrel and the tank itself
    // both sound a hit and leave health and state untouched.
    struck.tank.onCollision(&other.tank.barrel, 0, 0, 0);
    struck.tank.onCollision(&other.tank, 0, 0, 0);
    EXPECT_FLOAT_EQ(struck.health.value, 100);
    EXPECT_EQ(struck.tank.tankState, TANK_STOPPED);
    EXPECT_THAT(playedSounds(), ElementsAre(SOUND_HIT, SOUND_HIT));
}

TEST_F(TankTest, WreckIgnoresDrivingAndTurretButStillSoundsHit) {
    // With 5 left, one shell costing 12 is enough to wreck the tank.
    PlacedTank& placed = place(0, 0, 0, 5);
    Tank& tank = placed.tank;
    hitWithShell(tank);
    ASSERT_EQ(tank.tankState, TANK_WRECKED);
    const std::function<void(Tank&)> operations[] = {
        [](Tank& t) { t.setSpeed(10); },     [](Tank& t) { t.turn(1); },
        [](Tank& t) { t.endTurn(); },        [](Tank& t) { t.stop(); },
        [](Tank& t) { t.rotateTurret(30); }, [](Tank& t) { t.centreTurret(30); },
    };
    // Set directly, because the wreck refuses the methods. Values other than 0 expose an operation
    // that wrongly works, such as stop() clearing the speed or centreTurret() the yaw; an update
    // that still drove would move the tank by 0.075.
    tank.turretYaw = 10;
    tank.speed = 3;
    for (const auto& operation : operations) {
        operation(tank);
        tank.update(0);
        EXPECT_EQ(tank.tankState, TANK_WRECKED);
        EXPECT_EQ(tank.speed, 3);
        EXPECT_EQ(tank.turretYaw, 10);
        EXPECT_EQ(tank.turnRate, 0);
        EXPECT_EQ(tank.leftTrack.rate, 0);
        EXPECT_NEAR(tank.world._41, 0, 1e-6);
    }
    int particles = particleCount();
    playedSounds().clear();
    // A further hit on the wreck sounds, but sets off no second explosion and adds no smoke.
    hitWithShell(tank);
    EXPECT_THAT(playedSounds(), ElementsAre(SOUND_HIT));
    EXPECT_EQ(particleCount(), particles);
    EXPECT_FLOAT_EQ(placed.health.value, 0);
}

} // namespace

namespace {

// The parts have no texture of their own: the tank binds its texture (even none) for all five,
// each part sets its own world and draws, and the tank's world is set last.
TEST_F(TankTest, RendersItsPartsWithItsTexture) {
    // The null texture matters: SetTexture must be called for it too, or the parts would be drawn
    // with whatever texture was bound before.
    for (IDirectDrawSurface7* texture : {surface(10), static_cast<IDirectDrawSurface7*>(nullptr)}) {
        Tank& tank = place(-20, 10, 30).tank;
        tank.texture = texture;
        RecordingDevice device;
        tank.render(&device);
        ASSERT_THAT(device.names(),
                    ElementsAre("SetTexture", "SetTransform", "DrawIndexedPrimitive",
                                "SetTransform", "DrawIndexedPrimitive", "SetTransform",
                                "DrawIndexedPrimitive", "SetTransform", "DrawIndexedPrimitive",
                                "SetTransform", "DrawIndexedPrimitive", "SetTransform"));
        EXPECT_EQ(device.calls[0].stage, 0u);
        EXPECT_EQ(device.calls[0].texture, texture);
        // The drawing order is not the index order of part(): the hull is drawn third but is part
        // 4.
        SceneObject* order[] = {&tank.turret, &tank.barrel, &tank.hull, &tank.leftTrack,
                                &tank.rightTrack};
        for (int i = 0; i < 5; ++i) {
            // Call 0 binds the texture, so part i has its transform at 1 + 2i and its draw at 2 +
            // 2i. The last part uses calls 9 and 10, which leaves call 11 for the tank's own
            // world.
            const DeviceCall& transform = device.calls[1 + 2 * i];
            const DeviceCall& draw = device.calls[2 + 2 * i];
            EXPECT_EQ(transform.state, static_cast<DWORD>(D3DTRANSFORMSTATE_WORLD));
            EXPECT_THAT(rowsOf(transform.matrix), Pointwise(FloatNear(0), rowsOf(order[i]->world)));
            EXPECT_EQ(draw.vertexCount, order[i]->vertexCount);
            EXPECT_EQ(draw.indexCount, order[i]->indexCount);
        }
        const DeviceCall& last = device.calls.back();
        EXPECT_EQ(last.state, static_cast<DWORD>(D3DTRANSFORMSTATE_WORLD));
        EXPECT_THAT(rowsOf(last.matrix), Pointwise(FloatNear(0), rowsOf(tank.world)));
    }
}

} // namespace
