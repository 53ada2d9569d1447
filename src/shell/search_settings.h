// SPDX-License-Identifier: GPL-3.0-or-later
// The search switches as the options set them.
#pragma once

// Fills current_settings from the options. search_start runs it once per search,
// before any helper thread starts, so the threads only read it.
void search_settings_read();
