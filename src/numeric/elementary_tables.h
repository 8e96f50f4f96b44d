// Constants and tables of the elementary functions, made by
// tools/generate_elementary_tables.cpp: each value is computed at 256 bits and
// rounded once as its comment says. Do not edit by hand.
#pragma once

#include <cstdint>

namespace gmimp::elementary::tables {

// 256/ln 2.
inline constexpr double exp_steps_per_ln2 = 0x1.71547652b82fep+8;
// exp_step_hi + exp_step_lo = ln 2 / 256; the hi part has 37 bits, so k·hi is exact for |k| < 2^16.
inline constexpr double exp_step_hi = 0x1.62e42fefap-9;
inline constexpr double exp_step_lo = 0x1.cf79abc9e3b3ap-48;
// 256·log2(10).
inline constexpr double exp10_steps_per_unit = 0x1.a934f0979a371p+9;
// ln10_hi + ln10_lo = ln 10; the hi part has 29 bits, so x·hi is exact for a binary32 x.
inline constexpr double ln10_hi = 0x1.26bb1bcp+1;
inline constexpr double ln10_lo = -0x1.2aaba9f48ad49p-29;
// 1/6.
inline constexpr double exp_c3 = 0x1.5555555555555p-3;
// 1/24.
inline constexpr double exp_c4 = 0x1.5555555555555p-5;

// exp_scale[j] = bits of 2^(j/256), rounded to binary64, less j << 44: adding k << 44
// for k = 256·m + j then gives the bits of 2^(k/256) = 2^m · 2^(j/256).
inline constexpr std::uint64_t exp_scale[256] = {
    0x3ff0000000000000ull, 0x3feffb1afa5abcbfull, 0x3feff63da9fb3335ull, 0x3feff168143b0281ull,
    0x3fefec9a3e778061ull, 0x3fefe7d42e11bbccull, 0x3fefe315e86e7f85ull, 0x3fefde5f72f654b1ull,
    0x3fefd9b0d3158574ull, 0x3fefd50a0e3c1f89ull, 0x3fefd06b29ddf6deull, 0x3fefcbd42b72a836ull,
    0x3fefc74518759bc8ull, 0x3fefc2bdf66607e0ull, 0x3fefbe3ecac6f383ull, 0x3fefb9c79b1f3919ull,
    0x3fefb5586cf9890full, 0x3fefb0f145e46c85ull, 0x3fefac922b7247f7ull, 0x3fefa83b23395decull,
    0x3fefa3ec32d3d1a2ull, 0x3fef9fa55fdfa9c5ull, 0x3fef9b66affed31bull, 0x3fef973028d7233eull,
    0x3fef9301d0125b51ull, 0x3fef8edbab5e2ab6ull, 0x3fef8abdc06c31ccull, 0x3fef86a814f204abull,
    0x3fef829aaea92de0ull, 0x3fef7e95934f312eull, 0x3fef7a98c8a58e51ull, 0x3fef76a45471c3c2ull,
    0x3fef72b83c7d517bull, 0x3fef6ed48695bbc0ull, 0x3fef6af9388c8deaull, 0x3fef672658375d2full,
    0x3fef635beb6fcb75ull, 0x3fef5f99f8138a1cull, 0x3fef5be084045cd4ull, 0x3fef582f95281c6bull,
    0x3fef54873168b9aaull, 0x3fef50e75eb44027ull, 0x3fef4d5022fcd91dull, 0x3fef49c18438ce4dull,
    0x3fef463b88628cd6ull, 0x3fef42be3578a819ull, 0x3fef3f49917ddc96ull, 0x3fef3bdda27912d1ull,
    0x3fef387a6e756238ull, 0x3fef351ffb82140aull, 0x3fef31ce4fb2a63full, 0x3fef2e85711ece75ull,
    0x3fef2b4565e27cddull, 0x3fef280e341ddf29ull, 0x3fef24dfe1f56381ull, 0x3fef21ba7591bb70ull,
    0x3fef1e9df51fdee1ull, 0x3fef1b8a66d10f13ull, 0x3fef187fd0dad990ull, 0x3fef157e39771b2full,
    0x3fef1285a6e4030bull, 0x3fef0f961f641589ull, 0x3fef0cafa93e2f56ull, 0x3fef09d24abd886bull,
    0x3fef06fe0a31b715ull, 0x3fef0432edeeb2fdull, 0x3fef0170fc4cd831ull, 0x3feefeb83ba8ea32ull,
    0x3feefc08b26416ffull, 0x3feef96266e3fa2dull, 0x3feef6c55f929ff1ull, 0x3feef431a2de883bull,
    0x3feef1a7373aa9cbull, 0x3feeef26231e754aull, 0x3feeecae6d05d866ull, 0x3feeea401b7140efull,
    0x3feee7db34e59ff7ull, 0x3feee57fbfec6cf4ull, 0x3feee32dc313a8e5ull, 0x3feee0e544ede173ull,
    0x3feedea64c123422ull, 0x3feedc70df1c5175ull, 0x3feeda4504ac801cull, 0x3feed822c367a024ull,
    0x3feed60a21f72e2aull, 0x3feed3fb2709468aull, 0x3feed1f5d950a897ull, 0x3feecffa3f84b9d4ull,
    0x3feece086061892dull, 0x3feecc2042a7d232ull, 0x3feeca41ed1d0057ull, 0x3feec86d668b3237ull,
    0x3feec6a2b5c13cd0ull, 0x3feec4e1e192aed2ull, 0x3feec32af0d7d3deull, 0x3feec17dea6db7d7ull,
    0x3feebfdad5362a27ull, 0x3feebe41b817c114ull, 0x3feebcb299fddd0dull, 0x3feebb2d81d8abffull,
    0x3feeb9b2769d2ca7ull, 0x3feeb8417f4531eeull, 0x3feeb6daa2cf6642ull, 0x3feeb57de83f4eefull,
    0x3feeb42b569d4f82ull, 0x3feeb2e2f4f6ad27ull, 0x3feeb1a4ca5d920full, 0x3feeb070dde910d2ull,
    0x3feeaf4736b527daull, 0x3feeae27dbe2c4cfull, 0x3feead12d497c7fdull, 0x3feeac0827ff07ccull,
    0x3feeab07dd485429ull, 0x3feeaa11fba87a03ull, 0x3feea9268a5946b7ull, 0x3feea84590998b93ull,
    0x3feea76f15ad2148ull, 0x3feea6a320dceb71ull, 0x3feea5e1b976dc09ull, 0x3feea52ae6cdf6f4ull,
    0x3feea47eb03a5585ull, 0x3feea3dd1d1929fdull, 0x3feea34634ccc320ull, 0x3feea2b9febc8fb7ull,
    0x3feea23882552225ull, 0x3feea1c1c70833f6ull, 0x3feea155d44ca973ull, 0x3feea0f4b19e9538ull,
    0x3feea09e667f3bcdull, 0x3feea052fa75173eull, 0x3feea012750bdabfull, 0x3fee9fdcddd47645ull,
    0x3fee9fb23c651a2full, 0x3fee9f9298593ae5ull, 0x3fee9f7df9519484ull, 0x3fee9f7466f42e87ull,
    0x3fee9f75e8ec5f74ull, 0x3fee9f8286ead08aull, 0x3fee9f9a48a58174ull, 0x3fee9fbd35d7cbfdull,
    0x3fee9feb564267c9ull, 0x3feea024b1ab6e09ull, 0x3feea0694fde5d3full, 0x3feea0b938ac1cf6ull,
    0x3feea11473eb0187ull, 0x3feea17b0976cfdbull, 0x3feea1ed0130c132ull, 0x3feea26a62ff86f0ull,
    0x3feea2f336cf4e62ull, 0x3feea3878491c491ull, 0x3feea427543e1a12ull, 0x3feea4d2add106d9ull,
    0x3feea589994cce13ull, 0x3feea64c1eb941f7ull, 0x3feea71a4623c7adull, 0x3feea7f4179f5b21ull,
    0x3feea8d99b4492edull, 0x3feea9cad931a436ull, 0x3feeaac7d98a6699ull, 0x3feeabd0a478580full,
    0x3feeace5422aa0dbull, 0x3feeae05bad61778ull, 0x3feeaf3216b5448cull, 0x3feeb06a5e0866d9ull,
    0x3feeb1ae99157736ull, 0x3feeb2fed0282c8aull, 0x3feeb45b0b91ffc6ull, 0x3feeb5c353aa2fe2ull,
    0x3feeb737b0cdc5e5ull, 0x3feeb8b82b5f98e5ull, 0x3feeba44cbc8520full, 0x3feebbdd9a7670b3ull,
    0x3feebd829fde4e50ull, 0x3feebf33e47a22a2ull, 0x3feec0f170ca07baull, 0x3feec2bb4d53fe0dull,
    0x3feec49182a3f090ull, 0x3feec674194bb8d5ull, 0x3feec86319e32323ull, 0x3feeca5e8d07f29eull,
    0x3feecc667b5de565ull, 0x3feece7aed8eb8bbull, 0x3feed09bec4a2d33ull, 0x3feed2c980460ad8ull,
    0x3feed503b23e255dull, 0x3feed74a8af46052ull, 0x3feed99e1330b358ull, 0x3feedbfe53c12e59ull,
    0x3feede6b5579fdbfull, 0x3feee0e521356ebaull, 0x3feee36bbfd3f37aull, 0x3feee5ff3a3c2774ull,
    0x3feee89f995ad3adull, 0x3feeeb4ce622f2ffull, 0x3feeee07298db666ull, 0x3feef0ce6c9a8952ull,
    0x3feef3a2b84f15fbull, 0x3feef68415b749b1ull, 0x3feef9728de5593aull, 0x3feefc6e29f1c52aull,
    0x3feeff76f2fb5e47ull, 0x3fef028cf22749e4ull, 0x3fef05b030a1064aull, 0x3fef08e0b79a6f1full,
    0x3fef0c1e904bc1d2ull, 0x3fef0f69c3f3a207ull, 0x3fef12c25bd71e09ull, 0x3fef16286141b33dull,
    0x3fef199bdd85529cull, 0x3fef1d1cd9fa652cull, 0x3fef20ab5fffd07aull, 0x3fef244778fafb22ull,
    0x3fef27f12e57d14bull, 0x3fef2ba88988c933ull, 0x3fef2f6d9406e7b5ull, 0x3fef33405751c4dbull,
    0x3fef3720dcef9069ull, 0x3fef3b0f2e6d1675ull, 0x3fef3f0b555dc3faull, 0x3fef43155b5bab74ull,
    0x3fef472d4a07897cull, 0x3fef4b532b08c968ull, 0x3fef4f87080d89f2ull, 0x3fef53c8eacaa1d6ull,
    0x3fef5818dcfba487ull, 0x3fef5c76e862e6d3ull, 0x3fef60e316c98398ull, 0x3fef655d71ff6075ull,
    0x3fef69e603db3285ull, 0x3fef6e7cd63a8315ull, 0x3fef7321f301b460ull, 0x3fef77d5641c0658ull,
    0x3fef7c97337b9b5full, 0x3fef81676b197d17ull, 0x3fef864614f5a129ull, 0x3fef8b333b16ee12ull,
    0x3fef902ee78b3ff6ull, 0x3fef953924676d76ull, 0x3fef9a51fbc74c83ull, 0x3fef9f7977cdb740ull,
    0x3fefa4afa2a490daull, 0x3fefa9f4867cca6eull, 0x3fefaf482d8e67f1ull, 0x3fefb4aaa2188510ull,
    0x3fefba1bee615a27ull, 0x3fefbf9c1cb6412aull, 0x3fefc52b376bba97ull, 0x3fefcac948dd7274ull,
    0x3fefd0765b6e4540ull, 0x3fefd632798844f8ull, 0x3fefdbfdad9cbe14ull, 0x3fefe1d802243c89ull,
    0x3fefe7c1819e90d8ull, 0x3fefedba3692d514ull, 0x3feff3c22b8f71f1ull, 0x3feff9d96b2a23d9ull,
};

// ln2_hi + ln2_lo = ln 2; the hi part is on the grid 2^-45, so e·hi is exact for |e| < 2^8.
inline constexpr double ln2_hi = 0x1.62e42fefa3ap-1;
inline constexpr double ln2_lo = -0x1.0ca86c3898dp-49;
// log10_2_hi + log10_2_lo = log10(2); the hi part is on the grid 2^-46, so e·hi is exact for |e| <
// 2^8.
inline constexpr double log10_2_hi = 0x1.34413509f7ap-2;
inline constexpr double log10_2_lo = -0x1.0cee0ed4ca7e9p-54;
// inv_ln10_hi + inv_ln10_lo = 1/ln 10; the hi part has 27 bits, so r·hi is exact for |r| < 2^-7 on
// the grid 2^-34.
inline constexpr double inv_ln10_hi = 0x1.bcb7b14p-2;
inline constexpr double inv_ln10_lo = 0x1.26e50e32a6ab7p-30;
// -1/2.
inline constexpr double ln_c2 = -0x1p-1;
// -1/(2 ln 10).
inline constexpr double log10_c2 = -0x1.bcb7b1526e50ep-3;
// 1/3.
inline constexpr double ln_c3 = 0x1.5555555555555p-2;
// 1/(3 ln 10).
inline constexpr double log10_c3 = 0x1.287a7636f435fp-3;
// -1/4.
inline constexpr double ln_c4 = -0x1p-2;
// -1/(4 ln 10).
inline constexpr double log10_c4 = -0x1.bcb7b1526e50ep-4;
// 1/5.
inline constexpr double ln_c5 = 0x1.999999999999ap-3;
// 1/(5 ln 10).
inline constexpr double log10_c5 = 0x1.63c62775250d8p-4;
// -1/6.
inline constexpr double ln_c6 = -0x1.5555555555555p-3;
// -1/(6 ln 10).
inline constexpr double log10_c6 = -0x1.287a7636f435fp-4;
// 1/7.
inline constexpr double ln_c7 = 0x1.2492492492492p-3;
// 1/(7 ln 10).
inline constexpr double log10_c7 = 0x1.fc3fa615105c7p-5;

// Subinterval i of the reduced argument z in [0x3f338000, 0x3fb38000) as bits holds the
// z whose bits less 0x3f338000 have i in bits 16 to 22. inv_c is near 1/z there, with
// 29 bits so that z·inv_c is exact; the subinterval around 1 has inv_c = 1 exactly.
// ln_c = −ln(inv_c) and log10_c = −log10(inv_c), as hi parts on the grids 2^-45 and
// 2^-46 (so that e·ln2_hi + ln_c_hi is exact) and binary64 lo parts.
struct LogEntry {
  double inv_c;
  double ln_c_hi;
  double ln_c_lo;
  double log10_c_hi;
  double log10_c_lo;
};
inline constexpr LogEntry log_table[128] = {
    {0x1.6c16c17p+0, -0x1.68ac83f4c6ap-2, -0x1.41972eadd75bdp-50, -0x1.39470101234p-3,
     0x1.bbc91a476cd6ap-48},
    {0x1.6a13cd1p+0, -0x1.630030a4eacp-2, -0x1.24e73fe728ef4p-48, -0x1.345987b31eep-3,
     0x1.b12b826d35228p-51},
    {0x1.6816817p+0, -0x1.5d5bde0c16p-2, 0x1.a0ba898a46402p-47, -0x1.2f7301e2d9ap-3,
     0x1.71c7cd50c4086p-49},
    {0x1.661ec6ap+0, -0x1.57bf752e0d2p-2, 0x1.48b1668afd43cp-52, -0x1.2a935b99592p-3,
     0x1.86bd66c311a88p-48},
    {0x1.642c859p+0, -0x1.522ae0718a4p-2, 0x1.418fbe9b38a6bp-49, -0x1.25ba8213f2cp-3,
     -0x1.021676c43595ap-48},
    {0x1.623fa77p+0, -0x1.4c9e09e132cp-2, -0x1.df76e3f5275c3p-49, -0x1.20e86240016p-3,
     -0x1.f502d2be38923p-49},
    {0x1.605816p+0, -0x1.4718dc171c4p-2, -0x1.b043ed3052c06p-50, -0x1.1c1ce987764p-3,
     -0x1.da3333acbfceap-48},
    {0x1.5e75bb9p+0, -0x1.419b42461e8p-2, -0x1.8e423c890e0b9p-47, -0x1.175805d8f22p-3,
     0x1.139b7a2b71333p-53},
    {0x1.5c9882cp+0, -0x1.3c252787332p-2, 0x1.f137527e507f4p-48, -0x1.1299a50c9d6p-3,
     0x1.5d16686cad352p-50},
    {0x1.5ac056bp+0, -0x1.36b6776ba12p-2, 0x1.d2264a21d1071p-47, -0x1.0de1b5631f2p-3,
     0x1.ac2f324530b88p-49},
    {0x1.58ed231p+0, -0x1.314f1e34b5cp-2, -0x1.c758aa37b0f3bp-47, -0x1.093025b602ep-3,
     -0x1.4731fc847dbb3p-49},
    {0x1.571ed3cp+0, -0x1.2bef07bec94p-2, 0x1.58c4f16bfecbdp-47, -0x1.0484e487234p-3,
     -0x1.40f1c40f45584p-50},
    {0x1.5555555p+0, -0x1.269621034dcp-2, 0x1.b6271052263a5p-48, -0x1.ffbfc29ffcp-4,
     -0x1.487e6ef014cbep-50},
    {0x1.5390949p+0, -0x1.214456d32b8p-2, -0x1.a87dd7646baeap-47, -0x1.f68216cdb5p-4,
     -0x1.f6fcf41dc6031p-49},
    {0x1.51d07ebp+0, -0x1.1bf9963b26cp-2, 0x1.ac8a495c2123bp-48, -0x1.ed50a4abfccp-4,
     0x1.df1467782e4afp-48},
    {0x1.5015015p+0, -0x1.16b5ccba8fcp-2, 0x1.194c8256ba5fbp-47, -0x1.e42b4c165b8p-4,
     -0x1.3c2afd5cc71ap-52},
    {0x1.4e5e0a7p+0, -0x1.1178e8197e4p-2, -0x1.ef76462d07eep-48, -0x1.db11ed66c84p-4,
     -0x1.40e6c984bb68dp-49},
    {0x1.4cab887p+0, -0x1.0c42d66ed62p-2, -0x1.c621f34f3ab92p-47, -0x1.d20469801cp-4,
     0x1.fecebe66eeebp-50},
    {0x1.4afd6ap+0, -0x1.071385f4d58p-2, -0x1.89c5b16ed4d3cp-48, -0x1.c902a182998p-4,
     -0x1.601da8d206fc8p-48},
    {0x1.49539e4p+0, -0x1.01eae5716c6p-2, -0x1.21eaf96f42df9p-47, -0x1.c00c7781314p-4,
     0x1.ff323f08af8f5p-48},
    {0x1.47ae148p+0, -0x1.f991c6eb3b4p-3, 0x1.0d0ccd7cc81eap-48, -0x1.b721cd32e1p-4,
     0x1.b06c52f7165c1p-50},
    {0x1.460cbc8p+0, -0x1.ef5ade51dp-3, 0x1.a212565bb8e0cp-51, -0x1.ae42855412cp-4,
     -0x1.81e8e81240e4cp-56},
    {0x1.446f865p+0, -0x1.e530efd771p-3, -0x1.20c366041e0e1p-51, -0x1.a56e830415cp-4,
     -0x1.4d9a999779345p-49},
    {0x1.42d6626p+0, -0x1.db13db1e488p-3, -0x1.4034213a93f47p-47, -0x1.9ca5aa25eep-4,
     -0x1.b5b43533dd9d3p-49},
    {0x1.4141414p+0, -0x1.d1037f1e56p-3, 0x1.84a8275b6f6e6p-47, -0x1.93e7de08d1p-4,
     -0x1.266df19d01592p-49},
    {0x1.3fb014p+0, -0x1.c6ffbc8f01p-3, 0x1.1ecf2c5962a7dp-48, -0x1.8b35038091cp-4,
     0x1.f775c8a3c657dp-48},
    {0x1.3e22cbdp+0, -0x1.bd08738ebd8p-3, -0x1.5a1ce155f6a5fp-48, -0x1.828cfedc28p-4,
     -0x1.39a42b501d417p-48},
    {0x1.3c995a4p+0, -0x1.b31d8543bdp-3, 0x1.c36298eace435p-47, -0x1.79efb54fa18p-4,
     -0x1.fc8c93a14bb8ep-49},
    {0x1.3b13b14p+0, -0x1.a93ed3e8ad8p-3, -0x1.e36b2bea77b07p-47, -0x1.715d0cff334p-4,
     0x1.53036c222a0a5p-48},
    {0x1.3991c2cp+0, -0x1.9f6c4066898p-3, 0x1.9bed09e69fa1fp-47, -0x1.68d4eae9bep-4,
     0x1.7916fc177dbdap-48},
    {0x1.3813814p+0, -0x1.95a5ae037p-3, -0x1.7f17f58a1024cp-47, -0x1.6057361bc3p-4,
     -0x1.c4423e06c0e3ep-50},
    {0x1.3698df4p+0, -0x1.8beafec19p-3, 0x1.73d60eae92cc2p-47, -0x1.57e3d48864p-4,
     0x1.3b95cbb13022fp-51},
    {0x1.3521cfbp+0, -0x1.823c16431a4p-3, 0x1.f22e859ce18c2p-50, -0x1.4f7aad8c1a4p-4,
     -0x1.6c536d273f35dp-50},
    {0x1.33ae45bp+0, -0x1.7898d82fc4cp-3, -0x1.cce2f6b75e3e4p-49, -0x1.471ba8882ap-4,
     -0x1.30c7e9720d6acp-48},
    {0x1.323e34ap+0, -0x1.6f0128a556cp-3, 0x1.4464bd67087a4p-47, -0x1.3ec6ad4465p-4,
     -0x1.14b1ba5b3861ep-48},
    {0x1.30d1901p+0, -0x1.6574ebd4414p-3, 0x1.8c207d70f467bp-48, -0x1.367ba398d34p-4,
     0x1.2b11ce29844d5p-48},
    {0x1.2f684bep+0, -0x1.5bf406dd43cp-3, -0x1.b1f54292ed115p-47, -0x1.2e3a742e364p-4,
     -0x1.ac35ded746321p-48},
    {0x1.2e025cp+0, -0x1.527e5e2a1b4p-3, -0x1.8cf6395a5f67p-47, -0x1.2603070e5a8p-4,
     0x1.79470d8beb16ap-51},
    {0x1.2c9fb4ep+0, -0x1.4913d8693b4p-3, -0x1.60d2f13f6dd16p-47, -0x1.1dd5463b728p-4,
     0x1.2c1af7454953bp-49},
    {0x1.2b404adp+0, -0x1.3fb45a59128p-3, -0x1.9713c04ae5598p-48, -0x1.15b11a08dbp-4,
     0x1.351fd2bbe87f5p-48},
    {0x1.29e412ap+0, -0x1.365fcb0d59p-3, -0x1.62f18234b7319p-51, -0x1.0d966cd0bc4p-4,
     -0x1.dc3814f715675p-48},
    {0x1.288b013p+0, -0x1.2d1610fbe8p-3, -0x1.39cc70781b768p-47, -0x1.058528641f8p-4,
     -0x1.191b914cd84cbp-48},
    {0x1.27350b9p+0, -0x1.23d712db9c4p-3, 0x1.fe675f0583de5p-47, -0x1.fafa6d990a8p-5,
     0x1.66e5f89ad820ep-50},
    {0x1.25e2271p+0, -0x1.1aa2b819bf8p-3, 0x1.ac50ee63b2f69p-48, -0x1.eafd0563c58p-5,
     -0x1.3513576970903p-48},
    {0x1.2492492p+0, -0x1.1178e8027e4p-3, -0x1.ef68ce2d07c72p-49, -0x1.db11ed3ed4p-5,
     0x1.b73c79a237fe8p-48},
    {0x1.2345679p+0, -0x1.08598b8663cp-3, 0x1.f97f184263ee5p-47, -0x1.cb38fd1adap-5,
     0x1.3f76c211af2fcp-49},
    {0x1.21fb781p+0, -0x1.fe89137fbd8p-4, 0x1.4d3674e842c04p-47, -0x1.bb7209b7d38p-5,
     -0x1.5e27de2271b13p-50},
    {0x1.20b470cp+0, -0x1.ec7397d4a1p-4, -0x1.1fbb200cdcd08p-48, -0x1.abbceb8867p-5,
     0x1.bf0729b02b02p-48},
    {0x1.1f7047ep+0, -0x1.da727670448p-4, 0x1.5db618163a24fp-48, -0x1.9c197aefa5p-5,
     0x1.659ae45bbd859p-50},
    {0x1.1e2ef3bp+0, -0x1.c8857fe2c48p-4, -0x1.91b14556ab2d4p-47, -0x1.8c878eb9828p-5,
     -0x1.406dd71f0819bp-49},
    {0x1.1cf06aep+0, -0x1.b6ac892ed58p-4, -0x1.8de9168112fb8p-47, -0x1.7d07018eebp-5,
     -0x1.045bde5b5f564p-48},
    {0x1.1bb4a4p+0, -0x1.a4e763cb1cp-4, 0x1.e42f6b9440873p-47, -0x1.6d97ab040fp-5,
     0x1.527cd9186c69fp-49},
    {0x1.1a7b961p+0, -0x1.9335e5bd948p-4, -0x1.88acfd5ea3ebbp-48, -0x1.5e3966a3108p-5,
     -0x1.a039d9d263305p-50},
    {0x1.1945381p+0, -0x1.8197e35d0ep-4, -0x1.f8030b57000e9p-47, -0x1.4eec0e7f8c8p-5,
     -0x1.edbd67af46139p-49},
    {0x1.1811812p+0, -0x1.700d3122acp-4, -0x1.c1b44a99dfd13p-49, -0x1.3faf7ccaf2p-5,
     0x1.f668f3041ceaap-54},
    {0x1.16e0689p+0, -0x1.5e95a49c79p-4, -0x1.cb759d51715eap-48, -0x1.30838ca734p-5,
     0x1.1688181a8f4a1p-48},
    {0x1.15b1e5fp+0, -0x1.4d31156608p-4, 0x1.53b9202f4e858p-48, -0x1.21681afebd8p-5,
     0x1.e33125aa451a2p-49},
    {0x1.1485f0ep+0, -0x1.3bdf5a731fp-4, 0x1.9bd0df125894bp-48, -0x1.125d042a3a8p-5,
     -0x1.4cae7e59c8751p-50},
    {0x1.135c811p+0, -0x1.2aa04a12718p-4, 0x1.6de4e538d322fp-50, -0x1.036223f2f58p-5,
     -0x1.e74a631c09fafp-49},
    {0x1.12358e7p+0, -0x1.1973bcbd658p-4, 0x1.4c9eb9c367c18p-47, -0x1.e8eeb0080dp-6,
     0x1.35c43db098448p-55},
    {0x1.1111111p+0, -0x1.08598b49e38p-4, -0x1.034411fecdfa5p-47, -0x1.cb38fcb1c1p-6,
     0x1.f57a7860dd677p-48},
    {0x1.0fef011p+0, -0x1.eea31c026cp-5, 0x1.e113e53c93b7bp-47, -0x1.ada2e8e5a2p-6,
     0x1.5a4603f8d3fabp-54},
    {0x1.0ecf56cp+0, -0x1.ccb73d0ddbp-5, -0x1.65c24e09f5ff4p-48, -0x1.902c31ffdcp-6,
     0x1.0ca438bd3a5ccp-48},
    {0x1.0db20a9p+0, -0x1.aaef2de5b1p-5, -0x1.f7daf87769eaep-50, -0x1.72d4962683p-6,
     0x1.93c1c7961b4c6p-49},
    {0x1.0c9715p+0, -0x1.894aa1c9fbp-5, -0x1.a1928be97675fp-48, -0x1.559bd2af9ap-6,
     -0x1.3fa3322e5908p-49},
    {0x1.0b7e6ecp+0, -0x1.67c94ee54cp-5, 0x1.29f102c19afcp-47, -0x1.3881a7798fp-6,
     -0x1.27b07820c86cfp-49},
    {0x1.0a6810ap+0, -0x1.466aec7adep-5, -0x1.f4b2bd21011a7p-48, -0x1.1b85d55697p-6,
     0x1.333341e6043a9p-49},
    {0x1.0953f39p+0, -0x1.252f32f6d2p-5, 0x1.f059483792616p-47, -0x1.fd503c358cp-7,
     0x1.f632be2a7d9bfp-49},
    {0x1.0842108p+0, -0x1.0415d81e74p-5, -0x1.111805cf1d6a9p-47, -0x1.c3d0829928p-7,
     -0x1.d6bdb03074c32p-48},
    {0x1.073260ap+0, -0x1.c63d2da94ap-6, -0x1.5e2cc6e7acaebp-47, -0x1.8a8c05c7e8p-7,
     -0x1.748aaafe6f4c2p-48},
    {0x1.0624dd3p+0, -0x1.849252c48cp-6, -0x1.57d142697cf32p-47, -0x1.51824ca62cp-7,
     -0x1.312ad037654d8p-54},
    {0x1.05197f8p+0, -0x1.432a92f98p-6, -0x1.9812092863828p-47, -0x1.18b2dd1826p-7,
     0x1.bf114fd9c6618p-48},
    {0x1.041041p+0, -0x1.0205648936p-6, 0x1.ee3583717bfe7p-48, -0x1.c03a7ef1a8p-8,
     0x1.ac1dba6e4ebd8p-48},
    {0x1.03091b5p+0, -0x1.824489408cp-7, 0x1.d55ee6dd3d915p-47, -0x1.4f82044be8p-8,
     -0x1.1c93be1cc4a4cp-53},
    {0x1.0204081p+0, -0x1.010157488cp-7, -0x1.e7128bcc5a83p-47, -0x1.be76bd5be8p-9,
     -0x1.811bae29988eap-49},
    {0x1.010101p+0, -0x1.0080549588p-8, -0x1.66aecb31c67a7p-49, -0x1.bd96a01b2p-10,
     -0x1.0d37a0390e5d4p-49},
    {0x1p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0},
    {0x1.fc07f02p-1, 0x1.fe02a69108p-8, -0x1.87703a896fc6ep-48, 0x1.bafd47065p-9,
     0x1.aba89b79a963dp-48},
    {0x1.f81f82p-1, 0x1.fc0a890fcp-7, 0x1.f207cf6d3a147p-50, 0x1.b947689314p-8,
     0x1.5f9e94d423884p-48},
    {0x1.f44659ep-1, 0x1.7b91b1155cp-6, -0x1.dca97201566f9p-47, 0x1.49b085984ap-7,
     -0x1.e3c11725e4a76p-52},
    {0x1.f07c1fp-1, 0x1.f829b1e784p-6, -0x1.9ff260e07d7c6p-47, 0x1.b5e909c97p-7,
     -0x1.5ca82555bbf1p-48},
    {0x1.ecc07b3p-1, 0x1.39e87ba1ecp-5, -0x1.502b7ed26feaap-48, 0x1.10a83a8603p-6,
     0x1.fcad8ff3865adp-48},
    {0x1.e9131acp-1, 0x1.77458f532ep-5, -0x1.81dcc586af08ep-48, 0x1.45f4f59ed3p-6,
     0x1.f39a9438caa03p-56},
    {0x1.e573ac9p-1, 0x1.b42dd71397p-5, 0x1.bec28e14c7d9fp-49, 0x1.7adc3df56fp-6,
     -0x1.2333d00d604bcp-48},
    {0x1.e1e1e1ep-1, 0x1.f0a30c2116p-5, 0x1.53313e64b8b7dp-48, 0x1.af5f92cbdap-6,
     -0x1.1f82eaa46b421p-49},
    {0x1.de5d6e4p-1, 0x1.16536ee6378p-4, 0x1.7074352e0b9efp-47, 0x1.e3806ac4ddp-6,
     0x1.e8ae3b11c8988p-48},
    {0x1.dae6077p-1, 0x1.341d793bbdp-4, 0x1.d0956b83760bdp-48, 0x1.0ba01a606e8p-5,
     -0x1.1131c61c30179p-48},
    {0x1.d77b655p-1, 0x1.51b073c9618p-4, 0x1.fb610073432aep-51, 0x1.25502bede3p-5,
     0x1.6b663bcac2301p-49},
    {0x1.d41d41dp-1, 0x1.6f0d28d2568p-4, 0x1.a5cf364cdcf87p-47, 0x1.3ed119b9a3p-5,
     0x1.6641320da9a39p-48},
    {0x1.d0cb58fp-1, 0x1.8c345da0198p-4, 0x1.907e789a153c3p-47, 0x1.58238f2031p-5,
     0x1.0243b3b0f796ap-48},
    {0x1.cd85689p-1, 0x1.a926d3a6ad8p-4, -0x1.4e4d7916eab1ep-47, 0x1.714834298f8p-5,
     -0x1.ec1cb94d39bbfp-49},
    {0x1.ca4b305p-1, 0x1.c5e5492abc8p-4, -0x1.79c95ad020e5p-49, 0x1.8a3fae198d8p-5,
     0x1.8a47cbc6315b4p-52},
    {0x1.c71c71cp-1, 0x1.e2707722afp-4, 0x1.72f8f543fffbbp-47, 0x1.a30a9d9836p-5,
     -0x1.67235dce8da1ep-50},
    {0x1.c3f8f02p-1, 0x1.fec912fbbe8p-4, 0x1.5d563828ccfbp-47, 0x1.bba9a03b578p-5,
     0x1.2bda7c3618896p-48},
    {0x1.c0e0704p-1, 0x1.0d77e7a909p-3, -0x1.a694588e85ce7p-47, 0x1.d41d512671p-5,
     -0x1.36a1288ab6f0ep-50},
    {0x1.bdd2b8ap-1, 0x1.1b72ad33f68p-3, -0x1.7f4ce3ee5c906p-49, 0x1.ec6647b57e8p-5,
     -0x1.efa0b01b4dafep-48},
    {0x1.bacf915p-1, 0x1.29552f6fff4p-3, 0x1.234d49dc71001p-47, 0x1.02428c0f658p-4,
     0x1.845a4e42f5f1ap-49},
    {0x1.b7d6c3ep-1, 0x1.371fc1f6e9p-3, -0x1.178772d275448p-48, 0x1.0e3d29ce838p-4,
     -0x1.8d232e7897799p-49},
    {0x1.b4e81b5p-1, 0x1.44d2b6c5b7cp-3, 0x1.1e6804d950f86p-47, 0x1.1a23444eedp-4,
     -0x1.9090faa7548a4p-52},
    {0x1.b20364p-1, 0x1.526e5e5a1b4p-3, 0x1.bd37200eb773bp-50, 0x1.25f5217a81p-4,
     0x1.f66a243ff4883p-49},
    {0x1.af286bdp-1, 0x1.5ff306ee794p-3, -0x1.61a3e0efb0002p-50, 0x1.31b30543f5p-4,
     0x1.7370f24ce9b3ap-50},
    {0x1.ac5701bp-1, 0x1.6d60fe601d4p-3, -0x1.e3717949a3b5p-47, 0x1.3d5d334d1fcp-4,
     0x1.03d2edfbd5dcap-48},
    {0x1.a98ef6p-1, 0x1.7ab890410d8p-3, 0x1.091fe36b2d74bp-47, 0x1.48f3ed39cp-4,
     0x1.5967e0110281p-49},
    {0x1.a6d01a7p-1, 0x1.87fa06438c8p-3, 0x1.1090f249017cdp-47, 0x1.5477730cdbcp-4,
     -0x1.6fa22538f2b9bp-49},
    {0x1.a41a41ap-1, 0x1.9525a9e3458p-3, -0x1.4b882ecf8ac4bp-47, 0x1.5fe8049a0e8p-4,
     -0x1.a40fd28f18b99p-51},
    {0x1.a16d3f9p-1, 0x1.a23bc223ab4p-3, 0x1.631eb551b08bcp-47, 0x1.6b45df8fd0cp-4,
     -0x1.f2d59337da0c7p-48},
    {0x1.9ec8e95p-1, 0x1.af3c94ed0cp-3, -0x1.a4e313fcd9051p-52, 0x1.769140a6aa4p-4,
     -0x1.3ed870689c47p-50},
    {0x1.9c2d14fp-1, 0x1.bc28673a58cp-3, 0x1.ac54841d121bdp-48, 0x1.81ca63c8f84p-4,
     -0x1.032e6a0e78e8ap-49},
    {0x1.999999ap-1, 0x1.c8ff7c59a9cp-3, -0x1.de4fda27e117bp-47, 0x1.8cf1836c99p-4,
     0x1.6d30cf41e3bc7p-50},
    {0x1.970e4f8p-1, 0x1.d5c216b8fbcp-3, -0x1.ba917bca681b1p-49, 0x1.9806d944c38p-4,
     0x1.ff38c5c4d2ccap-49},
    {0x1.948b0fdp-1, 0x1.e27076d5af4p-3, -0x1.1a156c78001ecp-47, 0x1.a30a9d55544p-4,
     0x1.49b99791f33bdp-48},
    {0x1.920fb4ap-1, 0x1.ef0adcaec58p-3, 0x1.3652f9de5435fp-47, 0x1.adfd0734648p-4,
     -0x1.420695cc721a6p-52},
    {0x1.8f9c19p-1, 0x1.fb9186b5e4p-3, -0x1.d56eaab993d31p-47, 0x1.b8de4d1ee84p-4,
     0x1.e6a6e7b679afep-48},
    {0x1.8d3018dp-1, 0x1.040259530dp-2, 0x1.036d6a6f42da6p-48, 0x1.c3aea4b33d8p-4,
     -0x1.df8991ca0b4bfp-54},
    {0x1.8acb90fp-1, 0x1.0a324e38b9p-2, 0x1.c6c3b0ef403edp-47, 0x1.ce6e4202ca8p-4,
     -0x1.7115278224409p-48},
    {0x1.886e5f1p-1, 0x1.1058bf8d24ap-2, 0x1.aa3433815692ap-47, 0x1.d91d584ec7cp-4,
     -0x1.034f9c84accp-50},
    {0x1.8618618p-1, 0x1.1675cacaba6p-2, 0x1.c0b398faaecb8p-51, 0x1.e3bc1accadp-4,
     0x1.af933dea99c9p-48},
    {0x1.83c977bp-1, 0x1.1c898c09d9ap-2, -0x1.40bd1462b09e8p-52, 0x1.ee4aba4ae9p-4,
     -0x1.7369c53e9fb99p-50},
    {0x1.8181818p-1, 0x1.22941fc0f7ap-2, -0x1.34bb3af584b12p-47, 0x1.f8c9683b5bp-4,
     -0x1.064c994078463p-49},
    {0x1.7f405fdp-1, 0x1.2895a13e286p-2, 0x1.46bd696609f82p-47, 0x1.019c2a0682ep-3,
     -0x1.457c122550c2dp-52},
    {0x1.7d05f41p-1, 0x1.2e8e2bc311ep-2, -0x1.9ec0c26dcadddp-47, 0x1.06cbd68ca9cp-3,
     0x1.0ad5bd0a55b54p-49},
    {0x1.7ad2209p-1, 0x1.347dd9a447ep-2, -0x1.565306f16024dp-47, 0x1.0bf3d08eecep-3,
     -0x1.b6c9bdbb73fe3p-53},
    {0x1.78a4c81p-1, 0x1.3a64c56b146p-2, -0x1.635884a3280bbp-50, 0x1.11142f19dfap-3,
     -0x1.f6ffc72d79403p-48},
    {0x1.767dce4p-1, 0x1.404308716a8p-2, -0x1.c4251ed820a47p-50, 0x1.162d08329bp-3,
     0x1.72dc5abfa3218p-48},
    {0x1.745d174p-1, 0x1.4618bc31c5ep-2, 0x1.84fe16f66f712p-47, 0x1.1b3e71fa7acp-3,
     -0x1.5932a1d970e57p-48},
    {0x1.724287fp-1, 0x1.4be5f963b78p-2, 0x1.41b8f17293f2cp-47, 0x1.204881e98c6p-3,
     -0x1.b642081189828p-50},
    {0x1.702e05cp-1, 0x1.51aad874df8p-2, 0x1.684e89eb067d7p-49, 0x1.254b4d37a48p-3,
     0x1.6e654e61d9ccdp-48},
    {0x1.6e1f76bp-1, 0x1.5767718015ap-2, 0x1.b156bb5b283edp-48, 0x1.2a46e8d4b06p-3,
     -0x1.8d35bb280d28bp-49},
};

}  // namespace gmimp::elementary::tables
