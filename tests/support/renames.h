// Following a child's renames through ptrace: the moment a test interrupts a command right after
// it has moved a file into its place, which no file it holds open marks.
//
// The child calls AllowTracingByParent() before exec; the parent then calls SignalAfterRenameTo,
// which runs the child from its exec, one system call at a time, until a rename whose new name is
// `target` has succeeded, queues `signal` while the child is still stopped there, and lets it go on
// untraced: the child handles the signal as it returns from that rename. False when the child
// ended first (it is then reaped: its status is in `status`).
#pragma once

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

namespace nl::test {

inline void AllowTracingByParent() {
  ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
}

namespace renames {

// The new name's argument of a rename call, or -1 for other calls.
inline int NewNameArgument(std::uint64_t call) {
#ifdef SYS_rename
  if (call == SYS_rename) return 1;
#endif
  if (call == SYS_renameat || call == SYS_renameat2) return 3;
  return -1;
}

// The NUL-terminated string at `address` in the stopped child (up to 4096 bytes).
inline std::string StringAt(pid_t child, std::uint64_t address) {
  std::string text;
  while (text.size() < 4096) {
    const long word = ::ptrace(PTRACE_PEEKDATA, child, address + text.size(), nullptr);
    const auto* bytes = reinterpret_cast<const char*>(&word);
    for (std::size_t i = 0; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return text;
      text.push_back(bytes[i]);
    }
  }
  return text;
}

}  // namespace renames

inline bool SignalAfterRenameTo(pid_t child, const std::filesystem::path& target, int signal,
                                int& status) {
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;  // at its exec
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool renamingToTarget = false;
  int passOn = 0;  // a signal of the child's own, delivered as it goes on
  while (::ptrace(PTRACE_SYSCALL, child, nullptr, passOn) == 0 &&
         ::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    passOn = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      passOn = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
      const int argument = renames::NewNameArgument(call.entry.nr);
      renamingToTarget =
          argument >= 0 && renames::StringAt(child, call.entry.args[argument]) == target.string();
    } else if (call.op == PTRACE_SYSCALL_INFO_EXIT && renamingToTarget) {
      if (call.exit.rval != 0) {
        renamingToTarget = false;
        continue;
      }
      ::kill(child, signal);
      ::ptrace(PTRACE_DETACH, child, nullptr, 0);
      return true;
    }
  }
  return false;
}

}  // namespace nl::test
