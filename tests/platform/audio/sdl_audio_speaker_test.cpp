#include "platform/audio/sdl_audio_speaker.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/alsa_playback.h"
#include "platform/audio/sound_analysis.h"
#include "platform/audio/square_wave.h"
#include "platform/clock/wall_clock.h"
#include "support/private_folder.h"

namespace zeltivor {
namespace {

constexpr Cycles FrameTone = 3 * CyclesPer32ndTick;
// Tones are placed this far ahead of the clock, as a game that runs ahead of it places them: on
// a busy machine the test's own thread may be held back for as long, and a tone asked for after
// its time would be cut short.
constexpr Cycles RequestMargin = cyclesFromMilliseconds(250);
// How far the disk driver, which paces itself by sleeping, may fall behind real time on a busy
// machine.
constexpr Cycles DiskDriverLag = cyclesFromMilliseconds(250);

// A time on the timeline that is still ahead once the test has asked for its tones.
Cycles soon() {
  return wallClockNow() + RequestMargin;
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  // A capture that the driver has not written to yet is empty, and has no data to copy.
  if (!samples.empty()) {
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  }
  return samples;
}

// Waits until the capture holds the given number of sounds, each of them followed by silence
// (the last one for a tenth of a second): the disk driver writes as late as a busy machine lets
// it. Bounded, for a speaker that never plays them.
void waitForSounds(const std::filesystem::path& capture, int sampleRate, std::size_t count) {
  const std::int64_t silenceAfter = sampleRate / 10;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const auto samples = readSamples(capture);
    const auto sounds = testing::findSounds(samples);
    if (sounds.size() >= count &&
        std::ssize(samples) >= sounds.back().firstSample + sounds.back().length + silenceAfter) {
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the disk driver wrote " << sounds.size() << " of " << count
                    << " sound(s) in 30 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class SpeakerOnDiskDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
  }

  testing::PrivateFolder folder_{"speaker"};
  const std::filesystem::path capture_ = folder_.path() / "sound.raw";
};

// Plays tones the way the game hands over those of a move: all at once before the first is
// heard, each at the end of the one before.
void playJoined(SdlAudioSpeaker& speaker, const std::vector<int>& frequencies) {
  Cycles start = soon();
  for (const int frequency : frequencies) {
    speaker.startTone({start, frequency, FrameTone});
    start += FrameTone;
  }
}

TEST_F(SpeakerOnDiskDriver, PlaysADropSampleExactly) {
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics);
  ASSERT_NE(speaker, nullptr) << diagnostics.str();
  EXPECT_EQ(diagnostics.str(), "");
  std::vector<int> drop;
  std::vector<testing::HeardTone> expected;
  for (int frequency = 990; frequency >= 590; frequency -= 10) {
    drop.push_back(frequency);
    expected.push_back({frequency, 3});
  }
  playJoined(*speaker, drop);
  const int sampleRate = speaker->sampleRate();
  waitForSounds(capture_, sampleRate, 1);
  speaker.reset();

  const auto samples = readSamples(capture_);
  const auto sounds = testing::findSounds(samples);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].length, testing::samplesIn(41 * FrameTone, sampleRate));
  EXPECT_EQ(testing::checkTonesHeard(samples, sampleRate, expected, 4.0),
            std::vector<std::string>{});
}

TEST_F(SpeakerOnDiskDriver, AStopEndsTheToneAtItsPlaceOnTheTimeline) {
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics);
  ASSERT_NE(speaker, nullptr) << diagnostics.str();
  const Cycles start = soon();
  speaker->startTone({start, 440, 64 * CyclesPer32ndTick});  // two ticks, about 110 ms
  // Told before the tone is heard, as a game that runs ahead of the clock tells it.
  const Cycles stop = start + cyclesFromMilliseconds(30);
  speaker->stopTones(stop);
  const int sampleRate = speaker->sampleRate();
  waitForSounds(capture_, sampleRate, 1);
  speaker.reset();

  const auto sounds = testing::findSounds(readSamples(capture_));
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].length, testing::samplesIn(stop - start, sampleRate), 1);
}

TEST_F(SpeakerOnDiskDriver, TellsWhenEachSoundBeganOnTheDeviceOnce) {
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics);
  ASSERT_NE(speaker, nullptr) << diagnostics.str();
  const Cycles oneSample = TimerHz / speaker->sampleRate() + 1;
  EXPECT_EQ(speaker->takeSoundBeginning(), std::nullopt);
  for (int sound = 0; sound < 2; ++sound) {
    SCOPED_TRACE(sound);
    // Two joined tones make one sound with one beginning.
    const Cycles start = soon();
    speaker->startTone({start, 990, FrameTone});
    speaker->startTone({start + FrameTone, 980, FrameTone});
    waitForSounds(capture_, speaker->sampleRate(), sound + 1);
    const auto beginning = speaker->takeSoundBeginning();
    ASSERT_TRUE(beginning.has_value());
    // Heard where the speaker placed it, as far behind the timeline as it plays, or later by
    // what the disk driver lags behind real time on a busy machine; handed over within one
    // buffer (the lead less the slack) before it is heard, and no sooner than the slack that
    // lets late requests join.
    const Cycles buffer = speaker->lead() - SpeakerSlack;
    EXPECT_GE(beginning->heard, start + speaker->lead() - oneSample);
    EXPECT_LT(beginning->heard, start + speaker->lead() + DiskDriverLag);
    EXPECT_LE(beginning->handedOver, beginning->heard);
    EXPECT_LT(beginning->heard - beginning->handedOver, buffer);
    EXPECT_GE(beginning->handedOver, start + SpeakerSlack - oneSample);
    EXPECT_EQ(speaker->takeSoundBeginning(), std::nullopt);
  }
}

// The loudest sample of one 440 Hz tone played at the given volume.
int peakAt(std::optional<int> volume) {
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics, volume);
  EXPECT_NE(speaker, nullptr) << diagnostics.str();
  if (speaker == nullptr) return -1;
  const Cycles start = soon();
  speaker->startTone({start, 440, 8 * CyclesPer32ndTick});
  waitForSounds(std::getenv("SDL_DISKAUDIOFILE"), speaker->sampleRate(), 1);
  speaker.reset();
  int peak = 0;
  for (const std::int16_t sample : readSamples(std::getenv("SDL_DISKAUDIOFILE"))) {
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return peak;
}

TEST_F(SpeakerOnDiskDriver, VolumeSetsTheLoudness) {
  const int silent = peakAt(0);
  const int quiet = peakAt(10);
  const int usual = peakAt(std::nullopt);
  const int loudest = peakAt(100);
  // At 0 the sound keeps its place but is no louder than the least step.
  EXPECT_EQ(silent, 1);
  EXPECT_LT(quiet, usual);
  EXPECT_LT(usual, loudest);
  EXPECT_EQ(usual, peakAt(DefaultVolumePercent));
  // Even the loudest square wave leaves room below full scale.
  EXPECT_LE(loudest, 32767 / 2 + 1);
}

TEST(Speaker, WithoutAnAudioDeviceSaysSoInOneLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::ostringstream diagnostics;
  EXPECT_EQ(SdlAudioSpeaker::open(diagnostics), nullptr);
  const std::string said = diagnostics.str();
  EXPECT_NE(said.find("no sound"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.back(), '\n');
}

// The names of this process's threads seen while it lives, looked at every millisecond.
class ThreadNamesSeen {
 public:
  ThreadNamesSeen()
      : watcher_([this] {
          while (!done_) {
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
              std::string name;
              std::getline(std::ifstream(task.path() / "comm"), name);
              names_.insert(name);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  // Stops looking; the names seen until now.
  const std::set<std::string>& names() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
    return names_;
  }
  ~ThreadNamesSeen() { names(); }

 private:
  std::atomic<bool> done_ = false;
  std::set<std::string> names_;
  std::thread watcher_;
};

// What SDL names the thread with which its ALSA driver scans for devices.
constexpr const char* AlsaScanThread = "SDLHotplugALSA";

struct AlsaCase {
  const char* name;
  const char* drivers;         // SDL_AUDIODRIVER
  const char* alsaDefault;     // ALSA's default playback device, as its configuration writes it
  const char* expectedDriver;  // or none: no sound
};

void PrintTo(const AlsaCase& test, std::ostream* out) {
  *out << test.name;
}

const AlsaCase alsaCases[] = {
    {"WithADevice", "alsa", "type null", "alsa"},
    {"WithoutADevice", "alsa", "type hw card 31", nullptr},
    {"WithADeviceBeforeTheNextNamed", "alsa,disk", "type null", "alsa"},
    // As ever, SDL takes no driver after ALSA's, which starts wherever ALSA's library is.
    {"WithoutADeviceBeforeTheNextNamed", "alsa,disk", "type hw card 31", nullptr},
    {"WithoutADeviceAfterTheOneNamedFirst", "disk,alsa", "type hw card 31", "disk"},
};

// ALSA with a configuration of its own alone, so that the machine's sound cards play no part.
class AlsaConfigured : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("ALSA_CONFIG_PATH"); }
  // ALSA's default device as the configuration writes it; SDL's drivers as SDL_AUDIODRIVER
  // names them, or unset.
  void configure(const char* alsaDefault, const char* drivers) {
    std::ofstream(config_) << "pcm.!default { " << alsaDefault << " }\n";
    setenv("ALSA_CONFIG_PATH", config_.c_str(), 1);
    unsetenv("AUDIODEV");
    if (drivers != nullptr) {
      setenv("SDL_AUDIODRIVER", drivers, 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
  }

  testing::PrivateFolder folder_{"alsa"};
  const std::filesystem::path config_ = folder_.path() / "asound.conf";
  const std::filesystem::path capture_ = folder_.path() / "sound.raw";
};

class SpeakerThroughAlsa : public AlsaConfigured, public ::testing::WithParamInterface<AlsaCase> {
 protected:
  void SetUp() override { configure(GetParam().alsaDefault, GetParam().drivers); }
};

TEST_P(SpeakerThroughAlsa, OpensWhereALSAHasADeviceAndElseNeverStartsItsDriver) {
  const AlsaCase& test = GetParam();
  ThreadNamesSeen threads;
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics);
  if (test.expectedDriver == nullptr) {
    EXPECT_EQ(speaker, nullptr);
    const std::string said = diagnostics.str();
    EXPECT_EQ(said.rfind("zeltivor: no sound (ALSA cannot open default: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  } else {
    ASSERT_NE(speaker, nullptr) << diagnostics.str();
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), test.expectedDriver);
    speaker->startTone({wallClockNow(), 440, FrameTone});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool alsaDriverRan = threads.names().contains(AlsaScanThread);
  EXPECT_EQ(alsaDriverRan,
            test.expectedDriver != nullptr && std::string_view(test.expectedDriver) == "alsa");
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeakerThroughAlsa, ::testing::ValuesIn(alsaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where no driver is named, SDL tries those this machine may have before ALSA's, if any.
TEST_F(AlsaConfigured, WithoutADeviceAndNoDriverNamedALSAsDriverNeverStarts) {
  configure("type hw card 31", nullptr);
  ThreadNamesSeen threads;
  std::ostringstream diagnostics;
  auto speaker = SdlAudioSpeaker::open(diagnostics);
  if (speaker == nullptr) {
    EXPECT_EQ(diagnostics.str().rfind("zeltivor: no sound (ALSA cannot open default: ", 0), 0u)
        << diagnostics.str();
  } else {
    EXPECT_STRNE(SDL_GetCurrentAudioDriver(), "alsa");
  }
  speaker.reset();
  EXPECT_FALSE(threads.names().contains(AlsaScanThread));
}

TEST_F(AlsaConfigured, ADeviceNamedInTheEnvironmentIsShownEscaped) {
  configure("type hw card 31", "alsa");
  setenv("AUDIODEV", "x\x1b]0;title\a", 1);
  const std::optional<std::string> refusal = alsaPlaybackRefusal();
  unsetenv("AUDIODEV");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->rfind("ALSA cannot open x\\x1b]0;title\\x07: ", 0), 0u) << *refusal;
}

}  // namespace
}  // namespace zeltivor
