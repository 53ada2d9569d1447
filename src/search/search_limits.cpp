// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_limits.h"

// Both objects start zeroed: no limit applies and every switch is off.
search_limits current_limits{};
search_settings current_settings{};
