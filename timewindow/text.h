// A text made of a few runs of bytes and read as one: a message can quote
// the tokens it names without copying them, so no text needs the heap.
#ifndef HOURGATE_TIMEWINDOW_TEXT_H_
#define HOURGATE_TIMEWINDOW_TEXT_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace hourgate {

class Text {
 public:
  static constexpr size_t kMaxPieces = 4;

  constexpr Text() = default;
  // Anything that views as bytes is a text of one run.
  template <typename T>
    requires std::is_convertible_v<const T&, std::string_view>
  constexpr Text(const T& whole) {  // NOLINT: implicit, as a string is
    Append(std::string_view(whole));
  }

  // Adds a run at the end; runs past kMaxPieces are a caller's error and
  // are dropped.
  constexpr void Append(std::string_view piece) {
    if (count_ < kMaxPieces) pieces_[count_++] = piece;
  }

  constexpr size_t size() const {
    size_t total = 0;
    for (size_t i = 0; i < count_; ++i) total += pieces_[i].size();
    return total;
  }
  constexpr bool empty() const { return size() == 0; }

  constexpr size_t piece_count() const { return count_; }
  constexpr std::string_view piece(size_t i) const { return pieces_[i]; }

  // The same bytes, however they are cut into runs.
  constexpr bool operator==(std::string_view other) const {
    for (size_t i = 0; i < count_; ++i) {
      const std::string_view p = pieces_[i];
      if (other.size() < p.size() || std::string_view(other.data(), p.size()) != p) {
        return false;
      }
      other.remove_prefix(p.size());
    }
    return other.empty();
  }

 private:
  std::string_view pieces_[kMaxPieces] = {};
  size_t count_ = 0;
};

// Reads a text as one, across its runs: the rest of the current run,
// never empty until the whole text is read.
class TextReader {
 public:
  constexpr explicit TextReader(const Text& text) : text_(text) { Settle(); }

  constexpr bool done() const { return rest_.empty(); }
  constexpr std::string_view rest() const { return rest_; }
  // Past bytes of the current run, at most all of it.
  constexpr void Skip(size_t bytes) {
    rest_.remove_prefix(bytes);
    Settle();
  }

 private:
  constexpr void Settle() {  // past the runs read up and any empty ones
    while (rest_.empty() && next_ < text_.piece_count()) rest_ = text_.piece(next_++);
  }

  const Text& text_;
  size_t next_ = 0;
  std::string_view rest_;
};

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_TEXT_H_
