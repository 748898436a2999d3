// The marker loop's rules and file input across the 4,096-byte buffer.
#include <gtest/gtest.h>

#include <memory>

#include "jpg_test_util.h"
#include "support/test_support.h"

using namespace jpgtest;

namespace {

struct Read {
  int rc = 0;
  int jpegColor = 0;
  Bytes pixels;
};

// One read of the given type into a 64x48 RGB buffer (file types read path).
Read ReadAs(const Bytes& jpeg, int ioType, const char* path = nullptr) {
  Read out;
  out.pixels.assign(64 * 48 * 3, 0);
  auto r = std::make_unique<JPG_RECORD>();
  EXPECT_EQ(jpgInit(r.get()), 0);
  r->DibPixels = out.pixels.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = std::uint32_t(jpeg.size());
  r->JpegFileName = path;
  out.rc = jpgRead(r.get(), ioType);
  out.jpegColor = r->JpegColor;
  EXPECT_EQ(jpgFree(r.get()), 0);
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A segment with the given marker and payload.
Bytes Segment(std::uint8_t marker, const Bytes& payload) {
  Bytes s = {0xFF, marker, std::uint8_t((payload.size() + 2) >> 8), std::uint8_t(payload.size() + 2)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

}  // namespace

TEST(JpgMarkers, StreamRules) {
  const Bytes image = Fixture("s420.jpg");
  const Bytes body(image.begin() + 2, image.end());  // without its SOI
  const Bytes reference = ReadAs(image, JPG_IO_READ_IMAGE_MEM).pixels;
  const int dqt = FindMarker(image, 0xDB), sof = FindMarker(image, 0xC0);
  ASSERT_GT(dqt, 0);
  ASSERT_GT(sof, dqt);
  const Bytes tables(image.begin() + 2, image.begin() + sof);  // APP0 and DQT

  // A header read must start at SOI.
  EXPECT_EQ(ReadAs(body, JPG_IO_READ_PARAMS_MEM).rc, JPG_ERR_NOT_JPEG);
  // Tables alone, EOI, then SOI and the whole image.
  Read later = ReadAs(Join({{0xFF, 0xD8}, tables, {0xFF, 0xD9}, image}), JPG_IO_READ_IMAGE_MEM);
  EXPECT_EQ(later.rc, 0);
  EXPECT_EQ(later.pixels, reference);
  // Tables alone, EOI, then anything but SOI.
  EXPECT_EQ(ReadAs(Join({{0xFF, 0xD8}, tables, {0xFF, 0xD9, 0xFF, 0xC4}, body}), JPG_IO_READ_IMAGE_MEM).rc,
            JPG_ERR_NO_IMAGE);
  // RST markers and unknown segments between segments are passed over.
  Read padded = ReadAs(Join({{0xFF, 0xD8, 0xFF, 0xD3}, Segment(0xE5, {1, 2, 3}), {0xFF, 0xD0}, body}),
                       JPG_IO_READ_IMAGE_MEM);
  EXPECT_EQ(padded.rc, 0);
  EXPECT_EQ(padded.pixels, reference);
}

TEST(JpgMarkers, AdobeAndJfifDecideTheColourOfThreeComponents) {
  const Bytes image = Fixture("s444.jpg");
  const int app0 = FindMarker(image, 0xE0);
  ASSERT_EQ(app0, 2);
  const std::size_t app0Size = 2 + ((image[4] << 8) | image[5]);
  const Bytes bare = Join({{0xFF, 0xD8}, Bytes(image.begin() + 2 + std::ptrdiff_t(app0Size), image.end())});
  auto adobe = [&](std::uint8_t transform) {
    return Join({{0xFF, 0xD8}, Segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform}),
                 Bytes(bare.begin() + 2, bare.end())});
  };
  struct Case {
    const char* what;
    Bytes jpeg;
    int colour;
  } cases[] = {
      {"JFIF", image, JPG_COLOR_YCBCR},
      {"no marker keeps the caller's colour", bare, JPG_COLOR_YCBCR},
      {"Adobe without transform", adobe(0), JPG_COLOR_RGB},
      {"Adobe with transform", adobe(1), JPG_COLOR_YCBCR},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAs(c.jpeg, JPG_IO_READ_PARAMS_MEM).jpegColor, c.colour) << c.what;
}

TEST(JpgFiles, ReadsAcrossBufferRefills) {
  // The image is moved along the 4,096-byte file buffer's edge one byte at
  // a time: every segment length, marker and entropy byte straddles a
  // refill once.
  testing_support::TempDir dir;
  const Bytes image = Fixture("s420.jpg");
  const Bytes reference = ReadAs(image, JPG_IO_READ_IMAGE_MEM).pixels;
  const std::size_t first = 4096 - image.size() - 8;
  for (std::size_t pad = first; pad <= 4096; ++pad) {
    // SOI, an unknown APP segment of pad bytes in all, then the image after its SOI.
    Bytes jpeg = Join({{0xFF, 0xD8}, Segment(0xE3, Bytes(pad - 4, 0x55)), Bytes(image.begin() + 2, image.end())});
    const std::string path = dir.Write("b.jpg", std::string(jpeg.begin(), jpeg.end()));
    Read got = ReadAs(jpeg, JPG_IO_READ_IMAGE_FILE, path.c_str());
    ASSERT_EQ(got.rc, 0) << pad;
    ASSERT_EQ(got.pixels, reference) << pad;
    if (pad % 97 != 0) continue;
    // Parameters, then the image data from where the parameter read left the file.
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    r->JpegFileName = path.c_str();
    ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_PARAMS_FILE), 0) << pad;
    Bytes px(64 * 48 * 3);
    r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
    EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_DATA_FILE), 0) << pad;
    EXPECT_EQ(px, reference) << pad;
    jpgFree(r.get());
  }
}
