#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/pack_format.h"
#include "lib/packwriter.h"

namespace {

std::string KeyBytes(const NameKey& k) {
  return std::string(reinterpret_cast<const char*>(k.bytes), (size_t)k.length * 4);
}

TEST(PackNameKey, SearchForms) {
  NameKey k;
  int n = 0;
  ASSERT_EQ(MakeNameKey("DATA", &k, 1, &n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(k.length, 2);
  EXPECT_EQ(k.parity, 282);
  EXPECT_EQ(KeyBytes(k), std::string("DATA\0\0\0\0", 8));
  // The writer's golden bytes for the same name.
  EXPECT_EQ(PackNameEntry("DATA", 1),
            (std::vector<unsigned char>{2, 0, 26, 1, 'D', 'A', 'T', 'A', 0, 0, 0, 0}));

  ASSERT_EQ(MakeNameKey("abc\\rest", &k, 1, &n), 0);  // stops at the separator
  EXPECT_EQ(n, 3);
  EXPECT_EQ(k.length, 1);
  EXPECT_EQ(KeyBytes(k), std::string("ABC\0", 4));

  NameKey lower, upper;
  MakeNameKey("a.bmp", &lower, 1, nullptr);
  MakeNameKey("A.BMP", &upper, 1, nullptr);
  EXPECT_EQ(KeyBytes(lower), KeyBytes(upper));
  EXPECT_EQ(lower.parity, upper.parity);

  // A double-byte character whose second byte is '\' ends no component, and
  // its second byte (here 'a') is not upper-cased.
  ASSERT_EQ(MakeNameKey("\x95\\\x82\x61/x", &k, 1, &n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(KeyBytes(k), std::string("\x95\\\x82\x61\0\0\0\0", 8));

  // A lead byte before the end stands alone.
  ASSERT_EQ(MakeNameKey("ab\x82", &k, 1, &n), 0);
  EXPECT_EQ(n, 3);

  // The parity wraps at 65536: 300 x 0xFF = 76500.
  std::string long_name(300, '\xFF');
  ASSERT_EQ(MakeNameKey(long_name.c_str(), &k, 1, &n), 0);
  EXPECT_EQ(k.parity, 76500 % 65536);
  EXPECT_EQ(k.length, 76);

  // A component longer than a key holds is refused.
  std::string too_long(1021, 'x');
  EXPECT_EQ(MakeNameKey(too_long.c_str(), &k, 1, &n), -1);
  EXPECT_EQ(MakeNameKey(std::string(1020, 'x').c_str(), &k, 1, &n), 0);
  EXPECT_EQ(k.length, 256);
}

TEST(PackKey, ConstantsAndScramble) {
  ArchiveKey def, fb, other;
  MakeArchiveKey(nullptr, &def);
  MakeFallbackKey(&fb);
  MakeArchiveKey("", &other);
  EXPECT_EQ(memcmp(def.bytes, other.bytes, 12), 0);  // an empty key string is no key
  EXPECT_NE(memcmp(def.bytes, fb.bytes, 12), 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NE(def.bytes[i], 0) << i;
    EXPECT_NE(fb.bytes[i], 0) << i;
  }
  // Word-wise scrambling equals the byte-by-byte rule at every phase.
  std::vector<unsigned char> plain(100);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = (unsigned char)(i * 7 + 1);
  for (uint64_t pos : {0ULL, 1ULL, 5ULL, 11ULL, 12ULL, 1000ULL, (1ULL << 40) + 3}) {
    for (size_t len : {0u, 1u, 11u, 12u, 13u, 37u, 100u}) {
      std::vector<unsigned char> b = plain;
      XorWithKey(b.data(), len, pos, &def);
      for (size_t i = 0; i < plain.size(); ++i) {
        unsigned char want = i < len ? plain[i] ^ def.bytes[(pos + i) % 12] : plain[i];
        ASSERT_EQ(b[i], want) << pos << " " << len << " " << i;
      }
    }
  }
}

TEST(PackKey, CodePages) {
  EXPECT_EQ(CharFormatOfCodePage(4, 932), 1);
  EXPECT_EQ(CharFormatOfCodePage(5, 949), 2);
  EXPECT_EQ(CharFormatOfCodePage(6, 950), 3);
  EXPECT_EQ(CharFormatOfCodePage(6, 936), 4);
  EXPECT_EQ(CharFormatOfCodePage(6, (1ULL << 32) | 949), 0);
  EXPECT_EQ(CharFormatOfCodePage(3, 949), 0);  // no code page before version 4
  EXPECT_EQ(CharFormatOfCodePage(5, 1252), 0);
}

// An LZ block from hand-made tokens.
std::vector<unsigned char> Block(uint32_t d, unsigned char k, const std::vector<unsigned char>& t) {
  std::vector<unsigned char> b;
  uint32_t s = (uint32_t)(9 + t.size());
  for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(d >> (8 * i)));
  for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(s >> (8 * i)));
  b.push_back(k);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

std::string Decode(const std::vector<unsigned char>& b, uint64_t dest_size, int64_t* result) {
  std::vector<unsigned char> out(dest_size + 1, 0xEE);
  *result = LzDecode(b.data(), b.size(), out.data(), dest_size);
  EXPECT_EQ(out[dest_size], 0xEE);  // nothing written beyond D
  return std::string(out.begin(), out.begin() + (long)dest_size);
}

TEST(PackLz, HandMadeStreams) {
  int64_t r;
  // K, K is one byte K.
  EXPECT_EQ(Decode(Block(1, 7, {7, 7}), 1, &r), "\x07");
  EXPECT_EQ(r, 1);
  // b, then length 10 at distance 1: m = 6, c = 48, above K = 0 so b1 = 49.
  EXPECT_EQ(Decode(Block(11, 0, {'b', 0, 49, 0}), 11, &r), std::string(11, 'b'));
  EXPECT_EQ(r, 11);
  // b1 below K is c itself: K = 200, c = 48.
  EXPECT_EQ(Decode(Block(11, 200, {'b', 200, 48, 0}), 11, &r), std::string(11, 'b'));
  // Extended length 100: m = 96, c = 4, e = 3.
  EXPECT_EQ(Decode(Block(101, 0, {'z', 0, 5, 3, 0}), 101, &r), std::string(101, 'z'));
  // Overlapping copy: "ab" then 7 at distance 2.
  EXPECT_EQ(Decode(Block(9, 0, {'a', 'b', 0, (3 << 3) + 1, 1}), 9, &r), "ababababa");
  // Two-byte distance 300: c = 1 (m 0, width 2), b1 = 2.
  std::vector<unsigned char> t;
  for (int i = 0; i < 300; ++i) t.push_back((unsigned char)(i % 251 + 1));
  t.insert(t.end(), {0, 2, (unsigned char)(299 & 0xFF), (unsigned char)(299 >> 8)});
  std::string out = Decode(Block(304, 0, t), 304, &r);
  EXPECT_EQ(r, 304);
  EXPECT_EQ(out.substr(300), out.substr(0, 4));
  // Three-byte distance 70000 after a long run made by matches of 8195.
  t = {'q'};
  for (int i = 0; i < 9; ++i) t.insert(t.end(), {0, (unsigned char)(((31 << 3) | 4) + 1), 255, 0});
  t.insert(t.end(), {'r', 0, 3, 0x6F, 0x11, 0x01});  // c = 2 (width 3), d - 1 = 69999
  const uint32_t d = 1 + 9 * 8195 + 1 + 4;
  out = Decode(Block(d, 0, t), d, &r);
  EXPECT_EQ(r, (int64_t)d);
  EXPECT_EQ(out.substr(d - 4), out.substr(d - 4 - 70000, 4));
}

TEST(PackLz, BrokenBlocksAreRefused) {
  struct Case {
    const char* what;
    std::vector<unsigned char> block;
    uint64_t dest;
  } cases[] = {
      {"width-3 distance", Block(8, 0, {'a', 0, 4, 0, 0, 0, 0}), 8},
      {"distance before the start", Block(6, 0, {'a', 0, 9, 1}), 6},
      {"token cut after K", Block(2, 0, {'a', 0}), 2},
      {"token cut before the length byte", Block(200, 0, {'a', 0, 5}), 200},
      {"token cut in the distance", Block(10, 0, {'a', 0, 2, 0}), 10},
      {"output beyond D", Block(3, 0, {'a', 'b', 'c', 'd'}), 3},
      {"match beyond D", Block(5, 0, {'a', 0, 49, 0}), 5},
      {"output short of D", Block(5, 0, {'a'}), 5},
      {"D differs from the entry's size", Block(1, 0, {'a'}), 2},
  };
  for (const Case& c : cases) {
    int64_t r;
    Decode(c.block, c.dest, &r);
    EXPECT_EQ(r, -1) << c.what;
  }
  std::vector<unsigned char> b = Block(1, 0, {'a'});
  unsigned char out[4];
  b[4] = 8;  // S below 9
  EXPECT_EQ(LzDecode(b.data(), b.size(), out, 1), -1);
  b[4] = 11;  // S beyond the block
  EXPECT_EQ(LzDecode(b.data(), b.size(), out, 1), -1);
  EXPECT_EQ(LzDecode(b.data(), 8, out, 1), -1);  // shorter than a block header
  b[4] = 10;
  EXPECT_EQ(LzDecode(b.data(), b.size(), nullptr, 0), 1);  // D only
}

TEST(PackLz, EncoderRoundTrips) {
  std::mt19937 rng(5);
  std::vector<std::vector<unsigned char>> inputs;
  std::vector<unsigned char> random(200000);
  for (auto& c : random) c = (unsigned char)rng();
  inputs.push_back(random);
  std::vector<unsigned char> rep;
  for (int i = 0; i < 100000; ++i) rep.push_back((unsigned char)("glimspark "[i % 10]));
  inputs.push_back(rep);
  inputs.push_back(std::vector<unsigned char>(50000, 0));  // every byte is the least rare
  std::vector<unsigned char> mixed;
  for (int i = 0; i < 30000; ++i) mixed.push_back((unsigned char)(i % 7 == 0 ? rng() : i & 0xFF));
  inputs.push_back(mixed);
  inputs.push_back({42});
  // Far repeats need 3-byte distances.
  std::vector<unsigned char> far(random.begin(), random.begin() + 70000);
  far.insert(far.end(), random.begin(), random.begin() + 5000);
  inputs.push_back(far);
  for (const auto& in : inputs) {
    std::vector<unsigned char> block = LzEncode(in.data(), in.size());
    std::vector<unsigned char> out(in.size());
    ASSERT_EQ(LzDecode(block.data(), block.size(), out.data(), out.size()), (int64_t)in.size());
    EXPECT_EQ(out, in);
  }
  EXPECT_LT(LzEncode(rep.data(), rep.size()).size(), rep.size() / 50);
}

}  // namespace
