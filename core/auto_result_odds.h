#pragma once
// The odds of the automatic result (core/auto_result.h): the chances of a home
// win, a draw and an away win and the expected goals when a pairing is played
// with the three uniform draws, goals as the match editor enters them.

#include "core/auto_result.h"
#include "core/goals_model.h"

namespace bz {

MatchOdds AutoResultOdds(GoalFactors home, GoalFactors away);

}  // namespace bz
