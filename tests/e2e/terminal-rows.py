#!/usr/bin/env python3
"""Plays back the bytes a program wrote to a terminal and prints what one row showed after each
frame, a line each time it differs from the frame before.

A frame ends where the writer moves the cursor back to a cell at or before the last one it
wrote: a frame is written row by row, left to right. Understands what a curses program writes
to tmux-256color: cursor moves, erasing, the alternate screen; colours and other modes are
skipped.

Usage: terminal-rows.py STREAM COLUMNS ROWS ROW   (ROW from 1)
"""

import re
import sys

CONTROL_SEQUENCE = re.compile(rb"\x1b\[([0-?]*)[ -/]*([@-~])")
OTHER_ESCAPE = re.compile(rb"\x1b(?:\][^\x07\x1b]*(?:\x07|\x1b\\)|[()*+].|.)", re.DOTALL)


class Screen:
    def __init__(self, columns, rows, watched_row):
        self.columns, self.rows, self.watched_row = columns, rows, watched_row
        self.clear()
        self.last_written = -1
        self.last_printed = None

    def clear(self):
        self.cells = [[" "] * self.columns for _ in range(self.rows)]
        self.column = self.row = 0

    def end_frame(self):
        shown = "".join(self.cells[self.watched_row])
        if shown != self.last_printed:
            print(shown)
            self.last_printed = shown
        self.last_written = -1

    def move_to(self, row, column):
        self.row = min(max(row, 0), self.rows - 1)
        self.column = min(max(column, 0), self.columns - 1)
        if self.row * self.columns + self.column <= self.last_written:
            self.end_frame()

    def erase(self, final, parameter):
        if final == "K":
            line = self.cells[self.row]
            line[self.column :] = [" "] * (self.columns - self.column)
            return
        if parameter == "2" or (self.row, self.column) == (0, 0):
            self.end_frame()
            self.cells = [[" "] * self.columns for _ in range(self.rows)]
            return
        self.cells[self.row][self.column :] = [" "] * (self.columns - self.column)
        for row in range(self.row + 1, self.rows):
            self.cells[row] = [" "] * self.columns

    def control_sequence(self, parameters, final):
        numbers = [int(part) if part.isdigit() else 0 for part in parameters.split(";")]
        if final in "Hf":
            row = numbers[0] if numbers[0] else 1
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.move_to(row - 1, column - 1)
        elif final in "JK":
            self.erase(final, parameters)
        elif final in "hl" and parameters == "?1049":
            self.end_frame()
            self.clear()

    def write(self, character):
        if self.column >= self.columns:
            self.column = 0
            self.row = min(self.row + 1, self.rows - 1)
        self.cells[self.row][self.column] = character
        self.last_written = self.row * self.columns + self.column
        self.column += 1

    def play(self, stream):
        position = 0
        while position < len(stream):
            byte = stream[position]
            if byte == 0x1B:
                match = CONTROL_SEQUENCE.match(stream, position)
                if match:
                    self.control_sequence(match.group(1).decode(), match.group(2).decode())
                else:
                    match = OTHER_ESCAPE.match(stream, position)
                if not match:
                    break  # cut off at the end of the stream
                position = match.end()
                continue
            if byte == 0x0D:
                self.column = 0
            elif byte == 0x0A:
                self.row = min(self.row + 1, self.rows - 1)
            elif byte == 0x08:
                self.column = max(self.column - 1, 0)
            elif byte >= 0x20:
                length = 1 if byte < 0xC0 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                self.write(stream[position : position + length].decode("utf-8", "replace"))
                position += length
                continue
            position += 1
        self.end_frame()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    stream_path, columns, rows, row = sys.argv[1], *map(int, sys.argv[2:])
    if not 1 <= row <= rows:
        sys.exit(f"row {row} is not one of the {rows} rows")
    with open(stream_path, "rb") as stream:
        Screen(columns, rows, row - 1).play(stream.read())


main()
