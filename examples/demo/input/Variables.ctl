Mw (moment magnitude, 4.0 to 7.8):
6.5
Event type (M = mainshock, A = aftershock):
M
Fault type (TF, TS, SS, NS, NF or U):
SS
Site classes of the three distance-grid files (I, II or III), one per line:
I
II
III
Distance grid of rupture distances in km:
  Rrup_min is the nearest distance (above 0)
  Rrup_max is the farthest distance (at most 200)
Rrup_min  Rrup_max  No.dis1 (number of distances, at least 2)
1.0  200.0  50
Specific sites (0 = no, 1 = yes):
0
