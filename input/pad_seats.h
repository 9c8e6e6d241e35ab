// Which pad drives which tank. The first pad drives tank 2 (player 1, whose hands share the
// keyboard's cramped left side), the next tank 1 (player 0). A pad plugged in later takes the
// next free tank; a pad pulled out frees its tank. Pads beyond the tanks drive nothing until
// a tank comes free. The settings may give a tank one pad of its own, or none.
#pragma once

#include "input/step_input.h"
#include "platform/xinput.h"

// A tank's pad as the settings choose it: any free pad in the order above, no pad, or the pad
// of that user index (0 to 3) and no other, whatever the other tank's pads do.
constexpr int PAD_ANY = -1;
constexpr int PAD_NONE = -2;
// For every PadSeats from its next update on.
void choosePad(int player, int pad);
int chosenPad(int player);

class PadSeats {
  public:
    // Frees the tanks of the pads no longer connected, then seats the connected pads without
    // a tank, in the order of their user indices.
    void update(const bool connected[XUSER_MAX_COUNT]);
    // -1: none.
    int playerOf(int userIndex) const;
    int padOf(int player) const;

  private:
    int players[XUSER_MAX_COUNT] = {-1, -1, -1, -1};
};
