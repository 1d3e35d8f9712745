#include "platform/signals-posix.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>

#include "platform/output-posix.h"
#include "platform/terminal_screen.h"

namespace hourgate {
namespace {

// How long a stop waits for a slow terminal to take the colour change; a
// stalled one (Ctrl-S) is then left as it is.
constexpr int kStopWaitMs = 200;

volatile sig_atomic_t g_coloured = 0;    // a colour may be showing
volatile sig_atomic_t g_attribute = -1;  // the colour to set again on continuing

void PutColoursBack(int wait_ms) {
  if (g_coloured) {
    WriteIfRoom(STDOUT_FILENO, kColourReset.data(), kColourReset.size(), wait_ms);
  }
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Delivers the signal again with its default action, at once.
void RaiseDefault(int signal_number) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

void EndBySignal(int signal_number) {
  PutColoursBack(0);
  RaiseDefault(signal_number);
}

void StopBySignal(int signal_number) {
  const int saved_errno = errno;
  PutColoursBack(kStopWaitMs);
  RaiseDefault(signal_number);  // stopped here until continued
  Install(signal_number, StopBySignal);
  const int attribute = g_attribute;
  if (attribute >= 0) {
    char sgr[TerminalScreen::kMaxColourSequence];
    const size_t n =
        TerminalScreen::FormatColourSequence(static_cast<uint8_t>(attribute), sgr);
    WriteIfRoom(STDOUT_FILENO, sgr, n, kStopWaitMs);
  }
  errno = saved_errno;
}

bool InheritedDefault(int signal_number) {
  struct sigaction inherited{};
  return sigaction(signal_number, nullptr, &inherited) == 0 &&
         (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_DFL;
}

}  // namespace

void IgnoreOutputSignals() {
  // Blocked, the write fails with EPIPE or EFBIG and the signal waits,
  // harmless, until the process ends: one call for both.
  sigset_t output{};
  sigemptyset(&output);
  sigaddset(&output, SIGPIPE);
  sigaddset(&output, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &output, nullptr);
}

void GuardTerminalColours() {
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    if (InheritedDefault(s)) Install(s, EndBySignal);
  }
  if (InheritedDefault(SIGTSTP)) Install(SIGTSTP, StopBySignal);
}

void NoteTerminalColour(int attribute) {
  g_attribute = attribute;
  if (attribute >= 0) g_coloured = 1;
}

}  // namespace hourgate
