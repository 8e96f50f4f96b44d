"""The module under GMIMP_FORMS: a form that cannot be met refuses the import with the
console program's one-line reason, and every form this processor runs gives the same
bits."""

import os
import re
import subprocess
import sys

import support

PREDICTIONS = """
import sys
import numpy as np
import gmimp
table = gmimp.load_table(sys.argv[1])
p = gmimp.predict(table, 6.7, np.geomspace(0.05, 200.0, 4000), "II", "TS", "A")
sys.stdout.write((p.median.tobytes() + p.median_minus_sigma.tobytes() +
                  p.median_plus_sigma.tobytes()).hex())
"""


def run_python(code, forms, *arguments):
    environment = dict(os.environ)
    environment.pop("GMIMP_FORMS", None)
    if forms is not None:
        environment["GMIMP_FORMS"] = forms
    return subprocess.run([sys.executable, "-c", code, *arguments], env=environment,
                          capture_output=True, text=True, timeout=300)


def forms_this_processor_runs():
    """The "operation:form" of every form the console program's --version lists as run."""
    version = subprocess.run([support.program("GMIMP_EXECUTABLE", "gmimp"), "--version"],
                             capture_output=True, text=True, check=True).stdout
    keys = {"exp and ln arrays": "arrays", "E15.7 rows": "rows"}
    found = []
    for title, forms in re.findall(r"^forms of the (.*?): .*?this processor runs ([^;\n]*)",
                                   version, re.M):
        found += [f"{keys[title]}:{form}" for form in forms.split()]
    return found


def test_a_form_that_cannot_be_met_refuses_the_import():
    run = run_python("import gmimp", "avx9")
    assert run.returncode != 0
    assert ('ImportError: GMIMP_FORMS="avx9": the exp and ln arrays have no form "avx9" in '
            "this build") in run.stderr


def test_every_form_gives_the_same_predictions():
    table = str(support.DEMO / "input" / support.TABLE_NAME)
    forms = forms_this_processor_runs()
    assert "arrays:scalar" in forms and "rows:scalar" in forms
    reference = run_python(PREDICTIONS, "scalar", table)
    assert reference.returncode == 0, reference.stderr
    for form in [None, *forms]:
        run = run_python(PREDICTIONS, form, table)
        assert run.returncode == 0, run.stderr
        assert run.stdout == reference.stdout, form
