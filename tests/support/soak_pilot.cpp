#include "tests/support/soak_pilot.h"

#include <SDL.h>

#include <cmath>

#include "app/app_state.h"
#include "game/match_scene.h"
#include "platform/testing_win32.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "tank/tank.h"

namespace soak {

namespace {

// Where tank 1's fire button is pressed, in window pixels: inside the windowed program's
// smallest window too.
constexpr int MOUSE_X = 200, MOUSE_Y = 150;
// Manoeuvres last from a third of a second to five seconds.
constexpr int SHORTEST_MANOEUVRE = 15, LONGEST_MANOEUVRE = 200;
// While playing, a barrel nearer than this to its foe's bearing swings away from it, the hull
// holding its course, so that shells fly away from the foe: no tank outruns a shell.
constexpr double SHY_OF_FOE_DEGREES = 100;
// Aimed: the turret stops turning within this of the foe's bearing.
constexpr double AIMED_DEGREES = 1.2;
// Frames a released fire control needs to be ready again (0.6 s and the release step).
constexpr int RECHARGE_FRAMES = 30;

enum Control { FORWARD, BACKWARD, LEFT, RIGHT, TURRET_LEFT, TURRET_RIGHT, CENTRE, FIRE, CONTROLS };

enum class Drive { Forward, Backward, Coast };
enum class Turn { Left, Right, Straight };
enum class Turret { Left, Right, Centre, Hold };

double degrees(double radians) {
    return radians * 180.0 / 3.14159265358979;
}

} // namespace

struct Pilot::Player {
    Tank& tank;
    Tank& foe;
    // Fire is the mouse's right button for tank 1 and this key for tank 2.
    SDL_Scancode keys[CONTROLS];
    bool mouseFires;
    bool held[CONTROLS] = {};
    Drive drive = Drive::Coast;
    Turn turn = Turn::Straight;
    Turret turret = Turret::Hold;
    int manoeuvreUntil = 0;

    void set(Control control, bool down) {
        if (held[control] == down)
            return;
        held[control] = down;
        if (control == FIRE && mouseFires) {
            if (down)
                testing_win32::pressButton(mainWindow, SDL_BUTTON_RIGHT, MOUSE_X, MOUSE_Y);
            else
                testing_win32::releaseButton(mainWindow, SDL_BUTTON_RIGHT, MOUSE_X, MOUSE_Y);
        } else if (down) {
            testing_win32::pressKey(keys[control]);
        } else {
            testing_win32::releaseKey(keys[control]);
        }
    }

    void choose(std::mt19937& random, int present) {
        int pick = int(random() % 100);
        drive = pick < 45 ? Drive::Forward : pick < 65 ? Drive::Backward : Drive::Coast;
        pick = int(random() % 100);
        turn = pick < 25 ? Turn::Left : pick < 50 ? Turn::Right : Turn::Straight;
        pick = int(random() % 100);
        turret = pick < 30   ? Turret::Left
                 : pick < 60 ? Turret::Right
                 : pick < 80 ? Turret::Centre
                             : Turret::Hold;
        manoeuvreUntil = present + SHORTEST_MANOEUVRE +
                         int(random() % unsigned(LONGEST_MANOEUVRE - SHORTEST_MANOEUVRE + 1));
    }

    void swing(int direction) {
        set(TURRET_LEFT, direction > 0);
        set(TURRET_RIGHT, direction < 0);
        set(CENTRE, false);
    }

    void manoeuvre() {
        set(FORWARD, drive == Drive::Forward);
        set(BACKWARD, drive == Drive::Backward);
        double error = aimError(tank, foe);
        bool shy = std::fabs(error) < SHY_OF_FOE_DEGREES;
        set(LEFT, turn == Turn::Left && !shy);
        set(RIGHT, turn == Turn::Right && !shy);
        if (shy) {
            swing(error > 0 ? -1 : 1);
            return;
        }
        set(TURRET_LEFT, turret == Turret::Left);
        set(TURRET_RIGHT, turret == Turret::Right);
        set(CENTRE, turret == Turret::Centre);
    }

    // Stands still with the turret on the foe; true once it is there.
    bool aim() {
        for (Control control : {FORWARD, BACKWARD, LEFT, RIGHT})
            set(control, false);
        double error = aimError(tank, foe);
        bool aimed = std::fabs(error) <= AIMED_DEGREES;
        swing(aimed ? 0 : error > 0 ? 1 : -1);
        return aimed && tank.speed == 0;
    }

    float health() const { return tank.healthBar ? tank.healthBar->value : 0; }
    bool wrecked() const { return tank.tankState == TANK_WRECKED; }

    void letGo() {
        for (int control = 0; control < CONTROLS; ++control)
            set(Control(control), false);
    }
};

double aimError(Tank& shooter, Tank& foe) {
    const D3DMATRIX& barrel = shooter.barrel.world;
    double toX = foe.world._41 - barrel._41;
    double toZ = foe.world._43 - barrel._43;
    // The barrel points along its x axis; a turn of the turret to the left moves it towards its
    // z axis.
    double ahead = toX * barrel._11 + toZ * barrel._13;
    double aside = toX * barrel._31 + toZ * barrel._33;
    return degrees(std::atan2(aside, ahead));
}

Pilot::Pilot(uint32_t seed, int duelFrom)
    : random(seed), duelFrom(duelFrom),
      one(new Player{tank1,
                     tank2,
                     {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                      SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_0,
                      SDL_SCANCODE_UNKNOWN},
                     true}),
      two(new Player{tank2,
                     tank1,
                     {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D,
                      SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_TAB, SDL_SCANCODE_LCTRL},
                     false}) {}

Pilot::~Pilot() {
    delete one;
    delete two;
}

void Pilot::steer(int present) {
    if (phase == Phase::Play && present >= duelFrom) {
        phase = Phase::Settle;
        phaseSince = present;
        duelHealth[0] = one->health();
        duelHealth[1] = two->health();
    }
    if (phase == Phase::Play || phase == Phase::Wrecked)
        play(present);
    else
        duel(present);
}

void Pilot::play(int present) {
    for (Player* player : {one, two}) {
        if (present >= player->manoeuvreUntil)
            player->choose(random, present);
        player->manoeuvre();
        // A wreck's player can no longer fire; the control is held all the same.
        player->set(FIRE, true);
    }
}

// Single shots from standing tanks: the weaker one fires alone until both are equally hurt,
// then both fire together, so that the last shots wreck both.
void Pilot::duel(int present) {
    if (one->wrecked() && two->wrecked()) {
        phase = Phase::Wrecked;
        bothWrecked = present;
        play(present);
        return;
    }
    bool oneAimed = one->wrecked() || one->aim();
    bool twoAimed = two->wrecked() || two->aim();
    Playfield* playfield = tank1.playfield;
    bool shellsInFlight = playfield && playfield->projectiles.head;
    if (phase == Phase::Volley) {
        one->set(FIRE, false);
        two->set(FIRE, false);
        phase = Phase::Settle;
        phaseSince = present;
        return;
    }
    one->set(FIRE, false);
    two->set(FIRE, false);
    if (!oneAimed || !twoAimed || shellsInFlight || present - phaseSince < RECHARGE_FRAMES)
        return;
    one->set(FIRE, one->health() <= two->health());
    two->set(FIRE, two->health() <= one->health());
    phase = Phase::Volley;
}

void Pilot::letGo() {
    one->letGo();
    two->letGo();
}

} // namespace soak
