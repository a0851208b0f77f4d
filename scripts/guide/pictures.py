"""Every picture of docs/guide.md: which cells it shows and the parameter settings of each cell.

A picture is a row (or rows) of labelled cells, each drawn by the plugin through the render tool.
A picture of one frame is a PNG; one of several frames an animated WebP that loops.
"""

from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

EXAMPLE_HOME = "examples/home"


@dataclass
class Cell:
    label: str
    settings: Dict[str, object]
    # A thin white line, drawn by the plugin too, marks where the slice edges are.
    mark_edges: bool = False
    # Slice numbers written into the cells of a grid of this many columns and rows.
    numbers: Optional[Tuple[int, int]] = None
    home: Optional[str] = None


@dataclass
class Picture:
    name: str
    cells: List[Cell]
    base: Dict[str, object] = field(default_factory=dict)
    columns: int = 4
    cell_size: Tuple[int, int] = (240, 135)
    # Above 1, each cell shows only the top-left part of a frame this many times its size: a
    # close-up at the size a big output shows.
    zoom: int = 1
    frames: int = 1
    fps: int = 15
    bpm: int = 120

    @property
    def file_name(self):
        return self.name + (".webp" if self.frames > 1 else ".png")


# Settings that hold for every picture unless it says otherwise: borders alone over black, one
# frame around each of two slices side by side.
COMMON = {"Output": "Over Black", "Layout": "Columns", "Columns": 2, "Gap": 0.03}


def values(parameter, numbers, label=None, **base):
    """One cell per value of a parameter, labelled "Parameter value"."""
    return [Cell(f"{label or parameter} {value}", {parameter: value, **base}) for value in numbers]


def all_pictures(tool):
    styles = tool.options("Style")
    modes = tool.options("Mode")
    orders = tool.options("Chase Order")
    outputs = tool.options("Output")
    return [
        # Every style in motion, pulsing on the beat: six beats at 120 BPM.
        Picture("styles", [Cell(name, {"Style": name}) for name in styles],
                base={"Mode": "Pulse"}, columns=3, cell_size=(344, 194), frames=45),
        Picture("colors", [Cell("Colors: Style", {"Colors": "Style"}),
                           Cell("Colors: Custom", {"Colors": "Custom"}),
                           Cell("Colors: Rainbow", {"Colors": "Rainbow"})],
                base={"Style": "Triple Tech"}, columns=3),
        Picture("speed", values("Speed", [0, 0.5, 1, 3]) +
                [Cell("Speed 1, Counter-clockwise", {"Speed": 1, "Direction": "Counter-clockwise"})],
                base={"Style": "Red Neon"}, columns=3, cell_size=(256, 144), frames=30),
        Picture("brightness", values("Brightness", [0.3, 1, 2, 3]), base={"Style": "Red Neon"}),
        Picture("thickness", values("Thickness", [0.5, 1, 2, 4]), base={"Style": "Triple Tech"}, zoom=2),
        Picture("corners", [Cell("Sharp", {"Corners": "Sharp"}),
                            Cell("Round, Round Size 0.05", {"Corners": "Round", "Round Size": 0.05}),
                            Cell("Round, Round Size 0.12", {"Corners": "Round", "Round Size": 0.12}),
                            Cell("Round, Round Size 0.5", {"Corners": "Round", "Round Size": 0.5})],
                base={"Style": "Ice Neon"}),
        Picture("glow", values("Glow", [0, 0.5, 1, 3]), base={"Style": "Red Neon"}, zoom=2),
        Picture("position", [Cell(f"Position {p}", {"Position": p}, mark_edges=True)
                             for p in ("Inside", "Center", "Outside")],
                base={"Style": "Gold Flame", "Gap": 0.08, "Inset": 0}, columns=3, cell_size=(320, 180)),
        Picture("inset", [Cell(f"Inset {i}", {"Inset": i}, mark_edges=True) for i in (0, 0.02, 0.05, 0.1)],
                base={"Style": "Gold Flame", "Position": "Inside"}),
        Picture("pattern-size", values("Pattern Size", [0.5, 1, 2, 4]), base={"Style": "Scallop"}, zoom=3),
        Picture("gap", values("Gap", [0, 0.01, 0.03, 0.08]),
                base={"Style": "Ice Neon", "Layout": "Grid", "Columns": 3, "Rows": 2}),
        # The modes on a grid of eight slices: eight beats at 120 BPM, so a chase goes round once.
        Picture("modes", [Cell(mode, {"Mode": mode}) for mode in modes],
                base={"Style": "Red Neon", "Layout": "Grid", "Columns": 4, "Rows": 2},
                columns=4, cell_size=(256, 144), frames=60),
        Picture("beat-rate", [Cell(f"Beat Rate {rate}", {"Beat Rate": rate})
                              for rate in ("1/2 Beat", "1 Beat", "2 Beats", "1 Bar")],
                base={"Style": "Ice Neon", "Mode": "Flash On Beat"}, frames=30),
        Picture("decay", values("Decay", [0.1, 0.35, 1, 2]),
                base={"Style": "Ice Neon", "Mode": "Flash On Beat"}, frames=30),
        # Twelve slices, half a beat each: six beats, so every order goes round once.
        Picture("chase-order", [Cell(order, {"Chase Order": order}) for order in orders],
                base={"Style": "Red Neon", "Mode": "Chase", "Beat Rate": "1/2 Beat", "Layout": "Grid",
                      "Columns": 4, "Rows": 3},
                columns=3, cell_size=(256, 144), frames=45),
        Picture("layouts", [Cell("Advanced Output (example)", {"Layout": "Advanced Output"}, home=EXAMPLE_HOME),
                            Cell("Full Frame", {"Layout": "Full Frame"}),
                            Cell("Grid, 3 x 2", {"Layout": "Grid", "Columns": 3, "Rows": 2}),
                            Cell("Columns, 4", {"Layout": "Columns", "Columns": 4}),
                            Cell("Rows, 3", {"Layout": "Rows", "Rows": 3})],
                base={"Style": "Red Neon", "Output": "Over Input", "Gap": 0.01}, columns=3,
                cell_size=(320, 180)),
        Picture("only-slices", [Cell(label, {"Only Slices": text}, numbers=(4, 2))
                                for label, text in (("(empty): all", ""), ("odd", "odd"), ("even", "even"),
                                                    ("2-4", "2-4"), ("1, 8", "1, 8"), ("5-", "5-"))],
                base={"Style": "Red Neon", "Layout": "Grid", "Columns": 4, "Rows": 2}, columns=3,
                cell_size=(256, 144)),
        Picture("output", [Cell(output, {"Output": output}) for output in outputs],
                base={"Style": "Silver Bevel"}, columns=3, cell_size=(256, 144)),
        Picture("opacity", values("Opacity", [1, 0.5, 0.2]),
                base={"Style": "Silver Bevel", "Output": "Over Input"}, columns=3, cell_size=(256, 144)),
        Picture("advanced-output", [Cell("Rimflare Stage, the example setup", {"Layout": "Advanced Output"},
                                         home=EXAMPLE_HOME)],
                base={"Style": "Fire Frame"}, columns=1, cell_size=(640, 360)),
    ]


# The slice edges are drawn by the plugin as well: a thin white line centred on each edge.
EDGE_MARK = {"Style": "Ice Neon", "Position": "Center", "Inset": 0, "Thickness": 0.8, "Glow": 0,
             "Corners": "Sharp", "Colors": "Custom", "Color A": 1, "Color A_green": 1, "Color A_blue": 1,
             "Color B": 1, "Color B_green": 1, "Color B_blue": 1, "Mode": "Always On", "Output": "Over Black",
             "Speed": 0, "Brightness": 0.8}
