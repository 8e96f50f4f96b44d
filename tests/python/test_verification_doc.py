"""docs/verification.md as a reader uses it: every file it shows is written as it stands
into a run folder of the example, and every command block is run there in order, with
gmimp, gmimp-plot and python3 on PATH.

The blocks that use OpenQuake run against the stand-in of its rules (openquake_standin/)
unless GMIMP_OPENQUAKE_PATH names the folder of a real OpenQuake source tree or install,
which they then run against instead. The block that runs a calculation needs OpenQuake's
engine itself and is skipped without it; the files of that calculation are checked here in
any case by OpenQuake's reading rules: the logic tree's GSIM entry, the site model's
siteclass column, the job's measures and maximum distance."""

import configparser
import os
import re
import subprocess
import sys
import textwrap
import xml.etree.ElementTree as ElementTree

import numpy as np
import pandas
import pytest

import gmimp
import support

support.use_openquake_standin()
import gmimp_openquake  # noqa: E402
from openquake.hazardlib import imt  # noqa: E402
from openquake.hazardlib.gsim import base  # noqa: E402

tomllib = pytest.importorskip("tomllib")

DOC = support.REPOSITORY / "docs" / "verification.md"
REAL_OPENQUAKE = os.environ.get("GMIMP_OPENQUAKE_PATH")


def blocks():
    """(language, file name or None, text) of each fenced block, in order: a block right
    after a paragraph that ends in `name`: is the file of that name."""
    text = DOC.read_text(encoding="utf-8")
    found = []
    for match in re.finditer(r"```(\w+)\n(.*?)```", text, flags=re.S):
        named = re.search(r"`([\w.]+)`:\s*\Z", text[:match.start()])
        found.append((match.group(1), named.group(1) if named else None, match.group(2)))
    return found


def needs_engine(text, files):
    """A command that runs an OpenQuake calculation (itself or through a file it runs)."""
    ran = [files[name] for name in files if name in text]
    return any("openquake.commands" in t for t in [text] + ran)


@pytest.fixture(scope="module")
def run_folder(tmp_path_factory):
    folder = support.demo_copy(tmp_path_factory.mktemp("doc"))
    tools = folder / "tools"
    tools.mkdir()
    for name, variable in [("gmimp", "GMIMP_EXECUTABLE"), ("gmimp-plot", "GMIMP_PLOT_EXECUTABLE")]:
        (tools / name).symlink_to(support.program(variable, name))
    (tools / "python3").symlink_to(sys.executable)
    return folder


def environment(folder, engine=False):
    module_dir = os.path.dirname(gmimp.__file__)
    openquake = REAL_OPENQUAKE or ("" if engine else str(support.OPENQUAKE_STANDIN))
    path = os.pathsep.join(p for p in [module_dir, openquake] if p)
    return dict(os.environ, PATH=f"{folder / 'tools'}{os.pathsep}{os.environ['PATH']}",
                PYTHONPATH=path, HOME=str(folder / "home"))


def test_every_block_of_the_page_runs_as_written(run_folder):
    files = {name: text for _, name, text in blocks() if name}
    for name, text in files.items():
        (run_folder / name).write_text(text, encoding="utf-8")
    ran = []
    for language, name, text in blocks():
        if name:
            continue
        if needs_engine(text, files):
            if REAL_OPENQUAKE is None and subprocess.run(
                    [sys.executable, "-c", "import openquake.commands"],
                    env=environment(run_folder, engine=True), capture_output=True).returncode:
                continue  # checked below by OpenQuake's reading rules instead
        command = ["bash", "-e", "-c", text] if language == "sh" else [sys.executable, "-c", text]
        done = subprocess.run(command, cwd=run_folder, capture_output=True, text=True,
                              errors="replace", timeout=600,
                              env=environment(run_folder, needs_engine(text, files)))
        assert done.returncode == 0, f"{text}\n{done.stdout}\n{done.stderr}"
        ran.append(text)
    assert len(ran) >= 3
    # What the blocks say they write.
    pairs = sorted(p.name for p in (run_folder / "verification").glob("gmimp_*_MEAN.csv"))
    assert len(pairs) == 12 and "gmimp_TF_M_MEAN.csv" in pairs
    assert (run_folder / "verification" / "plot_SS_M_TOTAL_STDDEV.csv").exists()


def test_the_calculations_files_read_as_openquake_reads_them(run_folder):
    files = {name: text for _, name, text in blocks() if name}
    assert {"gsim_logic_tree.xml", "site_model.csv", "rupture.xml", "job.ini",
            "run_hazard.py"} <= set(files)
    for name, text in files.items():
        (run_folder / name).write_text(text, encoding="utf-8")
    # The logic tree's entry, TOML under the class's name; a *_table argument is a path
    # relative to the logic tree's folder.
    tree = ElementTree.parse(run_folder / "gsim_logic_tree.xml")
    [model] = [e.text for e in tree.iter() if e.tag.endswith("uncertaintyModel")]
    [(name, arguments)] = tomllib.loads(textwrap.dedent(model)).items()
    assert base.registry[name] is gmimp_openquake.GmimpWesternChina
    arguments["coefficient_table"] = str(run_folder / arguments["coefficient_table"])
    gsim = base.registry[name](**arguments)
    # The site model, its siteclass in OpenQuake's one byte.
    sites = pandas.read_csv(run_folder / "site_model.csv")
    siteclass = np.array(sites["siteclass"].to_numpy(), "S1")
    assert list(gmimp_openquake.site_classes(siteclass)) == ["I", "II", "III", "II"]
    # The job's measures are the GSIM's, its files are there, its distances in range.
    job = configparser.ConfigParser()
    job.read(run_folder / "job.ini")
    measures = [imt.from_string(m.strip())
                for m in job["calculation"]["intensity_measure_types"].split(",")]
    assert len(gmimp_openquake.measure_columns(gsim.table, measures)) == 4
    assert float(job["calculation"]["maximum_distance"]) <= 200
    for section, key in [("rupture", "rupture_model_file"), ("site_params", "site_model_file"),
                         ("calculation", "gsim_logic_tree_file")]:
        assert (run_folder / job[section][key]).exists()
    rupture = ElementTree.parse(run_folder / job["rupture"]["rupture_model_file"])
    [magnitude] = [float(e.text) for e in rupture.iter() if e.tag.endswith("magnitude")]
    assert 4.0 <= magnitude <= 7.8
    assert "gmimp_openquake" in files["run_hazard.py"].split("\n")[0]
