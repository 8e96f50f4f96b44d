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
1
Number of specific sites:
6
Site list, one site per line:
  Mw      magnitude (not range-checked)
  TOF     fault type code
  M/A     event type code
  class   site class code
  Rrup    rupture distance in km
Mw    TOF  M/A  class  Rrup
7.0   SS   M    II     12.0
7.0   SS   M    III    12.0
6.5   TF   M    I      35.5
6.0   NF   A    II     60.0
5.5   U    M    II     8.0
7.5   TS   M    III    150.0
