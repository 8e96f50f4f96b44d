"""What the page's rupture panel must show, by the Python module of the native build:
given the panel's inputs and what it computed (JSON on standard input), prints JSON with
the module's distances (each the shortest decimal of its float64), whether each Rrup the
page put in the site list reads back to the module's float32 distance, the module's map
figure, and the control file that write_control makes for the same run (written to the
path given)."""

import json
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "python"))
import gmimp  # noqa: E402
import support  # noqa: E402

given = json.load(sys.stdin)
rupture = (given["trace"], given["dip"], given["top"], given["bottom"])
lon = np.array([s[0] for s in given["sites"]])
lat = np.array([s[1] for s in given["sites"]])
d = gmimp.rupture_distances(*rupture, lon, lat)
table = gmimp.load_table(given["table"])
m = gmimp.scenario_map(table, *rupture, mw=given["mw"], fault_type=given["fault"],
                       event_type=given["event"], site_class=given["map_class"],
                       measure=given["measure"], eps=given["epsilon"],
                       margin_km=given["margin"], shape=tuple(given["shape"]))
classes = [s[2] or given["classes"][0] for s in given["sites"]]
gmimp.write_control(given["control_path"], mw=given["mw"], event_type=given["event"],
                    fault_type=given["fault"], site_classes=given["classes"],
                    rrup_min=given["rrup_min"], rrup_max=given["rrup_max"],
                    n_distances=given["count"],
                    sites={"mw": given["mw"], "fault_type": given["fault"],
                           "event_type": given["event"], "site_class": classes, "rrup": d.rrup})
json.dump({
    "rrup": [repr(float(v)) for v in d.rrup],
    "rjb": [repr(float(v)) for v in d.rjb],
    "rx": [repr(float(v)) for v in d.rx],
    "tokens_read_back": [bool(support.nearest_float32(t) == np.float32(r))
                         for t, r in zip(given["tokens"], d.rrup)],
    "svg": m.svg(unit=given["unit"] or None, sites=np.column_stack([lon, lat])),
}, sys.stdout)
