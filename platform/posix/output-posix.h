// Writing to a descriptor the way a blocking write would, whatever flags
// the caller left on it.
#ifndef HOURGATE_PLATFORM_OUTPUT_POSIX_H_
#define HOURGATE_PLATFORM_OUTPUT_POSIX_H_

#include <cstddef>
#include <string_view>

namespace hourgate {

// Writes all the bytes, over short writes and interrupted calls. A
// descriptor set non-blocking by whoever opened it is waited on until it
// takes more, as a blocking write would wait. Any other failure (a full
// disk, a file-size limit, a closed or broken output), and a call that
// keeps answering as if it might succeed next time (kMaxTries), loses the
// rest silently. Returns how many bytes went out.
size_t WriteAll(int fd, std::string_view bytes);

// For signal handlers: writes the bytes only if the descriptor can take
// them within wait_ms milliseconds (0: at once), so a stalled terminal
// never holds the handler; otherwise they are dropped. Returns whether
// every byte went out. errno is the handler's to keep: the stop handler,
// the one that returns, keeps it around all it does.
bool WriteIfRoom(int fd, const char* bytes, size_t size, int wait_ms);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_OUTPUT_POSIX_H_
