Mw: moment magnitude of the scenario (4.0 to 7.8)
7.0
Event type: M = mainshock, A = aftershock
M
Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, NS normal-strike-slip, NF normal, U unknown
SS
Site classes of the three distance-grid files (I rock, II stiff soil, III soft soil), one per line:
I
II
III
Distance grid: log-spaced rupture distances in km
  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most 200)
  No.dis1:  number of distances (at least 2)
Rrup_min  Rrup_max  No.dis1
1.0       200.0     20
Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)
0
