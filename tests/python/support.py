"""Helpers of the Python tests: working directories for the console program, its
control file, and the E15.7 text of a binary32 value as an independent reference."""

import os
import pathlib
import shutil
import subprocess
import sys
from fractions import Fraction

import numpy as np

import reference

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
DEMO = REPOSITORY / "examples" / "demo"
TABLE_NAME = "Coefficients_Rrup_Siteclass.txt"
FAULT_TYPES = ["TF", "TS", "SS", "NS", "NF", "U"]
SITE_CLASSES = ["I", "II", "III"]
EVENT_TYPES = ["M", "A"]
OPENQUAKE_STANDIN = REPOSITORY / "tests" / "python" / "openquake_standin"


def use_openquake_standin():
    """Makes `import openquake` import the stand-in of OpenQuake's rules (openquake_standin/,
    whose README says what it holds), so that gmimp_openquake imports without OpenQuake."""
    if str(OPENQUAKE_STANDIN) not in sys.path:
        sys.path.insert(0, str(OPENQUAKE_STANDIN))


def program(variable, name):
    """The path of a built program, from the environment CTest sets."""
    path = os.environ.get(variable)
    if not path:
        path = str(REPOSITORY / "build" / "default" / name)
    return os.path.abspath(path)


def run_gmimp(work_dir):
    """Runs the console program in `work_dir` (empty standard input for its pause) and
    returns the completed process."""
    return subprocess.run([program("GMIMP_EXECUTABLE", "gmimp")], cwd=work_dir, input=b"",
                          capture_output=True, timeout=600)


def demo_copy(work_dir):
    shutil.copytree(DEMO / "input", pathlib.Path(work_dir) / "input")
    return pathlib.Path(work_dir)


def shortest(value):
    """The shortest decimal text that reads back as the same binary32 number."""
    return np.format_float_positional(np.float32(value), unique=True, trim="0")


def control_text(mw, event_type, fault_type, site_classes, rrup_min, rrup_max, n, sites=None):
    """A control file: the scenario, the grid and, when given, the site list of
    (mw, fault_type, event_type, site_class, rrup) tuples."""
    lines = ["Mw", shortest(mw), "Event type", event_type, "Fault type", fault_type,
             "Site classes", *site_classes, "Distance grid", "caption", "caption",
             "Rrup_min Rrup_max No.dis1", f"{shortest(rrup_min)} {shortest(rrup_max)} {n}",
             "Specific sites", "1" if sites is not None else "0"]
    if sites is not None:
        lines += ["Number of specific sites", str(len(sites))] + ["caption"] * 7
        lines += [f"{shortest(m)} {f} {e} {s} {shortest(r)}" for m, f, e, s, r in sites]
    return "\n".join(lines) + "\n"


def e15_7(value):
    """The E15.7 field of a binary32 value: '{:.6E}' rounds the exact value to 7
    significant digits, ties to even, the digits that 0.dddddddE+xx shows."""
    x = float(np.float32(value))
    if np.isnan(x):
        text = "NaN"
    elif np.isinf(x):
        text = "Infinity" if x > 0 else "-Infinity"
    elif x == 0:
        text = "0.0000000E+00"
    else:
        mantissa, exponent = f"{abs(x):.6E}".split("E")
        digits = mantissa.replace(".", "")
        e = int(exponent) + 1
        text = ("-" if x < 0 else "") + f"0.{digits}E{'-' if e < 0 else '+'}{abs(e):02d}"
    return text.rjust(15)


def value_fields(line, first, count=69):
    return [line[first + 15 * k:first + 15 * (k + 1)] for k in range(count)]


def result_lines(path):
    """The lines of a result file without their CR LF."""
    data = pathlib.Path(path).read_bytes().decode("latin-1")
    assert data.endswith("\r\n")
    return data[:-2].split("\r\n")


def nearest_float32(text):
    """The binary32 number nearest to the decimal `text`, ties to even, decided on the
    exact decimal value (text -> double -> float32 can round twice: 0.7038531E-25)."""
    text = text.strip()
    if text.lstrip("-") in ("Infinity", "NaN"):
        return np.float32(text.replace("Infinity", "inf"))
    exact = Fraction(text)
    if exact == 0:  # keeps the sign of a written -0
        return np.float32(float(text))
    return reference.to_float32(exact)


def table_text(labels, rows):
    """A coefficient table: a header of labels, then one named line per row."""
    lines = [" ".join(labels)]
    lines += [f"c{k + 1} " + " ".join(repr(float(v)) for v in row) for k, row in enumerate(rows)]
    return "\n".join(lines) + "\n"
