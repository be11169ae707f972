"""imgenv: the curve drawn in a picture as an envelope signal (type stubs)."""
import os
from typing import Iterable, Literal, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str

StrPath = Union[str, os.PathLike[str], os.PathLike[bytes]]
# A path of a picture file, the bytes of one, or H x W x 3|4 uint8 pixels.
Source = Union[StrPath, bytes, bytearray, memoryview, npt.NDArray[np.uint8]]
Region = Union[tuple[int, int, int, int], Sequence[int], str]
Edge = Literal["top", "centre", "center", "bottom"]
Seconds = Union[float, str]
# auto, off, or the corners X1,Y1,...,X4,Y4: top-left, top-right, bottom-right, bottom-left.
Sheet = Union[Literal["auto", "off"], Sequence[float], str]
Branch = Literal["upper", "lower"]

class Error(Exception):
    """A failure of imgenv, with the command line's message."""

class PictureError(Error):
    """A picture that cannot be read or traced."""

class UsageError(Error, ValueError):
    """An argument that the command line would refuse."""

class Envelope:
    """An envelope: one value per traced column; value k lies at origin + k * step."""
    @property
    def values(self) -> npt.NDArray[np.float64]:
        """The values, sharing the envelope's memory (no copy)."""
    @property
    def origin(self) -> float: ...
    @property
    def step(self) -> float: ...
    @property
    def warnings(self) -> tuple[str, ...]:
        """What the trace found suspicious, as the command line prints it."""
    def __len__(self) -> int: ...
    def save(self, path: StrPath) -> None:
        """Saves the envelope file (.env) through a temporary file renamed into place."""

def trace(
    source: Source,
    *,
    threshold: float | str | None = 0.5,
    linear: bool = False,
    range: float | str | None = 60.0,
    auto: bool = False,
    region: Region | None = None,
    pen: str | None = None,
    pen_tolerance: float | str | None = 20.0,
    edge: Edge | None = None,
    trim: bool = False,
    x_axis: str | None = None,
    y_axis: str | None = None,
    duration: Seconds | None = None,
    points: int | None = None,
    curve: int | str | None = None,
    branch: Branch | None = None,
    mask: StrPath | None = None,
    sheet: Sheet | None = None,
) -> Envelope:
    """Traces the curve in a picture into its envelope, as `imgenv trace` does."""

@overload
def trace_many(
    paths: Iterable[StrPath],
    *,
    jobs: int | None = None,
    memory: int | str | None = None,
    return_exceptions: Literal[False] = False,
    threshold: float | str | None = 0.5,
    linear: bool = False,
    range: float | str | None = 60.0,
    auto: bool = False,
    region: Region | None = None,
    pen: str | None = None,
    pen_tolerance: float | str | None = 20.0,
    edge: Edge | None = None,
    trim: bool = False,
    x_axis: str | None = None,
    y_axis: str | None = None,
    duration: Seconds | None = None,
    points: int | None = None,
    curve: int | str | None = None,
    branch: Branch | None = None,
    mask: StrPath | None = None,
    sheet: Sheet | None = None,
) -> list[Envelope]: ...
@overload
def trace_many(
    paths: Iterable[StrPath],
    *,
    jobs: int | None = None,
    memory: int | str | None = None,
    return_exceptions: Literal[True],
    threshold: float | str | None = 0.5,
    linear: bool = False,
    range: float | str | None = 60.0,
    auto: bool = False,
    region: Region | None = None,
    pen: str | None = None,
    pen_tolerance: float | str | None = 20.0,
    edge: Edge | None = None,
    trim: bool = False,
    x_axis: str | None = None,
    y_axis: str | None = None,
    duration: Seconds | None = None,
    points: int | None = None,
    curve: int | str | None = None,
    branch: Branch | None = None,
    mask: StrPath | None = None,
    sheet: Sheet | None = None,
) -> list[Envelope | Error]: ...

class Curve:
    """A curve found in a picture, as `imgenv curves` lists it."""
    number: int
    colour: str
    first: int
    last: int
    confidence: float
    fill: bool

def curves(source: Source) -> list[Curve]:
    """The curves the picture holds, most likely first."""
    ...

def load(path: StrPath) -> Envelope:
    """Reads an envelope file (.env)."""

def export(
    envelope: Envelope,
    path: StrPath,
    *,
    format: Literal["env", "csv", "txt", "json", "wav", "wavetable", "breakpoints"] | None = None,
    duration: Seconds | None = None,
    points: int | None = None,
    rate: int | None = None,
    normalise: bool = False,
    raw: bool = False,
    amplitude: bool = False,
    levels: Literal["power", "amplitude", "db", "unit"] | None = None,
    y_unit: str | None = None,
    size: int | None = None,
    max_error: float | str | None = None,
    segments: int | None = None,
    style: Literal["plain", "csound", "supercollider", "pd"] | None = None,
) -> None:
    """Writes the envelope as `imgenv export FILE.env -o PATH` writes it."""
