"""gmimp_openquake, the GSIM for OpenQuake: its plain function and the class's compute
against gmimp.predict bit for bit, the site class bytes, the IMTs, the class under the
rules OpenQuake's GSIM base class enforces (through the stand-in of openquake_standin/),
and the one line it says when OpenQuake is not there."""

import os
import pickle
import subprocess
import sys

import numpy as np
import pytest

import gmimp
import support

support.use_openquake_standin()
import gmimp_openquake  # noqa: E402
from openquake.hazardlib import const, imt  # noqa: E402
from openquake.hazardlib.gsim import base  # noqa: E402

TABLE = support.DEMO / "input" / support.TABLE_NAME


@pytest.fixture(scope="module")
def table():
    return gmimp.load_table(TABLE)


def table_imts(table):
    """OpenQuake's IMT of each measure of the example table, in label order."""
    return [imt.PGA(), imt.PGV()] + [imt.SA(float(label[3:-2])) for label in table.labels[2:]]


def bits64(values):
    return np.asarray(values, np.float64).view(np.uint64)


def sites(n, seed):
    rng = np.random.default_rng(seed)
    return (rng.uniform(0.1, 200.0, n), rng.choice([b"1", b"2", b"3"], n).astype("S1"))


@pytest.mark.parametrize("fault_type", support.FAULT_TYPES)
@pytest.mark.parametrize("event_type", support.EVENT_TYPES)
def test_the_computation_is_predicts_ln_median_and_sigma_bit_for_bit(table, fault_type,
                                                                     event_type):
    rrup, siteclass = sites(300, len(fault_type) + len(event_type))
    mag = np.full(300, 5.49)
    imts = table_imts(table)
    mean, sig = gmimp_openquake.mean_and_sigma(table, imts, mag, rrup, siteclass, fault_type,
                                               event_type)
    codes = np.array(["I", "II", "III"])[siteclass.astype(int) - 1]
    p = gmimp.predict(table, mag, rrup, codes, fault_type, event_type)
    assert mean.shape == sig.shape == (23, 300) and mean.dtype == sig.dtype == np.float64
    assert np.array_equal(bits64(mean), bits64(p.ln_median.T))
    assert np.array_equal(bits64(sig), bits64(p.sigma.T))


def test_compute_fills_openquakes_arrays_from_a_context_of_sites(table):
    gsim = gmimp_openquake.GmimpWesternChina(coefficient_table=str(TABLE), fault_type="NF",
                                             event_type="A")
    rrup, siteclass = sites(50, 7)
    ctx = np.recarray(50, dtype=[("mag", np.float64), ("rrup", np.float64), ("siteclass", "S1")])
    ctx.mag, ctx.rrup, ctx.siteclass = 6.45, rrup, siteclass
    imts = [imt.SA(1.0), imt.PGA(), imt.SA(0.1)]  # any order, as OpenQuake gives them
    mean, sig, tau, phi = (np.zeros((3, 50)) for _ in range(4))
    gsim.compute(ctx, imts, mean, sig, tau, phi)
    codes = np.array(["I", "II", "III"])[siteclass.astype(int) - 1]
    p = gmimp.predict(table, 6.45, rrup, codes, "NF", "A")
    for m, label in enumerate(["SA(1s)", "PGA", "SA(0.1s)"]):
        k = table.labels.index(label)
        assert np.array_equal(bits64(mean[m]), bits64(p.ln_median[:, k]))
        assert np.array_equal(bits64(sig[m]), bits64(p.sigma[:, k]))
    assert not tau.any() and not phi.any()
    # OpenQuake sends GSIMs to its worker processes pickled.
    again = pickle.loads(pickle.dumps(gsim))
    mean_again = np.zeros((3, 50))
    again.compute(ctx, imts, mean_again, np.zeros((3, 50)), tau, phi)
    assert np.array_equal(mean_again, mean)


@pytest.mark.parametrize("siteclass, site, shown", [
    ([b"1", b"4", b"2"], 1, "b'4'"),
    ([b"1", b"2", b"I"], 2, "b'I'"),  # "I" or "II" cut to one byte by a site model
    ([b"", b"1"], 0, "b''"),
    (["2", "II"], 1, "b'II'"),
])
def test_a_siteclass_that_is_no_site_class_is_refused_with_its_site(siteclass, site, shown):
    with pytest.raises(ValueError) as raised:
        gmimp_openquake.site_classes(np.array(siteclass))
    assert str(raised.value) == (f"site {site} has siteclass {shown}, which is no site class of "
                                 "the model: b'1' is I, b'2' is II, b'3' is III")
    assert list(gmimp_openquake.site_classes(np.array([b"3", b"1"], "S1"))) == ["III", "I"]


@pytest.mark.parametrize("measure, message", [
    (imt.SA(0.11), "SA(0.11): the table has no measure at 0.11 s"),
    (imt.SA(7.0), "SA(7.0): the table has no measure at 7.0 s"),
    (imt.SA(1.0, 10.0), "SA(1.0) at 10.0 % damping: the model's SA is 5 % damped"),
    (imt.PGD(), "PGD: the model gives PGA, PGV and SA only"),
])
def test_an_imt_the_table_does_not_hold_is_refused(table, measure, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        gmimp_openquake.measure_columns(table, [measure])


def test_periods_match_as_openquakes_do(table):
    # SA(1) is OpenQuake's SA(1.0), the table's SA(1s); a bare number is an SA.
    assert gmimp_openquake.measure_columns(table, [imt.SA(1), imt.from_string("1.0"), "SA(1.0)"]) \
        == [table.labels.index("SA(1s)")] * 3


def test_the_gsim_arguments_are_checked_when_it_is_made():
    with pytest.raises(ValueError, match="Type of fault Error"):
        gmimp_openquake.GmimpWesternChina(coefficient_table=str(TABLE), fault_type="ss",
                                          event_type="M")
    with pytest.raises(gmimp.FailureError):
        gmimp_openquake.GmimpWesternChina(coefficient_table="missing.txt", fault_type="SS",
                                          event_type="M")
    gsim = gmimp_openquake.GmimpWesternChina(coefficient_table=str(TABLE), fault_type="SS",
                                             event_type="M")
    with pytest.raises(ValueError, match="Rrup_max BEYOND APPLICABLE RANGE"):
        gmimp_openquake.mean_and_sigma(gsim.table, [imt.PGA()], 7.0, [250.0], [b"1"], "SS", "M")
    mean, _ = gmimp_openquake.mean_and_sigma(gsim.table, [imt.PGA()], 7.0, [250.0], [b"1"],
                                             "SS", "M", allow_outside_range=True)
    assert np.isfinite(mean).all()


def test_the_class_meets_the_rules_of_openquakes_gsim_base_class():
    cls = gmimp_openquake.GmimpWesternChina
    assert base.registry["GmimpWesternChina"] is cls
    assert cls.compute.__annotations__["ctx"] is np.recarray
    assert const.StdDev.TOTAL in cls.DEFINED_FOR_STANDARD_DEVIATION_TYPES
    assert cls.REQUIRES_SITES_PARAMETERS == frozenset({"siteclass"})
    assert cls.REQUIRES_RUPTURE_PARAMETERS == frozenset({"mag"})
    assert cls.REQUIRES_DISTANCES == frozenset({"rrup"})
    assert {f.__name__ for f in cls.DEFINED_FOR_INTENSITY_MEASURE_TYPES} == {"PGA", "PGV", "SA"}


# What the rules refuse, each in a GSIM that differs from a good one in that alone: the
# stand-in's rules are those the shipped class passes above.
def gsim_with(extra=None, bases=None, stddev_types=None, annotation=np.recarray):
    def compute(self, ctx, imts, mean, sig, tau, phi):
        pass
    compute.__annotations__["ctx"] = annotation
    namespace = {"DEFINED_FOR_STANDARD_DEVIATION_TYPES": stddev_types or {const.StdDev.TOTAL},
                 "compute": compute, **(extra or {})}
    return type(base.GMPE)("Refused", bases or (base.GMPE,), namespace)


@pytest.mark.parametrize("made, error", [
    (lambda: gsim_with(extra={"helper": lambda self: None}), SystemExit),
    (lambda: gsim_with(annotation="numpy.recarray"), TypeError),  # from __future__ annotations
    (lambda: gsim_with(bases=(base.GMPE, object)), TypeError),
    (lambda: gsim_with(stddev_types={const.StdDev.INTER_EVENT}), ValueError),
    (lambda: gsim_with(extra={"TABLE": base.CoeffsTable()}), NameError),
])
def test_the_rules_refuse_what_openquake_refuses(made, error):
    with pytest.raises(error):
        made()


def test_without_openquake_the_import_says_so_in_one_line(tmp_path):
    module_dir = os.path.dirname(gmimp.__file__)
    environment = dict(os.environ, PYTHONPATH=module_dir)
    run = subprocess.run([sys.executable, "-c", "import gmimp_openquake"], cwd=tmp_path,
                         env=environment, capture_output=True, text=True, timeout=60)
    assert run.returncode == 1
    assert run.stderr.splitlines()[-1] == (
        "ImportError: gmimp_openquake needs OpenQuake's hazardlib (the openquake.engine "
        f"package; written for engine {gmimp_openquake.OPENQUAKE_VERSION}): "
        "No module named 'openquake'")
    assert "During handling" not in run.stderr
