#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(FrameWriterTest, TheLowerHalfBlockIsUsedWhenItSavesAColourChange) {
  FrameWriter writer = writerShowingBlack();
  CellGrid next = blackGrid();
  next.at(0, 0) = {Green, Black, 0, {}};  // green over black: foreground green
  next.at(1, 0) = {Black, Green, 0, {}};  // black over green: the same colours upside down
  EXPECT_EQ(writer.update(next), "<0,0><fg green>" + Upper + Lower);
}

TEST(FrameWriterTest, ASolidCellInTheCurrentForegroundIsAFullBlock) {
  FrameWriter writer = writerShowingBlack();
  CellGrid next = blackGrid();
  next.at(0, 0) = {Red, Black, 0, {}};
  next.at(1, 0) = {Red, Red, 0, {}};
  next.at(2, 0) = {Green, Green, 0, {}};
  EXPECT_EQ(writer.update(next), "<0,0><fg red>" + Upper + Full + "<bg green> ");
}

TEST(FrameWriterTest, BlackStaysBlankEvenInABlackForeground) {
  FrameWriter writer(fakeControls());
  CellGrid next = blackGrid(3, 2);
  next.at(0, 0) = {Black, Green, 0, {}};  // leaves the foreground black on a green background
  next.at(1, 0) = {Green, Green, 0, {}};
  EXPECT_EQ(writer.update(next), "<0,0><fg black><bg green>" + Upper + " <bg black> <0,1>  ");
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
  EXPECT_EQ(writer.update(next), "<0,0><fg green><bg green> <bg red> <bg black> <0,1>  ");
}

}  // namespace
}  // namespace zeltivor::terminal
