#include "crclist/crc_list_reader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/text.h"
#include "core/wildcard.h"
#include "crclist/column_list.h"
#include "crclist/columns.h"
#include "crclist/crc_list_format.h"
#include "crclist/digest_lines.h"
#include "crclist/sfv.h"
#include "system/text_conversion.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The lines of a text that comes in pieces, one line held at a time: a
// line ends at CR LF or at a bare LF, and the last one at the end of the
// text. A line longer than the limit ends the reading.
class LineReader {
 public:
  LineReader(const ListSource& source, std::size_t max_line)
      : source_(source), max_line_(max_line), buffer_(max_line + 1, '\0') {}

  // The next line, valid until the next call; nothing at the end of the
  // text or at a line longer than the limit (then TooLong()).
  std::optional<std::string_view> Next() {
    for (;;) {
      const std::string_view held(buffer_.data() + begin_, end_ - begin_);
      const std::size_t lf = held.find('\n');
      if (lf != kNone) {
        std::string_view line = held.substr(0, lf);
        begin_ += lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
      }
      // The buffer holds one more byte than the longest line: full without
      // an LF, the line is too long.
      if (held.size() > max_line_) {
        too_long_ = true;
        return std::nullopt;
      }
      if (at_end_) {
        if (held.empty()) return std::nullopt;
        begin_ = end_;
        return held;
      }
      std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
      end_ -= begin_;
      begin_ = 0;
      const std::size_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) at_end_ = true;
      end_ += got;
    }
  }

  bool TooLong() const { return too_long_; }

 private:
  const ListSource& source_;
  std::size_t max_line_;
  std::string buffer_;
  std::size_t begin_ = 0;  // the bytes held but not yet given out
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool too_long_ = false;
};

// A source that gives out bytes held in memory.
class MemorySource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::size_t operator()(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, rest_.size());
    std::copy_n(rest_.data(), n, buffer);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

// The bytes of a list as UTF-8 or CP932, however its editor saved it: a
// UTF-8 byte order mark in front is passed over, and a list saved as
// UTF-16 with its mark (a Windows editor's "Unicode", in either byte
// order) is converted into UTF-8 a piece at a time, so that it costs no
// more memory than any other list. A UTF-16 text that is none (a
// character cut off at its end, a lone surrogate) ends the bytes early,
// and Failed() says so.
class TextSource {
 public:
  explicit TextSource(const ListSource& source) : source_(source) {}

  std::size_t operator()(char* buffer, std::size_t size) {
    if (!started_) Start();
    if (!utf16_) {
      if (raw_.empty()) return source_(buffer, size);
      const std::size_t n = std::min(size, raw_.size());
      std::copy_n(raw_.data(), n, buffer);
      raw_.erase(0, n);
      return n;
    }
    while (given_ == pending_.size()) {
      pending_.clear();
      given_ = 0;
      if (!Convert()) return 0;
    }
    const std::size_t n = std::min(size, pending_.size() - given_);
    std::copy_n(pending_.data() + given_, n, buffer);
    given_ += n;
    return n;
  }

  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  // Reads up to `n` bytes more into raw_; false at the end of the source.
  // Through a buffer of its own: a source that gives a few bytes a call
  // costs no clearing of a piece's room each time.
  bool ReadMore(std::size_t n = kPiece) {
    if (piece_.empty()) piece_.resize(kPiece);
    const std::size_t got = source_(piece_.data(), std::min(n, kPiece));
    raw_.append(piece_.data(), got);
    return got > 0;
  }

  // Reads the first bytes, no more than a mark takes, and takes the mark
  // off: a list without one is read on as it comes.
  void Start() {
    started_ = true;
    // A byte a read: a caller that gives a line's room at most is never
    // asked for more.
    while (raw_.size() < 3 && ReadMore(1)) {
    }
    const std::string_view head(raw_);
    if (head.starts_with(sfv::kUtf8Bom)) {
      raw_.erase(0, std::char_traits<char>::length(sfv::kUtf8Bom));
    } else if (head.starts_with("\xFF\xFE")) {
      utf16_ = Encoding::Utf16Le;
      raw_.erase(0, 2);
    } else if (head.starts_with("\xFE\xFF")) {
      utf16_ = Encoding::Utf16Be;
      raw_.erase(0, 2);
    }
  }

  // Converts the next whole characters of raw_ into pending_; false at the
  // end of the text, or when it is no UTF-16.
  bool Convert() {
    while (!failed_) {
      const bool more = ReadMore();
      std::size_t whole = more ? raw_.size() / 2 * 2 : raw_.size();
      // A high surrogate at the end of the piece waits for its partner.
      if (more && whole >= 2) {
        const auto unit =
            static_cast<unsigned char>(raw_[*utf16_ == Encoding::Utf16Le ? whole - 1 : whole - 2]);
        if (unit >= 0xD8 && unit <= 0xDB) whole -= 2;
      }
      if (whole == 0) {
        if (!more) return false;
        continue;
      }
      std::optional<std::string> text =
          ConvertText(std::string_view(raw_).substr(0, whole), *utf16_, Encoding::Utf8);
      if (!text) break;
      raw_.erase(0, whole);
      pending_ = std::move(*text);
      if (!pending_.empty()) return true;
    }
    failed_ = true;
    return false;
  }

  const ListSource& source_;
  bool started_ = false;
  std::optional<Encoding> utf16_;
  std::string piece_;    // what a read of the source fills
  std::string raw_;      // read, not yet given out or converted
  std::string pending_;  // converted, not yet given out
  std::size_t given_ = 0;
  bool failed_ = false;
};

// The readings of a text: as a list in columns in either encoding, as
// digest lines and as SFV. Of those that the lines so far leave standing, one is the reading
// that the text is a list in if it ends here; that one keeps its entries,
// the others only follow the lines.
class Readings {
 public:
  // The readings that an earlier pass over the text ruled out are left
  // out, and the text is known not to be all UTF-8 when one showed it.
  struct Known {
    bool no_utf8_list = false;
    bool no_cp932_list = false;
    bool no_sfv = false;
    bool no_digest_lines = false;
    bool not_utf8 = false;
  };

  explicit Readings(const Known& known) : all_utf8_(!known.not_utf8) {
    if (!known.no_utf8_list && all_utf8_) as_utf8_.emplace(true, false);
    if (!known.no_cp932_list) as_cp932_.emplace(false, false);
    // These two keep their entries whatever the winner: few texts keep
    // both standing past their first entry (lines of rhash's CRC-32 in
    // its BSD form, an SFV's name starting with "#"), and which of them
    // wins may change back and forth with what they have taken.
    if (!known.no_sfv) as_sfv_.emplace(true);
    if (!known.no_digest_lines) as_digest_lines_.emplace();
    keeper_ = Winner();
    Keep(keeper_);
  }

  // Takes the next line; what it shows goes into `known`. False when the
  // reading that keeps its entries is no longer the winner, and the one
  // that is has taken entries that it did not keep: the text is to be read
  // again, from its start.
  bool Take(std::string_view line, Known& known) {
    // UTF-8 is dropped at the first line that is not valid UTF-8, before
    // the line is taken: the CP932 reading keeps it if it keeps nothing
    // yet.
    if (all_utf8_ && !IsValidUtf8(line)) {
      all_utf8_ = false;
      known.not_utf8 = true;
      as_utf8_.reset();
      if (!FollowWinner()) return false;
    }
    if (as_utf8_ && !as_utf8_->Take(line)) {
      as_utf8_.reset();
      known.no_utf8_list = true;
    }
    if (as_cp932_ && !as_cp932_->Take(line)) {
      as_cp932_.reset();
      known.no_cp932_list = true;
    }
    if (as_sfv_ && !as_sfv_->Take(line)) {
      as_sfv_.reset();
      known.no_sfv = true;
    }
    if (as_digest_lines_ && !as_digest_lines_->Take(line)) {
      as_digest_lines_.reset();
      known.no_digest_lines = true;
    }
    return FollowWinner();
  }

  // No reading is left: the text is no list.
  bool None() const { return !as_utf8_ && !as_cp932_ && !as_sfv_ && !as_digest_lines_; }

  // The list of the winning reading.
  std::optional<CrcList> Finish() && {
    // A header of the report makes the text a list in columns: no such
    // header is an SFV line, so at most a hand-made text is read both ways.
    std::optional<ColumnListReading>& reading = all_utf8_ ? as_utf8_ : as_cp932_;
    if (reading)
      if (std::optional<CrcList> list = std::move(*reading).Finish()) return list;
    if (Winner() == Kind::DigestLines) return std::move(*as_digest_lines_).Finish(all_utf8_);
    if (as_sfv_) return std::move(*as_sfv_).Finish(all_utf8_);
    return std::nullopt;
  }

 private:
  enum class Kind { Utf8List, Cp932List, DigestLines, Sfv, Nothing };

  // The winner keeps its entries from here on; false when it has taken
  // entries that it did not keep.
  bool FollowWinner() {
    const Kind winner = Winner();
    if (winner == keeper_) return true;
    if (winner != Kind::Sfv && winner != Kind::DigestLines && Taken(winner) > 0) return false;
    keeper_ = winner;
    Keep(keeper_);
    return true;
  }
  // The reading that Finish takes if the text ends here.
  Kind Winner() const {
    if (all_utf8_ && as_utf8_) return Kind::Utf8List;
    if (!all_utf8_ && as_cp932_) return Kind::Cp932List;
    // A text read both as digest lines and as SFV with entries in both is
    // of lines like "CRC32 (a.txt) = 352441c2", which an SFV could only
    // hold as a name ending in " =".
    if (as_digest_lines_ && (as_digest_lines_->Taken() > 0 || !as_sfv_ || as_sfv_->Taken() == 0))
      return Kind::DigestLines;
    if (as_sfv_) return Kind::Sfv;
    return Kind::Nothing;
  }
  std::size_t Taken(Kind kind) const {
    switch (kind) {
      case Kind::Utf8List:
        return as_utf8_->Taken();
      case Kind::Cp932List:
        return as_cp932_->Taken();
      case Kind::Sfv:
        return as_sfv_->Taken();
      case Kind::DigestLines:
        return as_digest_lines_->Taken();
      case Kind::Nothing:
        break;
    }
    return 0;
  }
  void Keep(Kind kind) {
    if (kind == Kind::Utf8List) as_utf8_->Keep();
    if (kind == Kind::Cp932List) as_cp932_->Keep();
    if (kind == Kind::Sfv) as_sfv_->Keep();
  }

  bool all_utf8_;
  std::optional<ColumnListReading> as_utf8_;
  std::optional<ColumnListReading> as_cp932_;
  std::optional<SfvReading> as_sfv_;
  std::optional<DigestLinesReading> as_digest_lines_;
  Kind keeper_ = Kind::Nothing;
};

}  // namespace

std::optional<CrcList> ReadCrcList(const ListSource& source, const ListRestart& restart,
                                   std::size_t max_line) {
  // Each pass that ends early has ruled out a reading, or found the text
  // not to be UTF-8, so the passes are few: most lists are read once, a
  // CP932 list with a name beyond ASCII at most twice.
  Readings::Known known;
  for (bool again = false;; again = true) {
    if (again) restart();
    TextSource text(source);
    const ListSource text_source = std::ref(text);
    LineReader lines(text_source, max_line);
    Readings readings(known);
    bool whole = true;
    while (const std::optional<std::string_view> line = lines.Next()) {
      if (!readings.Take(*line, known)) {
        whole = false;
        break;
      }
      if (readings.None()) return std::nullopt;
    }
    if (!whole) continue;
    if (lines.TooLong() || text.Failed()) return std::nullopt;
    return std::move(readings).Finish();
  }
}

std::string SlashSeparated(std::string_view name, bool cp932) {
  std::string separated(name);
  for (std::size_t at = 0; at < separated.size(); ++at) {
    if (cp932 && IsCp932Lead(static_cast<unsigned char>(separated[at])))
      ++at;  // and its second byte, which may be 0x5C
    else if (separated[at] == '\\')
      separated[at] = '/';
  }
  return separated;
}

std::optional<CrcList> ReadCrcList(std::string_view bytes, std::size_t max_line) {
  MemorySource memory(bytes);
  return ReadCrcList(
      std::ref(memory), [&] { memory = MemorySource(bytes); }, max_line);
}

}  // namespace zk
