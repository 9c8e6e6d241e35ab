// Whether a straight path across the floor meets a crate: the test a player makes before
// firing, and before choosing where to stand.
#pragma once

#include "bot/bot_view.h"

// Does the segment from a to b cross the crate's box widened by margin on every side?
bool segmentMeetsCrate(Vec2 a, Vec2 b, const CrateSight& crate, float margin);
// The first crate (in the view's order) that the segment meets, or -1.
int crateBetween(const BotView& view, Vec2 a, Vec2 b, float margin);
