// Stand-ins for the opening book until the book module lands.
// The book developer replaces this pair.
#pragma once

// Start-up state: no file open, no records.
void book_state_reset();
// Closes the book, then opens "BookFile" when "OwnBook" is true.
void book_reopen();
