// The title menu's match driver: the arena as set up stands behind the menu, still and silent.
#pragma once

#include "input/match_state.h"
#include "input/match_step.h"

class TitleDriver : public MatchDriver {
  public:
    HRESULT runFrame(IDirect3DDevice7* device) override;

  private:
    MatchState setUp;
    bool kept = false;
};
