// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/uci_reply.h"

#include <cstring>

#include "core/output.h"
#include "shell/identity.h"
#include "shell/options.h"

// Answers "uci" by walking option_table up to its nameless end row and printing one line for each
// declared option, in table order. uci_reply puts the identity lines before that list and the
// closing word after it.
void options_announce() {
  for (const option_entry* row = option_table; row->name != nullptr; ++row) {
    if (!row->declared) continue;
    if (std::strcmp(row->type_text, "button") == 0) {
      // A button has no value to announce.
      protocol_print_line("option name %s type %s", row->name, row->type_text);
      continue;
    }
    // Without extra text the line ends at the value, with no trailing blank.
    if (row->extra_text != nullptr && row->extra_text[0] != '\0') {
      protocol_print_line("option name %s type %s default %s %s", row->name, row->type_text, row->value,
                          row->extra_text);
    } else {
      protocol_print_line("option name %s type %s default %s", row->name, row->type_text, row->value);
    }
  }
}

void uci_reply() {
  protocol_print_line("id name %s", engine_identity);
  protocol_print_line("id author %s", engine_authors);
  options_announce();
  // Comes last, since it tells the GUI that the option list is complete.
  protocol_print_line("uciok");
}
