// How many bytes the terminal front end writes per frame while a checker falls, with the real
// control sequences of an xterm-256color terminal, in 24-bit and in 256 colours.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "opponent/weight_table.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_cells.h"
#include "presentation/board_picture.h"
#include "presentation/drop_animation.h"
#include "services/machine.h"

namespace zeltivor::terminal {
namespace {

// Presents at most 60 times a second of the run's timeline as the terminal platform does,
// counting what each frame writes.
class FrameCountingPlatform final : public Platform {
 public:
  explicit FrameCountingPlatform(TerminalControls controls) : writer_(std::move(controls)) {}

  void present(const Screen& screen, Cycles at) override {
    if (at < nextFrameAt_ || screen.revision() == shownRevision_) return;
    const std::size_t bytes = writer_.update(renderCells(screen, 80, 25, Layout)).size();
    shownRevision_ = screen.revision();
    nextFrameAt_ = at + TimerHz / 60;
    if (counting_) {
      bytes_ += bytes;
      ++frames_;
    }
  }
  void startTone(const Tone& /*tone*/) override {}
  void stopTones(Cycles /*at*/) override {}

  void startCounting() { counting_ = true; }
  std::size_t bytes() const { return bytes_; }
  int frames() const { return frames_; }

 private:
  static constexpr PictureInTerminal Layout{1, 0, 0};
  FrameWriter writer_;
  Cycles nextFrameAt_ = 0;
  std::uint64_t shownRevision_ = ~0ull;
  bool counting_ = false;
  std::size_t bytes_ = 0;
  int frames_ = 0;
};

void fallingChecker(benchmark::State& state, ColourDepth depth) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::string error;
  const auto terminal = CursesTerminal::open(input, output, "xterm-256color", error);
  if (!terminal) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t bytes = 0;
  int frames = 0;
  for (auto _ : state) {
    FrameCountingPlatform platform(terminal->controls(depth, true));
    Machine machine(platform, builtInWeightLines());
    CheckerImages images;
    setUpScreen(machine.screen(), images);
    machine.screen().selectPalette(2);
    platform.present(machine.screen(), 0);  // the whole board once, not counted
    machine.advance(TimerHz);
    platform.startCounting();
    Board board;
    const int row = board.placeChecker(4, 'X');
    Task<> drop = animateDrop(machine, board, images, 4, row);
    machine.start(drop.handle());
    for (RunWait wait = machine.advance(machine.now()); !wait.over && wait.deadline;) {
      wait = machine.advance(*wait.deadline);
    }
    platform.present(machine.screen(), machine.now() + TimerHz);  // the checker at rest
    bytes = platform.bytes();
    frames = platform.frames();
  }
  state.counters["frames"] = frames;
  state.counters["bytes_per_frame"] = frames > 0 ? static_cast<double>(bytes) / frames : 0;
  std::fclose(input);
  std::fclose(output);
}

BENCHMARK_CAPTURE(fallingChecker, true_colour, ColourDepth::TrueColour);
BENCHMARK_CAPTURE(fallingChecker, indexed_256, ColourDepth::Indexed256);

}  // namespace
}  // namespace zeltivor::terminal
