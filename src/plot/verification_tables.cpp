#include "plot/verification_tables.h"

#include "model/application_range.h"
#include "plot/label_period.h"
#include "plot/tidy_csv.h"

namespace gmimp::plot {
namespace {

constexpr int n = layout::measures_per_block;

}  // namespace

VerificationTables::VerificationTables(StagedOutput& output, std::filesystem::path prefix)
    : output_(output), prefix_(std::move(prefix)) {}

void VerificationTables::begin_file(std::string_view file_name, const GridScenario& scenario,
                                    float Mw) {
  commit_file();
  file_name_ = std::string(file_name);
  scenario_ = scenario;
  Mw_ = Mw;
  leading_.clear();
  append_exact_decimal(leading_, Mw);
  leading_ += ',';
  file_fits_ = true;
}

void VerificationTables::discard_file() { rows_.clear(); }

void VerificationTables::on_header(const ResultHeader& header) {
  if (!labels_) {
    labels_ = header.labels;
    std::vector<std::string> columns;
    for (const std::string& label : header.labels) columns.push_back(verification_column(label));
    // A table of an earlier call is known by how its header begins.
    writer_.emplace(prefix_, verification_header(columns),
                    [this](const std::filesystem::path& place, std::string_view content) {
                      return output_.write(place, content, "rup_mag,");
                    });
  }
  file_fits_ = header.labels == *labels_;
}

void VerificationTables::on_record(const ResultRecord& record) {
  if (!file_fits_) return;
  const std::string_view line = record.line;
  std::string leading = leading_;
  leading += rrup_text(ResultKind::grid, line);
  leading += ',';
  leading += siteclass_byte(scenario_.site_class);
  std::string mean = leading + ",MEAN,5";
  std::string stddev = leading + ",TOTAL_STDDEV,5";
  for (int i = 0; i < n; ++i) {
    const std::string_view median = value_text(ResultKind::grid, line, i);
    mean += ',';
    mean += median;
    stddev += ',';
    append_sigma_ln(stddev, median, value_text(ResultKind::grid, line, i + 2 * n));
  }
  mean += '\n';
  stddev += '\n';
  rows_.push_back(
      {std::move(mean), std::move(stddev), !Mw_in_range(Mw_) || !Rrup_in_range(record.rrup)});
}

void VerificationTables::commit_file() {
  if (!file_fits_ && !problem_) {
    problem_ =
        PlotError{exit_data_error, file_name_ +
                                       " has other labels than the first file drawn: its rows "
                                       "are not in the verification tables"};
  }
  if (writer_ && file_fits_) {
    for (const Row& row : rows_) {
      if (PlotProblem problem = writer_->add(scenario_.fault_type, scenario_.event_type,
                                             row.outside_range, row.mean, row.stddev)) {
        if (!problem_ || problem->exit_status == exit_usage_error) problem_ = problem;
        break;
      }
    }
  }
  rows_.clear();
  file_fits_ = true;
}

PlotProblem VerificationTables::close() {
  commit_file();
  if (writer_) {
    if (PlotProblem problem = writer_->finish()) {
      if (!problem_ || problem->exit_status == exit_usage_error) problem_ = problem;
    }
    written_ = writer_->written();
  }
  return problem_;
}

}  // namespace gmimp::plot
