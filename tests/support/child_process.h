// SPDX-License-Identifier: GPL-3.0-or-later
// A child program driven over pipes, the way a chess GUI drives an engine:
// lines go to its standard input, lines come back from its standard output,
// and its standard error is collected apart.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class child_process {
 public:
  // Starts `program` with `args` (argv[1..]) in `working_dir` (empty: the current one).
  // Check running() afterwards.
  child_process(const std::string& program, const std::vector<std::string>& args = {},
                const std::string& working_dir = "");
  ~child_process();
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  bool running() const { return pid_ > 0; }

  // Writes one line and its line feed; false when the child no longer reads.
  bool send(const std::string& line);
  // Writes the bytes as they are, without adding a line feed (a line cut short).
  bool send_bytes(const std::string& text);
  // Closes the child's standard input (end of input for it).
  void close_input();

  // Next line of standard output (line feed removed), or nothing when none arrives
  // within timeout_ms or the child closed its output.
  std::optional<std::string> read_line(int timeout_ms);
  // Reads lines until one satisfies `match`; every line read is appended to `seen` when given.
  std::optional<std::string> read_until(const std::function<bool(const std::string&)>& match,
                                        int timeout_ms, std::vector<std::string>* seen = nullptr);
  // Reads lines until one starts with `prefix`.
  std::optional<std::string> read_until_prefix(const std::string& prefix, int timeout_ms,
                                               std::vector<std::string>* seen = nullptr);

  // Waits for the child to end; its exit status, 128 + signal when killed by a signal,
  // or nothing when it has not ended within timeout_ms.
  std::optional<int> wait_exit(int timeout_ms);
  // Everything the child wrote to standard error so far (read once it has ended).
  std::string error_text();
  void kill_now();

 private:
  bool fill_buffer(int timeout_ms);
  void collect_stderr();

  int pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool out_closed_ = false;
  bool err_closed_ = false;
  std::string out_buffer_;
  std::string err_text_;
  std::optional<int> exit_status_;
};
