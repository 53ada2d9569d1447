// SPDX-License-Identifier: GPL-3.0-or-later
// The reply to "uci": identity, the announced options with their current values, "uciok".
#pragma once

// One "option name ..." line per announced option, in table order, showing the
// current value after "default".
void options_announce();

// "id name", "id author", the option lines, then "uciok".
void uci_reply();
