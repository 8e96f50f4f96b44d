#include "plot/verification_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace gmimp::plot {
namespace {

// The binary32 value of a decimal read into binary64 first, as pandas reads it.
float through_binary64(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

std::filesystem::path pair_file(const std::filesystem::path& prefix, const VerificationPair& pair,
                                int number, std::string_view result_type) {
  std::filesystem::path path = prefix;
  // Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal + a temporary.
  std::string tail = "_";
  tail += pair.fault_type;
  tail += '_';
  tail += pair.event_type;
  if (pair.allow_outside_range) tail += "_allow_outside_range";
  if (number > 0) {
    tail += '_';
    tail += std::to_string(number);
  }
  tail += '_';
  tail += result_type;
  tail += ".csv";
  path += tail;
  return path;
}

}  // namespace

char siteclass_byte(std::string_view site_class) {
  if (site_class == "I") return '1';
  if (site_class == "II") return '2';
  if (site_class == "III") return '3';
  return 0;
}

std::string verification_header(const std::vector<std::string>& measure_columns) {
  std::string line = "rup_mag,dist_rrup,site_siteclass,result_type,damping";
  for (const std::string& column : measure_columns) line += "," + column;
  return line + "\n";
}

void append_exact_decimal(std::string& out, float value) {
  char text[48];
  char* end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  // The shortest decimal lies anywhere within the value's rounding interval, so near its
  // edge the read through binary64 can round twice to the neighbour; nine digits lie
  // within a sixth of that interval's half-width of the value.
  if (!std::isnan(value) && through_binary64(text) != value) {
    end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 9).ptr;
  }
  out.append(text, end);
}

VerificationWriter::VerificationWriter(std::filesystem::path prefix, std::string header,
                                       WholeFileWriter write)
    : prefix_(std::move(prefix)), header_(std::move(header)), write_(std::move(write)) {}

PlotProblem VerificationWriter::write_pair(Group& group, int number) {
  VerificationPair pair{{}, {}, group.fault_type, group.event_type, group.outside_range};
  pair.mean = pair_file(prefix_, pair, number, "MEAN");
  pair.stddev = pair_file(prefix_, pair, number, "TOTAL_STDDEV");
  for (const auto& [path, rows] :
       {std::pair{&pair.mean, &group.mean}, std::pair{&pair.stddev, &group.stddev}}) {
    problem_ = write_(*path, header_ + *rows);
    if (problem_) return problem_;
  }
  group.mean.clear();
  group.stddev.clear();
  group.pairs_written = std::max(group.pairs_written, number);
  written_.push_back(std::move(pair));
  return std::nullopt;
}

PlotProblem VerificationWriter::add(std::string_view fault_type, std::string_view event_type,
                                    bool outside_range, std::string_view mean_row,
                                    std::string_view stddev_row) {
  if (problem_) return problem_;
  auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
    return g.fault_type == fault_type && g.event_type == event_type &&
           g.outside_range == outside_range;
  });
  if (group == groups_.end()) {
    groups_.push_back({std::string(fault_type), std::string(event_type), outside_range, {}, {}, 0});
    group = groups_.end() - 1;
  }
  const auto too_large = [this](const std::string& rows, std::string_view row) {
    return header_.size() + rows.size() + row.size() > verification_file_limit;
  };
  if (!group->mean.empty() &&
      (too_large(group->mean, mean_row) || too_large(group->stddev, stddev_row))) {
    if (PlotProblem problem = write_pair(*group, group->pairs_written + 1)) return problem;
  }
  group->mean += mean_row;
  group->stddev += stddev_row;
  return std::nullopt;
}

PlotProblem VerificationWriter::finish() {
  if (problem_) return problem_;
  for (Group& group : groups_) {
    if (group.mean.empty()) continue;
    // A group that fits one pair keeps the plain name; one cut into pairs numbers them all.
    const int number = group.pairs_written == 0 ? 0 : group.pairs_written + 1;
    if (PlotProblem problem = write_pair(group, number)) return problem;
  }
  // In the order the groups came, each group's pairs in their order.
  const auto rank = [this](const VerificationPair& pair) {
    const auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
      return g.fault_type == pair.fault_type && g.event_type == pair.event_type &&
             g.outside_range == pair.allow_outside_range;
    });
    return group - groups_.begin();
  };
  std::stable_sort(
      written_.begin(), written_.end(),
      [&](const VerificationPair& a, const VerificationPair& b) { return rank(a) < rank(b); });
  return std::nullopt;
}

}  // namespace gmimp::plot
