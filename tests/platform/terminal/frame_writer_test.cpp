#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zeltivor::terminal {
namespace {

constexpr Rgb Black{0x00, 0x00, 0x00};
constexpr Rgb Green{0x00, 0xAA, 0x00};
constexpr Rgb Red{0xAA, 0x00, 0x00};
constexpr Rgb Brown{0xAA, 0x55, 0x00};

const std::string Upper = "\u2580";
const std::string Lower = "\u2584";
const std::string Full = "\u2588";

std::string name(Rgb colour) {
  if (colour == Black) return "black";
  if (colour == Green) return "green";
  if (colour == Red) return "red";
  return "brown";
}

// Readable stand-ins for the terminal's control sequences.
TerminalControls fakeControls(bool blockCharacters = true) {
  return {[](int column, int row) {
            return "<" + std::to_string(column) + "," + std::to_string(row) + ">";
          },
          [](Rgb colour) { return "<fg " + name(colour) + ">"; },
          [](Rgb colour) { return "<bg " + name(colour) + ">"; }, blockCharacters};
}

// A terminal that understands the stand-ins above: what each cell shows, glyph and colours.
class FakeTerminal {
 public:
  struct Shown {
    std::string glyph = "?";
    std::string foreground = "?";
    std::string background = "?";
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  FakeTerminal(int columns, int rows)
      : columns_(columns), cells_(static_cast<std::size_t>(columns * rows)) {}

  void play(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '<') {
        const std::size_t end = bytes.find('>', at);
        control(bytes.substr(at + 1, end - at - 1));
        at = end + 1;
        continue;
      }
      // The block characters are three bytes of UTF-8, all else one.
      const std::size_t length = static_cast<unsigned char>(bytes[at]) >= 0x80 ? 3 : 1;
      write(bytes.substr(at, length));
      at += length;
    }
  }

  const Shown& at(int column, int row) const { return cells_[row * columns_ + column]; }

 private:
  void control(const std::string& token) {
    if (token.starts_with("fg ")) {
      foreground_ = token.substr(3);
    } else if (token.starts_with("bg ")) {
      background_ = token.substr(3);
    } else {
      const std::size_t comma = token.find(',');
      cursor_ = std::stoi(token.substr(comma + 1)) * columns_ + std::stoi(token.substr(0, comma));
    }
  }

  void write(const std::string& glyph) {
    ASSERT_GE(cursor_, 0) << "a cell written where the cursor may be anywhere";
    cells_[static_cast<std::size_t>(cursor_)] = {glyph, foreground_, background_};
    // Past the last column the cursor waits to wrap, somewhere that depends on the terminal.
    cursor_ = (cursor_ + 1) % columns_ == 0 ? -1 : cursor_ + 1;
  }

  int columns_;
  std::vector<Shown> cells_;
  int cursor_ = -1;
  std::string foreground_ = "?";
  std::string background_ = "?";
};

CellGrid blackGrid(int columns = 4, int rows = 3) {
  CellGrid grid(columns, rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) grid.at(column, row) = {Black, Black, 0, {}};
  }
  return grid;
}

// A writer that has already drawn an all-black grid.
FrameWriter writerShowingBlack() {
  FrameWriter writer(fakeControls());
  writer.update(blackGrid());
  return writer;
}

TEST(FrameWriterTest, TheFirstFrameDrawsEveryCellButTheBottomRightOne) {
  FrameWriter writer(fakeControls());
  const std::string out = writer.update(blackGrid(3, 2));
  // One move to each row start; a move after the last column, where the cursor waits to wrap.
  EXPECT_EQ(out, "<0,0><fg black><bg black>   <0,1>  ");
}

TEST(FrameWriterTest, AnUnchangedFrameWritesNothing) {
  FrameWriter writer = writerShowingBlack();
  EXPECT_EQ(writer.update(blackGrid()), "");
}

TEST(FrameWriterTest, OnlyChangedCellsAreWrittenWithOneMoveForARun) {
  FrameWriter writer = writerShowingBlack();
  CellGrid next = blackGrid();
  next.at(1, 1) = {Green, Black, 0, {}};
  next.at(2, 1) = {Green, Black, 0, {}};
  next.at(0, 2) = {Green, Black, 0, {}};
  EXPECT_EQ(writer.update(next), "<1,1><fg green>" + Upper + Upper + "<0,2>" + Upper);
}

TEST(FrameWriterTest, CellsOfOneColourOnBlackShareTheirColours) {
  FrameWriter writer = writerShowingBlack();
  CellGrid next = blackGrid();
  next.at(0, 0) = {Green, Black, 0, {}};
  next.at(1, 0) = {Black, Green, 0, {}};
  next.at(2, 0) = {Green, Green, 0, {}};
  EXPECT_EQ(writer.update(next), "<0,0><fg green>" + Upper + Lower + Full);
}

TEST(FrameWriterTest, TextIsWrittenInItsInk) {
  FrameWriter writer = writerShowingBlack();
  CellGrid next = blackGrid();
  next.at(2, 0) = {Black, Black, 'Y', Brown};
  EXPECT_EQ(writer.update(next), "<2,0><fg brown>Y");
}

TEST(FrameWriterTest, AfterForgettingEverythingIsDrawnAndColouredAgain) {
  FrameWriter writer = writerShowingBlack();
  writer.forget();
  EXPECT_EQ(writer.update(blackGrid(2, 2)), "<0,0><fg black><bg black>  <0,1> ");
}

TEST(FrameWriterTest, AGridOfAnotherSizeIsDrawnWhole) {
  FrameWriter writer = writerShowingBlack();
  const std::string out = writer.update(blackGrid(2, 2));
  EXPECT_EQ(out, "<0,0>  <0,1> ");
}

TEST(FrameWriterTest, WithoutBlockCharactersACellShowsItsColouredHalf) {
  FrameWriter writer(fakeControls(false));
  CellGrid next = blackGrid(3, 2);
  next.at(0, 0) = {Black, Green, 0, {}};
  next.at(1, 0) = {Red, Black, 0, {}};
  EXPECT_EQ(writer.update(next),
            "<0,0><fg green><bg green> <fg red><bg red> <fg black><bg black> <0,1>  ");
}

// Each kind of cell, and what the terminal shows for it whatever it was showing before.
struct CellForm {
  TerminalCell cell;
  bool blockCharacters;
  std::string glyph;
  std::string foreground;
  std::string background;
};

const std::vector<CellForm>& cellForms() {
  static const std::vector<CellForm> forms{
      {{Green, Black, 0, {}}, true, Upper, "green", "black"},
      {{Black, Green, 0, {}}, true, Lower, "green", "black"},  // black stays the background
      {{Red, Green, 0, {}}, true, Upper, "red", "green"},
      {{Red, Red, 0, {}}, true, Full, "red", "black"},
      {{Black, Black, 0, {}}, true, " ", "black", "black"},
      {{Black, Black, 'Y', Brown}, true, "Y", "brown", "black"},
      {{Black, Green, 0, {}}, false, " ", "green", "green"},
      {{Red, Black, 0, {}}, false, " ", "red", "red"},
      {{Brown, Brown, 0, {}}, false, " ", "brown", "brown"},
      {{Black, Black, 'Y', Brown}, false, "Y", "brown", "black"},
  };
  return forms;
}

TEST(FrameWriterTest, ACellIsWrittenOneWayWhateverCameBeforeIt) {
  for (const CellForm& form : cellForms()) {
    for (const CellForm& before : cellForms()) {
      if (before.blockCharacters != form.blockCharacters) continue;
      FrameWriter writer(fakeControls(form.blockCharacters));
      FakeTerminal terminal(3, 2);
      CellGrid grid = blackGrid(3, 2);
      terminal.play(writer.update(grid));
      // The cell before it leaves its colours set, in this update and then in the next one.
      grid.at(0, 0) = before.cell;
      grid.at(1, 0) = form.cell;
      terminal.play(writer.update(grid));
      grid.at(0, 1) = before.cell;
      grid.at(1, 1) = form.cell;
      terminal.play(writer.update(grid));
      const FakeTerminal::Shown wanted{form.glyph, form.foreground, form.background};
      for (const int row : {0, 1}) {
        EXPECT_EQ(terminal.at(1, row), wanted)
            << "cell " << static_cast<int>(&form - cellForms().data()) << " after cell "
            << static_cast<int>(&before - cellForms().data()) << ", row " << row << ": shows '"
            << terminal.at(1, row).glyph << "' in " << terminal.at(1, row).foreground << " on "
            << terminal.at(1, row).background;
      }
    }
  }
}

// Grids of every kind of cell, each a few cells changed from the one before, as a falling
// checker changes them.
TEST(FrameWriterTest, AfterEveryUpdateTheTerminalShowsWhatAFullRedrawShows) {
  const std::vector<Rgb> colours{Black, Green, Red, Brown};
  for (const bool blockCharacters : {true, false}) {
    std::mt19937 random(7);
    auto pick = [&](int count) { return static_cast<int>(random() % count); };
    FrameWriter writer(fakeControls(blockCharacters));
    FakeTerminal updated(6, 4);
    CellGrid grid = blackGrid(6, 4);
    for (int step = 0; step < 300; ++step) {
      for (int changes = 1 + pick(6); changes > 0; --changes) {
        TerminalCell& cell = grid.at(pick(6), pick(4));
        cell = pick(8) == 0 ? TerminalCell{Black, Black, 'A', colours[pick(4)]}
                            : TerminalCell{colours[pick(4)], colours[pick(4)], 0, {}};
      }
      updated.play(writer.update(grid));
      FrameWriter freshWriter(fakeControls(blockCharacters));
      FakeTerminal redrawn(6, 4);
      redrawn.play(freshWriter.update(grid));
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
          ASSERT_EQ(updated.at(column, row), redrawn.at(column, row))
              << "step " << step << ", cell " << column << "," << row << ": the update shows '"
              << updated.at(column, row).glyph << "' in " << updated.at(column, row).foreground
              << " on " << updated.at(column, row).background << ", a redraw '"
              << redrawn.at(column, row).glyph << "' in " << redrawn.at(column, row).foreground
              << " on " << redrawn.at(column, row).background
              << (blockCharacters ? "" : " (without block characters)");
        }
      }
    }
  }
}

}  // namespace
}  // namespace zeltivor::terminal
