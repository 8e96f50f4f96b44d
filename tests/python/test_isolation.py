"""The tests test the module and the programs of this build, not a copy that a user
installed earlier: CTest runs them in a HOME whose ~/.local holds a decoy module and decoy
programs, first on PATH, which must be in the way and yet never used."""

import os
import pathlib
import shutil
import site
import subprocess
import sys

import gmimp

import support


def test_the_module_is_the_one_of_this_build():
    build_folder = pathlib.Path(os.environ["PYTHONPATH"].split(os.pathsep)[0]).resolve()
    assert pathlib.Path(gmimp.__file__).resolve().parent == build_folder
    assert not site.ENABLE_USER_SITE


def test_the_decoys_of_the_users_local_folder_are_in_the_way():
    # Without these, the tests below would prove nothing.
    user_site = pathlib.Path(os.environ["GMIMP_USER_SITE"])
    assert (user_site / "gmimp.py").is_file()
    assert "decoy" in subprocess.run(["gmimp", "--version"], capture_output=True,
                                     text=True).stderr
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("PYTHONPATH", "PYTHONNOUSERSITE")}
    with_user_site = subprocess.run([sys.executable, "-c", "import gmimp"], env=environment,
                                    capture_output=True, text=True)
    assert "decoy" in with_user_site.stderr


def test_a_python_started_by_a_test_keeps_the_users_site_off():
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    run = subprocess.run([sys.executable, "-c", "import gmimp"], env=environment,
                         capture_output=True, text=True)
    assert "ModuleNotFoundError" in run.stderr


def test_the_programs_are_run_by_their_paths_in_this_build():
    for variable, name in (("GMIMP_EXECUTABLE", "gmimp"),
                           ("GMIMP_PLOT_EXECUTABLE", "gmimp-plot")):
        path = pathlib.Path(support.program(variable, name))
        assert path.is_absolute() and path != pathlib.Path(shutil.which(name))
        version = subprocess.run([path, "--version"], capture_output=True, text=True)
        assert version.returncode == 0 and version.stdout.startswith(name + " ")
