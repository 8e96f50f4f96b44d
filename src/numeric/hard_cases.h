// The arguments whose results the binary64 evaluations of the elementary functions
// cannot round with certainty, with their correctly rounded results, sorted by argument
// bits for a binary search.
//
// Each table holds every binary32 argument whose exact result lies within twice the
// function's error bound (elementary_detail.h) of a rounding boundary: the evaluation's
// value, within the bound of the exact result, is within the bound of the boundary only
// for these. The lists are made by `check_elementary --margins`, which computes the exact
// results of all 2^32 arguments and checks that these tables are exactly its lists; a
// change of an error bound needs the tables made anew.
#pragma once

#include <array>

#include "numeric/rounding.h"

namespace gmimp::elementary::detail {

inline constexpr std::array<HardCase, 35> ln_hard_cases{{
    {0x064cb44bu, 0xc29e7c1au},  // ln(3.8500594e-35) = -79.2423859
    {0x07c060fau, 0xc29a733au},  // ln(2.89459469e-34) = -77.2250519
    {0x0dc8bba4u, 0xc289bac4u},  // ln(1.23711245e-30) = -68.8647766
    {0x0f61ff63u, 0xc2855565u},  // ln(1.11425422e-29) = -66.6667862
    {0x111c87f8u, 0xc28085dfu},  // ln(1.23481287e-28) = -64.261467
    {0x145cb6d4u, 0xc26f092fu},  // ln(1.1143218e-26) = -59.7589684
    {0x16c5ee7au, 0xc2619bd4u},  // ln(3.19775664e-25) = -56.4021759
    {0x1a8446cbu, 0xc24d0a45u},  // ln(5.47082926e-23) = -51.2600288
    {0x1f116ab8u, 0xc233b53eu},  // ln(3.079322e-20) = -44.9269943
    {0x2423c085u, 0xc21781d1u},  // ln(3.55080612e-17) = -37.8767738
    {0x28e3fa26u, 0xc1fa75e0u},  // ln(2.53105473e-14) = -31.3075562
    {0x29e6126bu, 0xc1ef4c02u},  // ln(1.02172468e-13) = -29.9121132
    {0x29fd22f8u, 0xc1ee8859u},  // ln(1.12415231e-13) = -29.816576
    {0x2c4c24b7u, 0xc1d48710u},  // ln(2.90105245e-12) = -26.5659485
    {0x2e492984u, 0xc1be76eeu},  // ln(4.5738982e-11) = -23.8080711
    {0x38dcbe38u, 0xc1128ba4u},  // ln(0.000105258485) = -9.15909195
    {0x3bf86ef0u, 0xc09c399eu},  // ln(0.00758158416) = -4.88203335
    {0x3c413d3au, 0xc08e158fu},  // ln(0.0117943827) = -4.44013166
    {0x41178febu, 0x400fe5e7u},  // ln(9.47263622) = 2.24840713
    {0x464d5b2bu, 0x4117bcf1u},  // ln(13142.792) = 9.48362827
    {0x4665a9a6u, 0x41198725u},  // ln(14698.4121) = 9.59549427
    {0x4c5d65a5u, 0x418f034bu},  // ln(58037908) = 17.8766079
    {0x4d604ebeu, 0x419a352cu},  // ln(235203552) = 19.2759628
    {0x4e85f412u, 0x41a6b811u},  // ln(1.12368256e+09) = 20.8398762
    {0x54af989du, 0x41eb6d3cu},  // ln(6.03343762e+12) = 29.4283371
    {0x5d800341u, 0x42265b10u},  // ln(1.15303599e+18) = 41.5889282
    {0x5ee8984eu, 0x422e4a21u},  // ln(8.38011589e+18) = 43.5723915
    {0x5f64c24au, 0x4230fee2u},  // ln(1.64838189e+19) = 44.248909
    {0x62b467bau, 0x42437434u},  // ln(1.66394411e+21) = 48.8634796
    {0x65d890d3u, 0x4254d1f9u},  // ln(1.27837837e+23) = 53.2050514
    {0x66a8c860u, 0x42595e46u},  // ln(3.98526918e+23) = 54.3420639
    {0x66abbd63u, 0x4259700eu},  // ln(4.05509118e+23) = 54.3594284
    {0x6d1f23ebu, 0x427d2d35u},  // ln(3.07822117e+27) = 63.2941475
    {0x6f31a8ecu, 0x42845a89u},  // ln(5.49830608e+28) = 66.1768265
    {0x79e7ec37u, 0x42a1ffb7u},  // ln(1.50526448e+35) = 80.9994431
}};

inline constexpr std::array<HardCase, 17> log10_hard_cases{{
    {0x0a4d4ce8u, 0xc2000527u},  // log10(9.88485542e-33) = -32.0050316
    {0x0e10c607u, 0xc1edfce8u},  // log10(1.78447171e-30) = -29.7484894
    {0x0efeee7au, 0xc1e99d23u},  // log10(6.28454789e-30) = -29.2017269
    {0x120b93dcu, 0xc1dad957u},  // log10(4.40429171e-28) = -27.356123
    {0x13ae78d3u, 0xc1d2d957u},  // log10(4.40429171e-27) = -26.356123
    {0x2b1b73f9u, 0xc144201du},  // log10(5.52280064e-13) = -12.2578402
    {0x2f149212u, 0xc11de885u},  // log10(1.35124162e-10) = -9.86926746
    {0x427a28e9u, 0x3fe5e87du},  // log10(62.5399513) = 1.79615748
    {0x43079cceu, 0x40087799u},  // log10(135.612518) = 2.13229966
    {0x45bdedc8u, 0x407228d0u},  // log10(6077.72266) = 3.783741
    {0x4dff4ddcu, 0x410ba8b4u},  // log10(535411584) = 8.72868729
    {0x5d610fe9u, 0x41900c01u},  // log10(1.01358981e+18) = 18.0058613
    {0x604df02cu, 0x419e3014u},  // log10(5.93576366e+19) = 19.7734756
    {0x610567e4u, 0x41a17eecu},  // log10(1.53806442e+20) = 20.1869736
    {0x62a6c1ddu, 0x41a97eecu},  // log10(1.53806442e+21) = 21.1869736
    {0x65903d25u, 0x41b770f4u},  // log10(8.51435864e+22) = 22.9301529
    {0x6f592c3cu, 0x41e69e9cu},  // log10(6.72117232e+28) = 28.827446
}};

inline constexpr std::array<HardCase, 5> exp_hard_cases{{
    {0x377eff81u, 0x3f800080u},  // exp(1.51990689e-05) = 1.00001526
    {0xb3000000u, 0x3f800000u},  // exp(-2.98023224e-08) = 1
    {0xbae0e25cu, 0x3f7f8fa7u},  // exp(-0.00171573041) = 0.998285711
    {0xbbf0edf1u, 0x3f7e1fe9u},  // exp(-0.00735258358) = 0.99267441
    {0xc16912cdu, 0x34fd331bu},  // exp(-14.56709) = 4.71621064e-07
}};

inline constexpr std::array<HardCase, 9> exp10_hard_cases{{
    {0x34d07615u, 0x3f800007u},  // exp10(3.88289351e-07) = 1.00000083
    {0x35b1311fu, 0x3f800019u},  // exp10(1.32018238e-06) = 1.00000298
    {0x417d7f60u, 0x59c64406u},  // exp10(15.8435974) = 6.97585474e+15
    {0xb25e5bd9u, 0x3f7fffffu},  // exp10(-1.29429845e-08) = 0.99999994
    {0xb326c4e3u, 0x3f7ffffeu},  // exp10(-3.88289543e-08) = 0.999999881
    {0xb7d171cdu, 0x3f7ffc3bu},  // exp10(-2.49677341e-05) = 0.999942482
    {0xbaac4a50u, 0x3f7f39f2u},  // exp10(-0.00131447054) = 0.996977925
    {0xbac4c65cu, 0x3f7f1dd8u},  // exp10(-0.0015012729) = 0.996549129
    {0xbf230886u, 0x3e6c4b0cu},  // exp10(-0.636848807) = 0.230755031
}};

}  // namespace gmimp::elementary::detail
