#!/usr/bin/env python3
"""Writes the scaling boards of the benchmarks: levels of 30, 60 and 120 hammers built alike.

    python3 bench/make_boards.py OUT_DIR

OUT_DIR gets level-1.json (30 hammers), level-2.json (60) and level-3.json (120), for the game's
--levels option. Every board is a grid of the same tile of five hammers in three layers:

    layer 0: two hammers along x, side by side (z = -0.5 and +0.5 from the tile centre)
    layer 1: one hammer along z across both, at the tile centre
    layer 2: two hammers along x over the first two, 0.2 to the right

so each hammer covers or is covered as on a shipped board, and every look-ahead ray keeps well
clear of the edges of the hammers under it (the loader's rules, docs/level-format.md). A larger
board only has more tiles and a larger camera size, so the cost of a frame per hammer should not
change with the board's size. Colours come in threes, one box for each three.
"""
import json
import pathlib
import sys

COLOURS = ["Red", "Green", "Blue", "Yellow", "Purple", "Orange", "DarkRed", "DarkBlue", "Pink"]
HAMMERS_PER_TILE = 5
TILE_WIDTH = 3.3  # x: 3.0 of hammers (the top pair reaches 0.2 further right) and a gap
TILE_DEPTH = 3.1  # z: 2.8 of the hammer along z and a gap

# (hammers, columns, rows, camera size): the grid fits the board area at that camera size,
# x from -0.5 S to 0.5 S and z from -0.68 S to 0.24 S.
BOARDS = [(30, 3, 2, 10), (60, 4, 3, 14), (120, 6, 4, 20)]


def tile(x, z):
    """The five hammers of the tile centred on (x, z), bottom layer first: (x, z, layer, turn)."""
    return [
        (x, z - 0.5, 0, 0), (x, z + 0.5, 0, 0),
        (x, z, 1, 90),
        (x + 0.2, z - 0.5, 2, 0), (x + 0.2, z + 0.5, 2, 0),
    ]


def board(hammers, columns, rows, camera):
    assert columns * rows * HAMMERS_PER_TILE == hammers
    board_top = 0.24 * camera
    board_bottom = -0.68 * camera
    # The grid centred on the board area (the top pair's extra 0.2 included).
    left = -(columns * TILE_WIDTH - 0.3) / 2.0 + 1.4
    top = (board_top + board_bottom) / 2.0 + (rows - 1) * TILE_DEPTH / 2.0
    places = []
    for row in range(rows):
        for column in range(columns):
            places += tile(round(left + column * TILE_WIDTH, 3), round(top - row * TILE_DEPTH, 3))
    pins = []
    for i, (x, z, layer, turn) in enumerate(places):
        pin = {"x": x, "z": z, "colors": [{"color": COLOURS[(i // 3) % len(COLOURS)]}]}
        if layer:
            pin["layer"] = layer
        if turn:
            pin["turn"] = turn
        pins.append(pin)
    boxes = [{"color": COLOURS[b % len(COLOURS)]} for b in range(hammers // 3)]
    return {
        "comment": f"Benchmark board of {hammers} hammers: {columns} x {rows} tiles of five (bench/make_boards.py).",
        "cameraSize": camera,
        "boxes": boxes,
        "pins": pins,
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_boards.py OUT_DIR")
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for number, plan in enumerate(BOARDS, start=1):
        (out / f"level-{number}.json").write_text(json.dumps(board(*plan), indent=1) + "\n")


if __name__ == "__main__":
    main()
