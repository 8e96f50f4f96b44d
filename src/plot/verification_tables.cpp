/*
 * Builds two CSV tables side by side in memory, one of medians and one of log standard deviations,
 * and hands them to staged files in large blocks. For each result file the calls run begin_file,
 * then on_header and on_record as its lines are read, then discard_file if its rows must go; close
 * comes last. The first failure stays in problem_ and stops both tables.
 */
#include "plot/verification_tables.h"

#include "plot/label_period.h"
#include "plot/plot_error.h"
#include "plot/tidy_csv.h"

namespace gmimp::plot {
namespace {

constexpr int n = layout::measures_per_block;

// Appends to the path's text, where /= would start a new component: "out/t" becomes
// "out/t_MEAN.csv".
std::filesystem::path with_suffix(const std::filesystem::path& prefix, const char* suffix) {
  std::filesystem::path path = prefix;
  path += suffix;
  return path;
}

}  // namespace

VerificationTables::VerificationTables(StagedOutput& output, const std::filesystem::path& prefix)
    : output_(output) {
  mean_.path = with_suffix(prefix, "_MEAN.csv");
  stddev_.path = with_suffix(prefix, "_TOTAL_STDDEV.csv");
  for (Table* table : {&mean_, &stddev_}) {
    // A table of an earlier call is known by how its header begins.
    table->file = output.open(table->path, problem_, "rup_mag,");
    if (table->file == nullptr) {
      fail();
      return;
    }
  }
}

void VerificationTables::fail() {
  // open may have set the reason already; the first one stays.
  if (!problem_) problem_ = output_.failure();
  for (Table* t : {&mean_, &stddev_}) {
    t->file = nullptr;
    t->rows.clear();
    t->file_rows = 0;
  }
}

void VerificationTables::begin_file(const GridScenario& scenario) {
  prefix_.clear();
  append_csv_field(prefix_, magnitude_text(scenario.mw));
  prefix_ += ',';
  // Flushing happens here, between files, and not while records arrive, so the current file's rows
  // are still whole in memory when discard_file cuts them off.
  for (Table* table : {&mean_, &stddev_}) {
    write_out(*table);
    table->file_rows = table->rows.size();
  }
  scenario_ = scenario;
}

void VerificationTables::discard_file() {
  for (Table* table : {&mean_, &stddev_}) table->rows.resize(table->file_rows);
}

void VerificationTables::on_header(const ResultHeader& header) {
  if (header_written_) return;
  std::string line =
      "rup_mag,dist_rrup,site_site_class,rup_fault_type,rup_event_type,result_type,damping";
  for (const std::string& label : header.labels) {
    line += ',';
    append_csv_field(line, verification_column(label));
  }
  line += '\n';
  // The header goes in front and file_rows moves by its length, so discarding the file that
  // brought it keeps the header: with file_rows 0 and a line of 90 bytes, the cut leaves those 90.
  mean_.rows.insert(0, line);
  stddev_.rows.insert(0, line);
  mean_.file_rows += line.size();
  stddev_.file_rows += line.size();
  header_written_ = true;
}

void VerificationTables::on_record(const ResultRecord& record) {
  if (problem_) return;  // nothing more is written
  const std::string_view line = record.line;
  std::string leading = prefix_;
  leading += rrup_text(ResultKind::grid, line);
  for (const std::string* code :
       {&scenario_.site_class, &scenario_.fault_type, &scenario_.event_type}) {
    leading += ',';
    append_csv_field(leading, *code);
  }
  mean_.rows += leading + ",MEAN,5";
  stddev_.rows += leading + ",TOTAL_STDDEV,5";
  // Measure i takes its median from field i and the value two blocks on from field i + 2n; the
  // median is copied as text, so it keeps its digits.
  for (int i = 0; i < n; ++i) {
    const std::string_view median = value_text(ResultKind::grid, line, i);
    mean_.rows += ',';
    mean_.rows += median;
    stddev_.rows += ',';
    append_sigma_ln(stddev_.rows, median, value_text(ResultKind::grid, line, i + 2 * n));
  }
  mean_.rows += '\n';
  stddev_.rows += '\n';
}

void VerificationTables::write_out(Table& table) {
  // Below 1,048,576 bytes the rows wait for a later file or for close.
  if (table.file == nullptr || table.rows.size() < (std::size_t{1} << 20)) return;
  if (!table.file->write(table.rows)) return fail();
  table.rows.clear();
}

PlotProblem VerificationTables::close() {
  for (Table* table : {&mean_, &stddev_}) {
    if (table->file == nullptr) continue;
    if (!table->file->write(table->rows) || !table->file->close()) fail();
    // A null file makes a second close skip this table.
    table->file = nullptr;
  }
  return problem_;
}

}  // namespace gmimp::plot
