// WavWriter in process: the header carries the sizes and the format, the samples are the mix
// clipped to 16 bits, an empty mix is a valid empty file, and a writer that was not finished, or
// failed, leaves no file.
#include "programs/media/wav_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nl::media {
namespace {

namespace fs = std::filesystem;

// A test here opens a writer on a path in its own temporary folder, feeds it interleaved stereo
// floats through AddSound, and then calls Finish or drops the writer early. Files are read back or
// looked for only after wav.reset(), when the destructor has run. The helpers below pick numbers
// out of the raw bytes at fixed offsets.
class WavWriterTest : public testing::Test {
 protected:
  WavWriterTest() {
    std::string pattern = (fs::temp_directory_path() / "nl-wav-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer; dir_
    // keeps its own copy after pattern is gone.
    dir_ = ::mkdtemp(pattern.data());
  }
  ~WavWriterTest() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which would end the
    // whole test program from a destructor.
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Goes from the highest byte down: 01 02 00 00 gives 0x0201, 513. Without the unsigned cast a
  // byte from 0x80 up could sign-extend over the higher bits.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::int16_t SampleAt(const std::string& bytes, std::uint32_t frame, int channel) {
  // A 44-byte header, then 4 bytes a frame, left sample first: frame 1000, channel 1 is at 44 +
  // 4000 + 2 = 4046.
  std::size_t at = 44 + 4 * frame + 2 * channel;
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                   (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

TEST_F(WavWriterTest, HeaderHoldsTheSizesAndSamplesAreClippedToSixteenBits) {
  const fs::path path = dir_ / "mix.wav";
  std::string problem;
  std::unique_ptr<WavWriter> wav = WavWriter::Open(path.string(), problem);
  ASSERT_TRUE(wav) << problem;
  const std::vector<float> silence(2 * 1000, 0.0f);
  std::vector<float> loud(2 * 470);
  // Even indexes are the left channel, odd ones the right, so only the right is out of range.
  for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = i % 2 == 0 ? 0.5f : -2.0f;
  ASSERT_TRUE(wav->AddSound(silence.data(), 1000));
  ASSERT_TRUE(wav->AddSound(loud.data(), 470));
  ASSERT_TRUE(wav->Finish()) << wav->Problem();
  wav.reset();

  const std::string bytes = ReadBytes(path);
  const std::uint32_t frames = 1470;
  ASSERT_EQ(bytes.size(), 44u + 4u * frames);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(LittleEndian(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  // One 32-bit read covers two 16-bit fields: the format tag in the low half, the channel count in
  // the high half.
  EXPECT_EQ(LittleEndian(bytes, 20), (2u << 16) | 1u);  // PCM, two channels
  EXPECT_EQ(LittleEndian(bytes, 24), 44100u);
  EXPECT_EQ(LittleEndian(bytes, 28), 44100u * 4u);
  EXPECT_EQ(LittleEndian(bytes, 32), (16u << 16) | 4u);  // block align 4, 16 bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(LittleEndian(bytes, 40), 4u * frames);
  EXPECT_EQ(SampleAt(bytes, 999, 0), 0);
  EXPECT_EQ(SampleAt(bytes, 1000, 0), 16384);   // 0.5
  // The lower limit is -32767, not -32768, as with a clip to -1 and a scale of 32767.
  EXPECT_EQ(SampleAt(bytes, 1000, 1), -32767);  // clipped from -2
  EXPECT_EQ(SampleAt(bytes, frames - 1, 0), 16384);
}

TEST_F(WavWriterTest, NothingMixedIsAnEmptyValidFile) {
  const fs::path path = dir_ / "empty.wav";
  std::string problem;
  std::unique_ptr<WavWriter> wav = WavWriter::Open(path.string(), problem);
  ASSERT_TRUE(wav && wav->Finish());
  wav.reset();
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(LittleEndian(bytes, 4), 36u);
  EXPECT_EQ(LittleEndian(bytes, 40), 0u);
}

TEST_F(WavWriterTest, UnfinishedFileIsRemoved) {
  const fs::path path = dir_ / "cut.wav";
  std::string problem;
  std::unique_ptr<WavWriter> wav = WavWriter::Open(path.string(), problem);
  ASSERT_TRUE(wav);
  const std::vector<float> silence(2 * 100, 0.0f);
  ASSERT_TRUE(wav->AddSound(silence.data(), 100));
  wav.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(WavWriterTest, FullDiskFailsNamingTheFileAndLeavesNothing) {
  const fs::path path = dir_ / "full.wav";
  // /dev/full can be opened, but writes to it fail with ENOSPC.
  fs::create_symlink("/dev/full", path);
  std::string problem;
  std::unique_ptr<WavWriter> wav = WavWriter::Open(path.string(), problem);
  ASSERT_TRUE(wav) << problem;  // the header is still in the buffer
  const std::vector<float> silence(2 * 4096, 0.0f);
  // Buffering decides which of the two calls meets the error, so either may fail.
  bool written = wav->AddSound(silence.data(), 4096) && wav->Finish();
  EXPECT_FALSE(written);
  EXPECT_EQ(wav->Problem(), "cannot write " + path.string() + ": No space left on device");
  EXPECT_FALSE(wav->AddSound(silence.data(), 1));  // only waits to be destroyed
  wav.reset();
  // symlink_status looks at the link itself; following it would find /dev/full, which still
  // exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(WavWriterTest, FolderThatIsAFileIsRefusedAtOnce) {
  std::ofstream(dir_ / "blocker") << "a file";
  std::string problem;
  EXPECT_FALSE(WavWriter::Open((dir_ / "blocker" / "mix.wav").string(), problem));
  EXPECT_EQ(problem,
            "cannot write " + (dir_ / "blocker" / "mix.wav").string() + ": Not a directory");
}

}  // namespace
}  // namespace nl::media
