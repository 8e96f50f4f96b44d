"""An independent reference for rupture distances, written from their definition with
numpy's own trigonometry: the azimuthal equidistant projection of a sphere of radius
6371 km about the rupture's centre (the mean of the trace's points as unit vectors,
moved down dip by the horizontal offset of the middle depth), the rupture swept from
the trace perpendicular to its average strike, and the distances as minima over a
sampling of each parallelogram; and great-circle formulas for the closed forms."""

import numpy as np

R = 6371.0


def unit_vectors(lon, lat):
    lon, lat = np.radians(lon), np.radians(lat)
    return np.stack([np.cos(lat) * np.cos(lon), np.cos(lat) * np.sin(lon), np.sin(lat)], -1)


def project(lon, lat, lon0, lat0):
    """km east and north of (lon0, lat0), keeping distances and azimuths from it."""
    p = unit_vectors(lon, lat)
    c = unit_vectors(lon0, lat0)
    east = np.array([-np.sin(np.radians(lon0)), np.cos(np.radians(lon0)), 0.0])
    north = np.cross(c, east)
    x, y, z = p @ east, p @ north, p @ c
    angle = np.arctan2(np.hypot(x, y), z)
    scale = np.where(angle > 0, R * angle / np.maximum(np.hypot(x, y), 1e-300), 0.0)
    return x * scale, y * scale


def unproject(x, y, lon0, lat0):
    c = unit_vectors(lon0, lat0)
    east = np.array([-np.sin(np.radians(lon0)), np.cos(np.radians(lon0)), 0.0])
    north = np.cross(c, east)
    rho = np.hypot(x, y)
    if rho == 0:
        return lon0, lat0
    p = np.cos(rho / R) * c + np.sin(rho / R) * (x * east + y * north) / rho
    return np.degrees(np.arctan2(p[1], p[0])), np.degrees(np.arcsin(p[2]))


def down_dip(points):
    s = points[-1] - points[0]
    return np.array([s[1], -s[0]]) / np.hypot(*s)


def cotangent(dip):
    return 0.0 if dip == 90 else 1 / np.tan(np.radians(dip))


def planar_rupture(trace, dip, top, bottom):
    """The rupture's top edge and its down-dip vector (x, y, z) in the plane, with the
    plane's centre."""
    trace = np.asarray(trace, dtype=float)
    mean = unit_vectors(trace[:, 0], trace[:, 1]).mean(axis=0)
    lon0 = np.degrees(np.arctan2(mean[1], mean[0]))
    lat0 = np.degrees(np.arctan2(mean[2], np.hypot(mean[0], mean[1])))
    first = np.stack(project(trace[:, 0], trace[:, 1], lon0, lat0), -1)
    middle = (top + bottom) / 2 * cotangent(dip) * down_dip(first)
    lon0, lat0 = unproject(middle[0], middle[1], lon0, lat0)
    points = np.stack(project(trace[:, 0], trace[:, 1], lon0, lat0), -1)
    d = down_dip(points)
    top_edge = points + top * cotangent(dip) * d
    width = (bottom - top) * cotangent(dip) * d
    return top_edge, np.array([width[0], width[1], bottom - top]), (lon0, lat0)


def brute_force(trace, dip, top, bottom, lon, lat, n=60):
    """Rrup and Rjb as minima over (n + 1)^2 samples of each parallelogram, with the
    largest distance from a point of the rupture to its nearest sample (3D and at the
    ground)."""
    top_edge, b, centre = planar_rupture(trace, dip, top, bottom)
    sx, sy = project(np.asarray(lon, float), np.asarray(lat, float), *centre)
    site = np.stack([sx, sy, np.zeros_like(sx)], -1)
    u = np.linspace(0, 1, n + 1)
    rrup = np.full(site.shape[:-1], np.inf)
    rjb = np.full(site.shape[:-1], np.inf)
    error3, error2 = 0.0, 0.0
    for k in range(len(top_edge) - 1):
        a = np.array([*(top_edge[k + 1] - top_edge[k]), 0.0])
        o = np.array([*top_edge[k], top])
        samples = (o + u[:, None, None] * a + u[None, :, None] * b).reshape(-1, 3)
        gap = samples[None, :, :] - site.reshape(-1, 1, 3)
        rrup = np.minimum(rrup, np.sqrt((gap ** 2).sum(-1).min(-1)).reshape(rrup.shape))
        rjb = np.minimum(rjb, np.sqrt((gap[..., :2] ** 2).sum(-1).min(-1)).reshape(rjb.shape))
        for diagonal in (a + b, a - b):
            error3 = max(error3, 0.5 * np.linalg.norm(diagonal) / n)
            error2 = max(error2, 0.5 * np.linalg.norm(diagonal[:2]) / n)
    return rrup, error3, rjb, error2


def haversine(lon1, lat1, lon2, lat2):
    lon1, lat1, lon2, lat2 = map(np.radians, (lon1, lat1, lon2, lat2))
    h = np.sin((lat2 - lat1) / 2) ** 2 + np.cos(lat1) * np.cos(lat2) * np.sin((lon2 - lon1) / 2) ** 2
    return 2 * R * np.arcsin(np.sqrt(h))


def destination(lon, lat, azimuth, km):
    """The point reached from (lon, lat) along a great circle at `azimuth` degrees."""
    lon, lat, az = np.radians(lon), np.radians(lat), np.radians(azimuth)
    t = km / R
    lat2 = np.arcsin(np.sin(lat) * np.cos(t) + np.cos(lat) * np.sin(t) * np.cos(az))
    lon2 = lon + np.arctan2(np.sin(az) * np.sin(t) * np.cos(lat),
                            np.cos(t) - np.sin(lat) * np.sin(lat2))
    return np.degrees(lon2), np.degrees(lat2)
