// SPDX-License-Identifier: GPL-3.0-or-later
// How many search threads there are: the bound of the "Threads" option, and the number of
// threads (each with its own record) the engine has made.
#pragma once

// Most search threads the "Threads" option allows.
constexpr int max_search_threads = 64;

// Number of search threads made (records and helpers), 0 before the one-time
// initialisation; changed only while no search runs.
extern int search_thread_count;
