"""The README's Python example, run as a reader copies it: the shell block that imports
gmimp, in a folder laid out as the source folder after the default build, prints the
example's PGA at three distances on two site classes."""

import os
import pathlib
import re
import subprocess
import sys

import gmimp
import support


def readme_python_block():
    text = (support.REPOSITORY / "README.md").read_text(encoding="utf-8")
    blocks = re.findall(r"```sh\n(.*?)```", text, flags=re.DOTALL)
    chosen = [block for block in blocks if "import gmimp" in block]
    assert len(chosen) == 1, "the README has one shell block with the Python example"
    return chosen[0]


def test_the_readme_python_example_prints_the_modules_predictions(tmp_path):
    # The block finds the interpreter in build/default/CMakeCache.txt and the module in
    # build/default/python: give it both, pointing at the ones these tests run with.
    build = tmp_path / "build" / "default"
    build.mkdir(parents=True)
    (build / "CMakeCache.txt").write_text(
        f"Python3_EXECUTABLE:FILEPATH={sys.executable}\n", encoding="utf-8")
    (build / "python").symlink_to(pathlib.Path(gmimp.__file__).resolve().parent)
    (tmp_path / "examples").symlink_to(support.REPOSITORY / "examples")
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    run = subprocess.run(["bash", "-e", "-c", readme_python_block()], cwd=tmp_path,
                         env=environment, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr

    table = gmimp.load_table(support.DEMO / "input" / support.TABLE_NAME)
    distances = [10, 30, 100]
    p = gmimp.predict(table, mw=7.0, rrup=[[float(r)] for r in distances],
                      site_class=["II", "III"], fault_type="SS", event_type="M")
    pga = p.median[..., table.labels.index("PGA")]
    expected = [f"{r:5} km  II {ii:.4f} g  III {iii:.4f} g"
                for r, (ii, iii) in zip(distances, pga)]
    assert run.stdout.splitlines() == expected
