// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Starts a program with its standard streams on pipes and talks to it under time limits. Output
// passes through fill_buffer into out_buffer_, from which read_line cuts lines; the read_until
// variants loop over read_line. Standard error gathers in err_text_ while other calls wait, and
// wait_exit reaps the child and keeps its status. Timeouts become deadlines on the monotonic
// clock, so nested calls draw on one budget.
long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int remaining(long long deadline) {
  const long long left = deadline - now_ms();
  // Never negative, because poll takes a negative timeout as a wait without end. With a deadline
  // of 5000 and the clock at 5200 the result is 0, and poll looks once and returns.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// pid_ is set only after the pipes and the fork have succeeded, so an early return leaves
// running() false. A failed chdir or execv happens in the child: running() is still true then, and
// wait_exit gives 127.
child_process::child_process(const std::string& program, const std::vector<std::string>& args,
                             const std::string& working_dir) {
  signal(SIGPIPE, SIG_IGN);  // a child that died must not take the driver with it
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec from the start: a child started by another thread at the same moment
  // must not inherit these ends, or this child's end of output would go unnoticed.
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return;
  // Built before fork: the child of a threaded driver must not allocate.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    // dup2 clears close-on-exec on the standard descriptors; the pipes' own ends close at exec.
    const int targets[3] = {in_pipe[0], out_pipe[1], err_pipe[1]};
    for (int fd = 0; fd < 3; ++fd) {
      if (targets[fd] == fd) {
        // dup2 of a descriptor onto itself changes nothing, so close-on-exec has to be cleared by
        // hand or exec would close the stream.
        fcntl(fd, F_SETFD, 0);
      } else {
        dup2(targets[fd], fd);
      }
    }
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held this write end, reading the child's output would never meet its end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  pid_ = pid;
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  // Lets collect_stderr read until the pipe is empty and return instead of blocking there.
  fcntl(err_fd_, F_SETFL, fcntl(err_fd_, F_GETFL) | O_NONBLOCK);
}

child_process::~child_process() {
  if (pid_ > 0 && !exit_status_) {
    // End of input asks the child to leave by itself; it is killed only after two seconds.
    close_input();
    if (!wait_exit(2000)) kill_now();
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

bool child_process::send(const std::string& line) { return send_bytes(line + "\n"); }

bool child_process::send_bytes(const std::string& text) {
  if (in_fd_ < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(in_fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the text, so the next round goes on from here.
    done += static_cast<size_t>(n);
  }
  return true;
}

void child_process::close_input() {
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
}

bool child_process::fill_buffer(int timeout_ms) {
  if (out_closed_) return false;
  const long long deadline = now_ms() + timeout_ms;
  // Standard error is drained while waiting, so a child that writes much of it never blocks.
  for (;;) {
    pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    // A closed pipe makes poll return at once every time, so standard error is left out after its
    // end.
    const nfds_t count = err_closed_ ? 1 : 2;
    const int ready = poll(p, count, remaining(deadline));
    if (ready <= 0) return false;
    if (count == 2 && p[1].revents != 0) collect_stderr();
    // A hangup counts too: the read below then returns 0 and sets out_closed_.
    if (p[0].revents != 0) break;
  }
  char chunk[4096];
  const ssize_t n = read(out_fd_, chunk, sizeof chunk);
  if (n <= 0) {
    out_closed_ = true;
    return false;
  }
  out_buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<std::string> child_process::read_line(int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    // An unfinished line stays in the buffer for a later call.
    const size_t end = out_buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = out_buffer_.substr(0, end);
      out_buffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (!fill_buffer(remaining(deadline))) {
      // fill_buffer can also fail early, as when a signal interrupts poll; with time left the loop
      // tries again.
      if (out_closed_ || remaining(deadline) == 0) return std::nullopt;
    }
  }
}

std::optional<std::string> child_process::read_until(
    const std::function<bool(const std::string&)>& match, int timeout_ms, std::vector<std::string>* seen) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    std::optional<std::string> line = read_line(remaining(deadline));
    if (!line) return std::nullopt;
    if (seen) seen->push_back(*line);
    if (match(*line)) return line;
  }
}

std::optional<std::string> child_process::read_until_prefix(const std::string& prefix, int timeout_ms,
                                                            std::vector<std::string>* seen) {
  return read_until([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout_ms, seen);
}

std::optional<int> child_process::wait_exit(int timeout_ms) {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (exit_status_) return exit_status_;
  if (pid_ <= 0) return std::nullopt;
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    collect_stderr();
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Picks up what the child wrote between the first drain and its end.
      collect_stderr();
      // A child ended by SIGKILL, signal 9, gives 137.
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_status_;
    }
    if (remaining(deadline) == 0) return std::nullopt;
    // Keep the child's output pipe from filling up while it winds down.
    if (!fill_buffer(5)) usleep(2000);
  }
}

void child_process::collect_stderr() {
  if (err_fd_ < 0) return;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(err_fd_, chunk, sizeof chunk);
    if (n == 0) err_closed_ = true;
    if (n <= 0) break;
    err_text_.append(chunk, static_cast<size_t>(n));
  }
}

std::string child_process::error_text() {
  collect_stderr();
  return err_text_;
}

void child_process::kill_now() {
  if (pid_ > 0 && !exit_status_) {
    kill(pid_, SIGKILL);
    wait_exit(2000);
  }
}
