// The search side the shell calls: the transposition table, the search records
// with their reset and the report lock, the go command and the best-move report.
#pragma once

#include "search/report.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/go_command.h"
