// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/uci_engine.h"

#include <time.h>

#include <cstdio>

// Drives one engine process by writing UCI lines to it and reading its answers against a deadline
// on the monotonic clock. The start-up handshake, a new game and a move request all send their
// lines and then wait in await, which returns the matching line or hands over to no_answer to name
// the fault. They share process_, which start must create before the others are called and which
// shut_down releases.
int64_t monotonic_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

// Narrows a 64-bit wait to the int that read_line takes. A deadline already passed gives 0, and
// the upper cap stays below the largest 32-bit int, so the cast can't overflow.
int clamp_timeout(int64_t ms) {
  if (ms < 0) return 0;
  if (ms > 2000000000) return 2000000000;
  return static_cast<int>(ms);
}

// The first line of an engine's standard error, enough to say why it died.
std::string first_line(const std::string& text) {
  // Without a newline, find gives npos and substr keeps the whole text.
  const size_t end = text.find('\n');
  std::string line = text.substr(0, end);
  if (line.size() > 200) line.resize(200);
  return line;
}

}  // namespace

uci_engine::uci_engine(const engine_setup& setup, std::string label, bool verbose)
    : setup_(setup), label_(std::move(label)), verbose_(verbose) {}

uci_engine::~uci_engine() { shut_down(); }

bool uci_engine::send(const std::string& line) {
  if (verbose_) std::fprintf(stderr, "%s < %s\n", label_.c_str(), line.c_str());
  // False before start and after shut_down, when there is no process to write to.
  return process_ && process_->send(line);
}

engine_reply uci_engine::no_answer(const char* waiting_for, bool time_up) {
  engine_reply reply;
  // A process that closed its output is usually ending; give it a moment to be reaped.
  const std::optional<int> status = process_->wait_exit(time_up ? 0 : 500);
  // The exit status is tested before time_up, so an engine that died just as its time ran out
  // counts as crashed, not hung.
  if (status) {
    reply.fault = engine_fault::crashed;
    reply.detail = "exited with status " + std::to_string(*status) + " while waiting for " + waiting_for;
    const std::string err = first_line(process_->error_text());
    if (!err.empty()) reply.detail += " (stderr: " + err + ")";
  } else if (!time_up) {
    reply.fault = engine_fault::crashed;
    reply.detail = std::string("closed its output while waiting for ") + waiting_for;
    process_->kill_now();
  } else {
    reply.fault = engine_fault::hung;
    reply.detail = std::string("no ") + waiting_for + " in time";
    process_->kill_now();
  }
  return reply;
}

engine_reply uci_engine::await(const std::string& prefix, int64_t timeout_ms, const char* waiting_for) {
  const int64_t start = monotonic_ms();
  // One deadline covers the whole wait, so an engine that keeps sending info lines can't extend
  // it.
  const int64_t deadline = start + timeout_ms;
  std::string last_score_info;
  for (;;) {
    const int64_t left = deadline - monotonic_ms();
    std::optional<std::string> line = process_->read_line(clamp_timeout(left));
    // An empty result means time-out or end of output, and the clock tells which: with a timeout
    // of 1000 ms, nothing at 400 ms means closed output, nothing at 1000 ms means time is up.
    if (!line) return no_answer(waiting_for, monotonic_ms() >= deadline);
    if (verbose_) std::fprintf(stderr, "%s > %s\n", label_.c_str(), line->c_str());
    if (line->rfind(prefix, 0) == 0) {
      engine_reply reply;
      reply.line = *line;
      reply.elapsed_ms = monotonic_ms() - start;
      reply.last_score_info = std::move(last_score_info);
      return reply;
    }
    if (line->rfind("info ", 0) == 0 && line->find(" score ") != std::string::npos) last_score_info = *line;
  }
}

engine_reply uci_engine::start(int64_t timeout_ms) {
  process_ = std::make_unique<child_process>(setup_.path, setup_.args, setup_.working_dir);
  if (!process_->running()) {
    engine_reply reply;
    reply.fault = engine_fault::crashed;
    reply.detail = "could not be started";
    return reply;
  }
  send("uci");
  engine_reply reply = await("uciok", timeout_ms, "uciok");
  if (reply.fault != engine_fault::none) return reply;
  for (const auto& [name, value] : setup_.options) send("setoption name " + name + " value " + value);
  send("isready");
  // Each of the two waits gets the full timeout_ms, so start can take about twice that.
  return await("readyok", timeout_ms, "readyok");
}

engine_reply uci_engine::new_game(int64_t timeout_ms) {
  send("ucinewgame");
  send("isready");
  return await("readyok", timeout_ms, "readyok");
}

engine_reply uci_engine::request_move(const std::string& position_line, const std::string& go_line,
                                      int64_t timeout_ms) {
  // Anything the engine said since its last answer; a bestmove among it answers no request.
  while (std::optional<std::string> line = process_->read_line(0)) {
    if (verbose_) std::fprintf(stderr, "%s > %s\n", label_.c_str(), line->c_str());
    // Returns before the new request is sent, so the stale answer can't be taken for the reply to
    // this position.
    if (line->rfind("bestmove", 0) == 0) {
      engine_reply reply;
      reply.line = *line;
      reply.unrequested = true;
      return reply;
    }
  }
  send(position_line);
  send(go_line);
  // The clock runs from the moment the request has been handed over.
  return await("bestmove", timeout_ms, "bestmove");
}

std::optional<std::string> uci_engine::next_line(int64_t timeout_ms) {
  std::optional<std::string> line = process_->read_line(clamp_timeout(timeout_ms));
  if (line && verbose_) std::fprintf(stderr, "%s > %s\n", label_.c_str(), line->c_str());
  return line;
}

void uci_engine::shut_down() {
  // Makes a second call harmless, such as the destructor's after an explicit shut-down.
  if (!process_) return;
  if (!process_->wait_exit(0)) {
    send("quit");
    process_->close_input();
    if (!process_->wait_exit(2000)) process_->kill_now();
  }
  process_.reset();
}
