// Signals around a run: faults of the output never change the return code,
// and a run on a terminal that ends or stops by a signal first puts the
// terminal's own colours back, without ever waiting on a stalled terminal.
#ifndef HOURGATE_PLATFORM_SIGNALS_POSIX_H_
#define HOURGATE_PLATFORM_SIGNALS_POSIX_H_

#include <cstddef>

namespace hourgate {

// A reader that went away (SIGPIPE) or a file-size limit (SIGXFSZ) makes
// the write fail instead of ending the process: both are blocked.
void BlockOutputSignals();

// On a coloured terminal: every signal whose default ends the process and
// that comes from outside (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals, ...) puts the colours back if that can
// be done at once, then ends the process by the same signal (or, where
// the system refuses every way of sending it, by exit with 128 and the
// signal's number, never with a verdict); SIGTSTP puts them back, stops
// the process as its default action would, and sets the current colour
// again on continuing, unless an ending signal came meanwhile, which
// always wins. The program's own faults keep their
// default, and a signal that the caller ignores or blocks is left as it
// was inherited: the mask is the caller's afterwards, also for the signals
// a C library keeps for itself (musl's first sigaction unblocks them).
void GuardTerminalColours();

// Around every write to the terminal, with the PC attribute whose colour
// its bytes leave set, or -1 when they end with the reset. Before the
// write: a signal during it then puts the colours back, and a stop sets
// again no colour that the reset is taking away. After it, with how many
// of its bytes went out: once the reset is out, a signal writes nothing.
void NoteTerminalWrite(int attribute);
void NoteTerminalWritten(int attribute, size_t written, size_t size);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SIGNALS_POSIX_H_
