/*
 * Builds the text of result and control files field by field and writes it to disk, so that a test
 * can have such files without running gmimp. The numbers start in plausible_values, which depends
 * on nothing but magnitude, site class and distance; grid_line and sites_line edit them into
 * columns, and the whole-file functions add the headers and the CR LF. Column widths and name
 * parts come from results/result_layout.h, while the digits are edited here with snprintf. No
 * state is kept between calls, so equal arguments give equal bytes. The functions that touch files
 * throw std::runtime_error when a stream fails.
 */
#include "sample_results.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "results/result_layout.h"

namespace gmimp::plot::testing {
namespace {

// Requires a text no longer than `width`: the count of blanks is an unsigned difference, so a
// longer text would ask for an enormous string instead of being cut.
std::string right_aligned(std::string_view text, int width) {
  std::string out(static_cast<std::size_t>(width) - text.size(), ' ');
  return out.append(text);
}

std::string fixed_field(float value, const layout::LeadingField& field) {
  return fixed(value, field.width, field.digits);
}

}  // namespace

Labels standard_labels() {
  return {"PGA",       "PGV",       "SA(0.04s)", "SA(0.05s)", "SA(0.07s)", "SA(0.1s)",
          "SA(0.12s)", "SA(0.15s)", "SA(0.2s)",  "SA(0.25s)", "SA(0.3s)",  "SA(0.4s)",
          "SA(0.5s)",  "SA(0.6s)",  "SA(0.7s)",  "SA(0.8s)",  "SA(1s)",    "SA(1.5s)",
          "SA(2s)",    "SA(3s)",    "SA(4s)",    "SA(5s)",    "SA(6s)"};
}

// Rewrites snprintf's d.dddddde±XX with a leading zero, which moves the point one place left and
// so raises the exponent by one: 25 is printed as 2.500000e+01, gives the digits 2500000 and
// exponent 2, and ends as 0.2500000E+02. NaN, the infinities and zero are returned before that
// step, each already padded to 15 characters. Zero needs its own case because the shift would turn
// its exponent into +01.
std::string e15_7(float value) {
  if (std::isnan(value)) return std::string(12, ' ') + "NaN";
  if (std::isinf(value))
    return value > 0 ? std::string(7, ' ') + "Infinity" : std::string(6, ' ') + "-Infinity";
  // A zero of either sign shows no sign.
  if (value == 0) return std::string(2, ' ') + "0.0000000E+00";
  // d.ddddddde±XX from snprintf becomes 0.ddddddd × 10^(XX+1).
  constexpr int digits_after_point = layout::value_digits - 1;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits_after_point, static_cast<double>(value));
  std::string text = buffer;
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  // Joins the digit before the point to those after it. The sign must be gone by now, or positions
  // 0 and 2 would not be the first digit and the first decimal.
  const std::string digits = text.substr(0, 1) + text.substr(2, digits_after_point);
  const int exponent = std::stoi(text.substr(text.find('e') + 1)) + 1;
  char field[32];
  // Two exponent digits are enough for a float, whose decimal exponents stay well below 100 in
  // size even after the shift by one.
  std::snprintf(field, sizeof field, "%s0.%sE%c%02d", negative ? "-" : "", digits.c_str(),
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return right_aligned(field, layout::value_width);
}

std::string fixed(float value, int width, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, digits, static_cast<double>(value));
  std::string out = buffer;
  // snprintf takes the width as a minimum and lets a longer number run over, which would shift the
  // columns after it. The whole field turns to asterisks instead: 100 with width 5 and 2 digits
  // needs the six characters 100.00 and becomes *****.
  if (static_cast<int>(out.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return out;
}

// Left-aligns by padding to 50 characters first and cutting afterwards, so one path serves short
// and long codes: SS at width 3 gets one blank, III at width 2 loses its last letter. A width
// above 50 would still give 50 characters.
std::string code_field(std::string_view code, int width) {
  std::string padded(code);
  padded.resize(50, ' ');
  return padded.substr(0, static_cast<std::size_t>(width));
}

std::string grid_header(const Labels& labels) {
  std::string line = right_aligned(layout::grid_distance_heading, layout::value_width);
  // The same labels head the medians, the lower and the upper bounds, in the order in which
  // plausible_values fills its three blocks.
  for (int block = 0; block < 3; ++block) {
    for (const std::string& label : labels) line += code_field(label, layout::label_width);
  }
  return line;
}

std::string grid_line(float rrup, const Values& values) {
  std::string line = e15_7(rrup);
  for (const float v : values) line += e15_7(v);
  return line;
}

std::string sites_header(const Labels& labels) {
  // The headings of the leading fields, right-aligned in their widths, with no gap.
  std::string line;
  for (const layout::Heading& heading : layout::sites_headings) {
    line += right_aligned(heading.text, heading.width);
  }
  for (int block = 0; block < 3; ++block) {
    for (const std::string& label : labels) line += code_field(label, layout::label_width);
  }
  return line;
}

std::string sites_line(float mw, std::string_view fault, std::string_view site_class, float rrup,
                       const Values& values) {
  // The blank keeps the magnitude apart from the fault code, which is left-aligned and would
  // otherwise follow the last decimal directly.
  std::string line = fixed_field(mw, layout::sites_mw) + " " +
                     code_field(fault, layout::sites_fault_type.width) +
                     code_field(site_class, layout::sites_site_class.width) +
                     fixed_field(rrup, layout::sites_rrup);
  for (const float v : values) line += e15_7(v);
  return line;
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

Values plausible_values(float mw, std::string_view site_class, float rrup) {
  const double m = mw - 6.0;
  const double site = site_class == "I" ? -0.25 : site_class == "III" ? 0.28 : 0.0;
  const double site_period = site_class == "I" ? 0.8 : site_class == "III" ? 1.5 : 1.0;
  // The added 36 keeps r at 6 or more, so the logarithm stays finite and the values level off
  // close to the source.
  const double r = std::sqrt(static_cast<double>(rrup) * rrup + 36.0);
  const double ln_pga =
      0.84 + 0.6 * m - 0.08 * m * m - (1.1 - 0.1 * m) * std::log(r) - 0.003 * rrup + site;
  // A response spectrum shape: rising to a plateau at 0.1 s, falling beyond a corner
  // period that grows with magnitude, softness of the site and distance.
  const double corner = 0.35 * std::pow(10.0, 0.25 * m) * site_period *
                        std::max(0.6, 1.0 + 0.2 * std::log(rrup / 10.0));
  // Must match the SA labels of standard_labels in number and order, since the two are paired by
  // position alone.
  static constexpr double periods[] = {0.04, 0.05, 0.07, 0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5,
                                       0.6,  0.7,  0.8,  1,   1.5,  2,    3,   4,    5,   6};
  Values v{};
  std::array<double, 23> ln_median{}, sigma{};
  ln_median[0] = ln_pga;
  sigma[0] = 0.55;
  ln_median[1] = ln_pga + std::log(60.0 * std::pow(10.0, 0.2 * m));  // PGV in cm/s
  sigma[1] = 0.6;
  for (int k = 0; k < 21; ++k) {
    const double t = periods[k];
    // The rise reaches 1 + 1.4 = 2.4 just at 0.1 s, so it joins the plateau without a jump. The
    // test against the corner comes second and overrides either branch.
    double shape = t < 0.1 ? 1.0 + 1.4 * t / 0.1 : 2.4;
    if (t > corner) shape = 2.4 * std::pow(corner / t, 1.2);
    ln_median[k + 2] = ln_pga + std::log(shape);
    sigma[k + 2] = 0.58 + 0.05 * std::log10(t / 0.04);
  }
  for (int i = 0; i < 23; ++i) {
    // Index i holds the median, i + 23 the lower and i + 46 the upper bound of one measure.
    v[i] = static_cast<float>(std::exp(ln_median[i]));
    v[i + 23] = static_cast<float>(std::exp(ln_median[i] - sigma[i]));
    v[i + 46] = static_cast<float>(std::exp(ln_median[i] + sigma[i]));
  }
  return v;
}

// Needs a positive r_min and at least two distances, as the step divides by n - 1. From 1 to 100
// with n = 3 the step is 1 in log10, which gives 1, 10 and 100.
std::vector<float> log_grid(float r_min, float r_max, int n) {
  std::vector<float> grid;
  const float low = std::log10(r_min), step = (std::log10(r_max) - low) / static_cast<float>(n - 1);
  for (int j = 0; j < n; ++j) grid.push_back(std::pow(10.0f, low + step * static_cast<float>(j)));
  return grid;
}

std::string plausible_grid_file(float mw, std::string_view site_class,
                                const std::vector<float>& grid) {
  std::string out = grid_header(standard_labels()) + "\r\n";
  for (const float r : grid) out += grid_line(r, plausible_values(mw, site_class, r)) + "\r\n";
  return out;
}

std::string plausible_sites_file() {
  struct Site {
    float mw;
    const char* fault;
    const char* site_class;
    float rrup;
  };
  static constexpr Site sites[] = {
      {6.5f, "SS", "II", 25.0f}, {5.0f, "TF", "III", 120.5f}, {7.2f, "TF", "I", 8.0f},
      {6.0f, "NF", "II", 45.0f}, {5.5f, "SS", "I", 15.0f},    {6.8f, "U", "III", 60.0f},
      {7.0f, "TS", "II", 3.5f},  {6.2f, "NS", "III", 150.0f},
  };
  std::string out = sites_header(standard_labels()) + "\r\n";
  for (const Site& s : sites) {
    out += sites_line(s.mw, s.fault, s.site_class, s.rrup,
                      plausible_values(s.mw, s.site_class, s.rrup)) +
           "\r\n";
  }
  return out;
}

// Event and fault type go into the file names alone; the values do not depend on them. The name
// rounds the magnitude to one decimal, but the model gets it unrounded.
void write_plausible_run(const std::filesystem::path& folder, float mw, std::string_view event,
                         std::string_view fault, int distances, bool with_sites) {
  std::filesystem::create_directories(folder);
  const std::vector<float> grid = log_grid(1.0f, 200.0f, distances);
  char mw_text[16];
  std::snprintf(mw_text, sizeof mw_text, "%3.1f", static_cast<double>(mw));
  for (const char* site_class : {"I", "II", "III"}) {
    const std::string name = std::string(layout::file_name_prefix) + mw_text + "-" +
                             std::string(event) + "-" + std::string(fault) + "-" + site_class +
                             std::string(layout::file_name_suffix);
    // Streamed line by line: a grid of a million distances is a gigabyte.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << grid_header(standard_labels()) << "\r\n";
    for (const float r : grid) out << grid_line(r, plausible_values(mw, site_class, r)) << "\r\n";
    if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  }
  // This file does not depend on `mw`, so several runs written into one folder replace it with the
  // same bytes.
  if (with_sites) write_bytes(folder / layout::sites_file_name, plausible_sites_file());
}

std::string control_text(std::string_view mw, std::string_view event, std::string_view fault,
                         int distances) {
  // Records are found by their position, so the captions are place holders that must stay in
  // number and order: one before each value and four before the grid. The closing 0 leaves the
  // specific sites off.
  const std::string lines[] = {"Mw",
                               std::string(mw),
                               "Event type",
                               std::string(event),
                               "Fault type",
                               std::string(fault),
                               "Site classes",
                               "I",
                               "II",
                               "III",
                               "Distance grid",
                               "caption",
                               "caption",
                               "Rrup_min Rrup_max No.dis1",
                               "1.0 200.0 " + std::to_string(distances),
                               "Specific sites",
                               "0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Binary mode keeps CR LF and byte-order marks as given. An existing file is replaced; the folder
// must already exist.
void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  // An empty file sets the fail state of `bytes`, not an error here: str() then returns an empty
  // string.
  bytes << in.rdbuf();
  return bytes.str();
}

// The header line comes back as the first row like any other, and an empty field between two
// commas is kept as an empty string.
std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& file) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(read_bytes(file));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fields_in(line);
    for (std::string field; std::getline(fields_in, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace gmimp::plot::testing
