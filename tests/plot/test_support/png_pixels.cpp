/*
 * Counts the pixels of a PNG that are not white and those that are coloured. The chunks are walked
 * first and their IDAT data joined into one zlib stream, which Inflater unpacks in a single pass.
 * The rows that come out are then unfiltered from top to bottom, because a row can depend on the
 * one above it, and counted as they are finished. Broken or unsupported input is thrown as Bad
 * where it is met and ends up as text in the summary's error.
 */
#include "png_pixels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace gmimp::plot::testing {
namespace {

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Deflate decoding after the canonical-Huffman scheme of RFC 1951.
class Inflater {
 public:
  explicit Inflater(std::string_view in) : in_(in) {}

  // Good for one call, since it uses up the input position and adds to out_. A first byte of 0x05
  // reads as last = 1 and then type = 2, a single dynamic block. Blocks share out_, so a copy in
  // one block may reach back into an earlier one.
  std::vector<unsigned char> run() {
    for (bool last = false; !last;) {
      last = bits(1) == 1;
      const unsigned type = bits(2);
      if (type == 0) {
        stored();
      } else if (type == 1) {
        fixed();
      } else if (type == 2) {
        dynamic();
      } else {
        throw Bad("bad deflate block type");
      }
    }
    return out_;
  }

 private:
  // A canonical code needs no stored bit patterns: count[n] is the number of codes of n bits, and
  // symbol lists the symbols in code order. 288 is the largest alphabet built here.
  struct Huffman {
    std::array<short, 16> count{};
    std::array<short, 288> symbol{};
  };

  // Takes bits from the low end of each byte. Whole bytes are added above the bits still waiting,
  // so fewer than 8 are left over after a call; stored() relies on that. A need of 0 reads nothing
  // and gives 0, which the zero entries of the extra-bit tables use.
  unsigned bits(int need) {
    unsigned long value = bit_buffer_;
    while (bit_count_ < need) {
      if (at_ >= in_.size()) throw Bad("deflate data ends early");
      value |= static_cast<unsigned long>(static_cast<unsigned char>(in_[at_++])) << bit_count_;
      bit_count_ += 8;
    }
    bit_buffer_ = value >> need;
    bit_count_ -= need;
    return static_cast<unsigned>(value & ((1ul << need) - 1));
  }

  void stored() {
    // A stored block starts on a byte boundary. What is left in the buffer is the rest of a byte
    // already taken from in_, so dropping it lands exactly there.
    bit_buffer_ = 0;
    bit_count_ = 0;
    if (at_ + 4 > in_.size()) throw Bad("stored block ends early");
    const auto byte = [&](std::size_t i) {
      return static_cast<unsigned>(static_cast<unsigned char>(in_[i]));
    };
    const unsigned length = byte(at_) | (byte(at_ + 1) << 8);
    // The length is followed by its complement: 5 bytes are announced as 05 00 FA FF.
    if ((length ^ 0xFFFFu) != (byte(at_ + 2) | (byte(at_ + 3) << 8)))
      throw Bad("bad stored length");
    at_ += 4;
    if (at_ + length > in_.size()) throw Bad("stored block ends early");
    out_.insert(out_.end(), in_.begin() + static_cast<std::ptrdiff_t>(at_),
                in_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
  }

  static void build(Huffman& h, const short* lengths, int n) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
    // Symbols sorted by code length, then by value: where each length starts.
    std::array<short, 16> next{};
    short total = 0;
    for (int len = 1; len < 16; ++len) {
      // Lengths {2, 1, 3, 3} for symbols 0 to 3 give starts 0, 1 and 2 for one, two and three
      // bits, and so the symbol order 1, 0, 2, 3. Length 0 means the symbol is not used and gets
      // no place.
      next[len] = total;
      total = static_cast<short>(total + h.count[len]);
    }
    for (int s = 0; s < n; ++s) {
      if (lengths[s] != 0) h.symbol[next[lengths[s]]++] = static_cast<short>(s);
    }
  }

  // Huffman codes arrive highest bit first, hence one bit at a time. `first` is the first code of
  // the current length and `index` the place of its symbol. With the fixed code, 00110000 is 24
  // after seven bits, not below the 24 codes of that length; at eight bits it is 48, equal to
  // first, so symbol[24] is taken, the literal 0.
  int decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= static_cast<int>(bits(1));
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    throw Bad("bad Huffman code");
  }

  void codes(const Huffman& lengths, const Huffman& distances) {
    static constexpr short length_base[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr short length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int distance_base[] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr short distance_extra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int symbol = decode(lengths);
      if (symbol < 256) {
        out_.push_back(static_cast<unsigned char>(symbol));
      } else if (symbol == 256) {
        return;
      } else {
        // Symbol 266 becomes 9: base 13 plus one extra bit, so a length of 13 or 14. The fixed
        // code also has patterns for 286 and 287, which have no table entry and are refused here.
        symbol -= 257;
        if (symbol >= 29) throw Bad("bad length symbol");
        const int length = length_base[symbol] + static_cast<int>(bits(length_extra[symbol]));
        const int d = decode(distances);
        if (d >= 30) throw Bad("bad distance symbol");
        const std::size_t distance =
            static_cast<std::size_t>(distance_base[d]) + bits(distance_extra[d]);
        if (distance > out_.size()) throw Bad("distance too far back");
        // Copied byte by byte because the source may overlap what is being written: distance 1
        // with length 5 repeats the last byte five times.
        for (int k = 0; k < length; ++k) out_.push_back(out_[out_.size() - distance]);
      }
    }
  }

  void fixed() {
    short lengths[288 + 30];
    for (int s = 0; s < 144; ++s) lengths[s] = 8;
    for (int s = 144; s < 256; ++s) lengths[s] = 9;
    for (int s = 256; s < 280; ++s) lengths[s] = 7;
    for (int s = 280; s < 288; ++s) lengths[s] = 8;
    Huffman length_code, distance_code;
    build(length_code, lengths, 288);
    // The array can be used again because build() has already turned the length code into its own
    // table. The 5-bit patterns 30 and 31 get no symbol, so decode() throws on them.
    for (int s = 0; s < 30; ++s) lengths[s] = 5;
    build(distance_code, lengths, 30);
    codes(length_code, distance_code);
  }

  void dynamic() {
    const int n_length = static_cast<int>(bits(5)) + 257;
    const int n_distance = static_cast<int>(bits(5)) + 1;
    const int n_code = static_cast<int>(bits(4)) + 4;
    static constexpr short order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
    // Room for the largest header: 288 literal and length codes plus 32 distance codes. Entries
    // not sent stay 0, meaning unused.
    short lengths[320] = {};
    for (int k = 0; k < n_code; ++k) lengths[order[k]] = static_cast<short>(bits(3));
    Huffman code_code;
    build(code_code, lengths, 19);
    int index = 0;
    // Both sets of code lengths are read as one sequence, so a repeat may run from the first set
    // into the second. They are split only when the tables are built.
    while (index < n_length + n_distance) {
      const int symbol = decode(code_code);
      if (symbol < 16) {
        lengths[index++] = static_cast<short>(symbol);
        continue;
      }
      short repeated = 0;
      int times = 0;
      if (symbol == 16) {
        if (index == 0) throw Bad("repeat with nothing before");
        repeated = lengths[index - 1];
        times = 3 + static_cast<int>(bits(2));
      } else if (symbol == 17) {
        times = 3 + static_cast<int>(bits(3));
      } else {
        times = 11 + static_cast<int>(bits(7));
      }
      if (index + times > n_length + n_distance) throw Bad("too many code lengths");
      while (times-- > 0) lengths[index++] = repeated;
    }
    Huffman length_code, distance_code;
    build(length_code, lengths, n_length);
    build(distance_code, lengths + n_length, n_distance);
    codes(length_code, distance_code);
  }

  std::string_view in_;
  std::size_t at_ = 0;
  unsigned long bit_buffer_ = 0;
  int bit_count_ = 0;
  std::vector<unsigned char> out_;
};

// The first byte weighs most: 00 00 01 2C gives 300.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// Picks whichever of left, above and upper left is nearest to a + b - c. Ties go to a, then b, and
// must do so to match the encoder. For 10, 20, 15 the estimate is 15, so c is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

PngSummary summarize_png(std::string_view bytes) {
  PngSummary summary;
  try {
    if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8))
      throw Bad("not a PNG");
    std::string idat;
    int depth = 0, colour = 0, interlace = 0;
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
      const std::uint32_t length = big_endian(bytes, at);
      const std::string_view type = bytes.substr(at + 4, 4);
      // 12 is the length, type and checksum fields of four bytes each; the checksum is stepped
      // over without being compared.
      if (at + 12 + length > bytes.size()) throw Bad("chunk runs past the end");
      const std::string_view data = bytes.substr(at + 8, length);
      if (type == "IHDR") {
        summary.width = big_endian(data, 0);
        summary.height = big_endian(data, 4);
        depth = static_cast<unsigned char>(data[8]);
        colour = static_cast<unsigned char>(data[9]);
        interlace = static_cast<unsigned char>(data[12]);
      } else if (type == "IDAT") {
        // One compressed stream may be cut anywhere into several IDAT chunks, so it can be
        // unpacked only after they are joined.
        idat.append(data);
      } else if (type == "IEND") {
        break;
      }
      at += 12 + length;
    }
    // Without an IHDR chunk the depth is still 0, so that case is refused here too.
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
      throw Bad("only 8-bit RGB or RGBA without interlace is read here");
    }
    if (idat.size() < 2) throw Bad("no image data");
    // Skips the two-byte zlib header. The checksum after the data stays unread, because run()
    // stops at the last block.
    const std::vector<unsigned char> raw = Inflater(std::string_view(idat).substr(2)).run();
    const std::size_t channels = colour == 6 ? 4 : 3;
    const std::size_t stride = summary.width * channels;
    // Each row has a filter byte before its pixels: 100 RGBA pixels take 401 bytes.
    if (raw.size() < (stride + 1) * summary.height) throw Bad("image data too short");
    // The zeros stand for the row above the first one, as the filters require.
    std::vector<unsigned char> previous(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < summary.height; ++y) {
      const unsigned char* line = raw.data() + y * (stride + 1);
      const int filter = line[0];
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= channels ? row[i - channels] : 0;
        const int b = previous[i];
        const int c = i >= channels ? previous[i - channels] : 0;
        const int x = line[1 + i];
        int v = 0;
        switch (filter) {
          case 0:
            v = x;
            break;
          case 1:
            v = x + a;
            break;
          case 2:
            v = x + b;
            break;
          case 3:
            v = x + (a + b) / 2;
            break;
          case 4:
            v = x + paeth(a, b, c);
            break;
          default:
            throw Bad("bad filter type");
        }
        // Filter sums wrap at a byte: 200 + 100 is stored as 44.
        row[i] = static_cast<unsigned char>(v & 0xFF);
      }
      for (std::size_t p = 0; p < summary.width; ++p) {
        const unsigned char* px = row.data() + p * channels;
        if (channels == 4 && px[3] == 0) continue;
        const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
        if (lo < 250) ++summary.non_white;
        // Such a pixel has lo below 215, so it has been counted as non_white as well.
        if (hi - lo > 40) ++summary.coloured;
      }
      std::swap(previous, row);
    }
  } catch (const Bad& e) {
    // Size and counts keep what was reached before the fault, so error has to be looked at first.
    summary.error = e.what();
  }
  return summary;
}

}  // namespace gmimp::plot::testing
