// Stand-ins for the chess model until its sources land: the real headers are
// in place, this pair only supplies definitions for what they declare and the
// shell calls (table initialisers, FEN set-up, the position command and the
// current game position). The board developer deletes this pair.
#pragma once

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/position.h"
#include "shell/position_command.h"
