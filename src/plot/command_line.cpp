/*
 * Turns the program's arguments into a CommandLine value and holds the help and version texts.
 * parse_command_line walks the arguments once: option_kind sorts each option name, then take_flag
 * or take_option_value writes the result into the options. Problems travel back as message text
 * rather than exceptions, and the first one ends the walk through refused. The only check that
 * waits for the end is the one for extra files, because it depends on an option that may come
 * after them.
 */
#include "plot/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#ifndef GMIMP_PLOT_VERSION
// A build that defines this macro must make it a string literal, since version_text appends it to
// a std::string.
#define GMIMP_PLOT_VERSION "unknown"
#endif

namespace gmimp::plot {
namespace {

// A decimal number, the whole text; nothing for anything else. (strtod, which the
// WebAssembly build has where it has no floating-point std::from_chars, read as that
// reads: no blank, '+' or hexadecimal form; the program sets no locale, so the point is
// '.'.)
std::optional<double> parse_number(std::string_view text) {
  // strtod would skip a leading blank and read "+2" or "0x10", so these characters are refused
  // first. "inf" and "nan" still get through, which is why the callers test the range of what they
  // receive.
  if (text.empty() || text.find_first_of(" \t\n\r\f\v+xX") != std::string_view::npos) {
    return std::nullopt;
  }
  // strtod needs a terminating null, which a string_view into a longer argument does not have.
  const std::string terminated(text);
  char* end = nullptr;
  const double value = std::strtod(terminated.c_str(), &end);
  // Text left over after the number refuses the whole: for "2abc" strtod stops at the "a", so
  // `end` falls short of the end of the string.
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  return value;
}

// The command line that cannot be followed, with its message.
CommandLine refused(std::string message) {
  // Starts from a fresh CommandLine, so options read before the error are dropped. The action
  // stays at its default, run, so a caller has to look at usage_error before it looks at the
  // action.
  CommandLine command;
  command.usage_error = std::move(message) + " (try --help)";
  return command;
}

enum class OptionKind { unknown, with_value, flag };

// Names must match exactly: a shortened "--per" or bundled short flags such as "-aq" are unknown.
// The kind decides whether parse_command_line consumes a value, so a name added to a list here
// also needs its own branch in take_option_value or take_flag; without one it falls into their
// last branch.
OptionKind option_kind(std::string_view name) {
  for (const std::string_view v : {"--out", "-o", "--measure", "-m", "--unit", "-u", "--epsilon",
                                   "-e", "--periods", "--verification"}) {
    if (name == v) return OptionKind::with_value;
  }
  for (const std::string_view f :
       {"--csv", "--all", "-a", "--quiet", "-q", "--help", "-h", "--version", "--compare"}) {
    if (name == f) return OptionKind::flag;
  }
  return OptionKind::unknown;
}

// Returns why the value cannot be taken, or "".
// REQUIRES: option_kind(name) is with_value.
std::string take_option_value(std::string_view name, const std::string& value, PlotOptions& o) {
  if (name == "--out" || name == "-o") {
    o.out = std::filesystem::path(value);
    if (o.out.empty()) return "option --out needs a folder";
  } else if (name == "--measure" || name == "-m") {
    o.measure = value;
    if (o.measure.empty()) return "option --measure needs a label or a number";
  } else if (name == "--epsilon" || name == "-e") {
    const std::optional<double> epsilon = parse_number(value);
    // The test is written as a negated "in range" so that NaN, for which every comparison is
    // false, is refused too.
    if (!epsilon || !(*epsilon > 0 && *epsilon <= 10)) {
      return "option --epsilon needs a number of standard deviations above 0 and at most "
             "10, such as 2: \"" +
             value + "\"";
    }
    o.epsilon = *epsilon;
  } else if (name == "--periods") {
    const std::optional<std::vector<double>> periods = parse_periods(value);
    if (!periods) {
      return "option --periods needs periods in seconds, such as 0.1,0.25,1 or 0.05:5:40 "
             "(40 periods from 0.05 to 5 s): \"" +
             value + "\"";
    }
    o.periods = *periods;
  } else if (name == "--verification") {
    o.verification = std::filesystem::path(value);
    if (o.verification.empty()) return "option --verification needs a file prefix";
  } else {
    // The remaining names are --unit and -u.
    const std::optional<UnitChoice> choice = parse_unit_choice(value);
    if (!choice) return "option --unit needs LABEL=UNIT, such as PGA=g: \"" + value + "\"";
    // Units add up over repeated options, whereas for the other options with a value the last one
    // given wins.
    o.units.push_back(*choice);
  }
  return "";
}

// REQUIRES: option_kind(name) is flag.
void take_flag(std::string_view name, CommandLine& command) {
  PlotOptions& o = command.options;
  if (name == "--csv") {
    o.csv = true;
  } else if (name == "--all" || name == "-a") {
    o.all = true;
  } else if (name == "--quiet" || name == "-q") {
    o.quiet = true;
  } else if (name == "--compare") {
    o.compare = true;
  } else if (name == "--help" || name == "-h") {
    // Reading goes on after this, so a later bad option still refuses the command, and of --help
    // and --version the last one given decides.
    command.action = CommandAction::help;
  } else {
    command.action = CommandAction::version;
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  CommandLine command;
  bool folder_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" count as a folder or file, as does everything after "--",
    // which lets a name that begins with "-" be given.
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (folder_given) {
        // Collected even without --compare, because that option may still follow.
        command.options.more_files.emplace_back(std::string(arg));
      } else {
        command.options.input = std::filesystem::path(std::string(arg));
        folder_given = true;
      }
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // --name=value, or --name value for the options that take a value.
    const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    // Only the first "=" of a long option splits it, so "--unit=PGA=g" gives the name "--unit" and
    // the value "PGA=g". Without "=" eq is npos and substr returns the whole argument; "-u=PGA=g"
    // is therefore looked up whole and is unknown.
    const std::string_view name = arg.substr(0, eq);
    switch (option_kind(name)) {
      case OptionKind::unknown:
        return refused("unknown option \"" + std::string(arg) + "\"");
      case OptionKind::flag:
        if (eq != std::string_view::npos) {
          return refused("option " + std::string(name) + " takes no value");
        }
        take_flag(name, command);
        break;
      case OptionKind::with_value: {
        if (eq == std::string_view::npos && i + 1 >= args.size()) {
          return refused("option " + std::string(name) + " needs a value");
        }
        // The increment steps past the value, so that the loop does not read it again as an option
        // or folder. "--out=" reaches take_option_value with an empty value and is refused there.
        const std::string value(eq != std::string_view::npos ? arg.substr(eq + 1) : args[++i]);
        if (std::string why = take_option_value(name, value, command.options); !why.empty()) {
          return refused(std::move(why));
        }
        break;
      }
    }
  }
  // Checked after the loop so that "a.dat b.dat --compare" works as well as --compare in front.
  if (!command.options.more_files.empty() && !command.options.compare) {
    return refused("more than one result folder given: \"" +
                   command.options.more_files.front().string() +
                   "\" (several result files can be named with --compare)");
  }
  return command;
}

// Splits the text at one separator, then either keeps the numbers as a list, in the order given
// and with duplicates, or expands them as a range.
std::optional<std::vector<double>> parse_periods(std::string_view text) {
  std::vector<double> numbers;
  // One colon anywhere makes the text a range. A comma inside it then stays in a piece and fails
  // in parse_number, so the two forms cannot be mixed.
  const bool range = text.find(':') != std::string_view::npos;
  const char separator = range ? ':' : ',';
  for (std::size_t start = 0;;) {
    // After the last separator find returns npos, which min turns into the end of the text. A
    // trailing or doubled separator, as in "0.1,", leaves an empty piece that parse_number
    // refuses.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    const std::optional<double> number = parse_number(text.substr(start, end - start));
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (end == text.size()) break;
    start = end + 1;
  }
  if (range) {
    // At least two periods are needed because the step below divides by count - 1. A NaN passes
    // both comparisons but differs from its own floor, so it is refused here, before the cast to
    // int.
    if (numbers.size() != 3 || numbers[2] < 2 || numbers[2] > 1000 ||
        numbers[2] != std::floor(numbers[2])) {
      return std::nullopt;
    }
    // Copied out because the vector is cleared and refilled with the result.
    const double from = numbers[0], to = numbers[1];
    const auto count = static_cast<int>(numbers[2]);
    if (!(from > 0 && to > 0)) return std::nullopt;
    numbers.clear();
    for (int k = 0; k < count; ++k) {
      // Equal ratios between neighbours: 0.1:10:3 has the ratio 100 and the exponents 0, 0.5 and
      // 1, giving 0.1, 1 and 10. FROM may be larger than TO; the periods then descend.
      numbers.push_back(from * std::pow(to / from, static_cast<double>(k) / (count - 1)));
    }
    // pow and the product may round, so the last period is set to exactly the TO that was asked
    // for.
    numbers.back() = to;
  }
  // Serves both forms. It also catches infinity, either typed as "inf" or produced by a range with
  // an infinite end.
  for (const double period : numbers) {
    if (!(period > 0 && std::isfinite(period))) return std::nullopt;
  }
  return numbers;
}

// Option names, defaults and value forms are written out by hand here, so a change in option_kind,
// parse_periods or the defaults of PlotOptions has to be repeated in this text.
std::string help_text() {
  return "Usage: gmimp-plot [options] [RESULT_FOLDER]\n"
         "       gmimp-plot --compare [options] [RESULT_FOLDER | RESULT_FILE...]\n"
         "\n"
         "Draws the result files of gmimp (GMIMPs_*.dat) as SVG figures with a page\n"
         "index.html that shows them all: each intensity measure against distance per\n"
         "scenario (median and median +/- sigma, one curve per site class), the response\n"
         "spectra at the grid distances nearest to 10, 30 and 100 km, and the sites of the\n"
         "specific-sites file. With --csv it also writes every value as one tidy table.\n"
         "It draws the newest run: files written more than a minute before the newest\n"
         "result file are listed as older results. Files with no data line, or cut short,\n"
         "are not drawn. Every file is written under a temporary name and put in place\n"
         "once the whole call is written, replacing what an earlier call wrote (its\n"
         "figures, page and tables, and nothing else); a call that is refused, fails or\n"
         "is interrupted leaves the earlier files as they were.\n"
         "\n"
         "  RESULT_FOLDER     the folder gmimp wrote (default: ./output); one result\n"
         "                    file may be named instead\n"
         "  -o, --out DIR     write the figures into DIR (default: RESULT_FOLDER/plots)\n"
         "      --csv         also write DIR/gmimp_results.csv: one row per file, line and\n"
         "                    measure, the numbers exactly as the files have them\n"
         "  -m, --measure M   the measure of the specific-sites figure: its label as in\n"
         "                    the file (e.g. PGA) or its number 1 to 23 (default: 1)\n"
         "  -u, --unit L=U    the unit of measure L for axes, captions and the CSV, e.g.\n"
         "                    --unit PGA=g; SA=g applies to every SA(...) label; may be\n"
         "                    given again for other measures (without it: \"units of the\n"
         "                    coefficient table\")\n"
         "  -e, --epsilon E   also draw the band median x e^(+/-E sigma) (E = 2: the 2.3rd\n"
         "                    and 97.7th percentiles), dotted, beside +/-1 sigma (the 16th\n"
         "                    and 84th percentiles)\n"
         "      --periods P   draw the spectra at these periods (s), interpolated between\n"
         "                    the files' periods (ln SA linear in ln T): 0.1,0.25,1 or\n"
         "                    FROM:TO:N for N periods spaced evenly in log\n"
         "      --compare     draw every scenario of the folder (all runs), or of the\n"
         "                    result files named, on shared axes: per site class one\n"
         "                    figure per measure, a trellis of several measures and the\n"
         "                    median against Mw at 10, 30 and 100 km; each with a CSV of\n"
         "                    its numbers beside it\n"
         "      --verification PREFIX\n"
         "                    also write PREFIX_MEAN.csv and PREFIX_TOTAL_STDDEV.csv, the\n"
         "                    grid files' values in the layout of hazard engines'\n"
         "                    verification tables (the folder of PREFIX is made when\n"
         "                    missing)\n"
         "  -a, --all         also draw the files of older runs\n"
         "  -q, --quiet       no progress messages for large files\n"
         "  -h, --help        show this text\n"
         "      --version     show the version\n"
         "\n"
         "Exit status: 0 when every file of the run was drawn; 1 when a file was not\n"
         "drawn: it cannot be read, is not a gmimp result file, holds no data line or is\n"
         "cut short (the other files are still drawn, and the page lists it), or the\n"
         "folder holds no result file, or a file cannot be written (then nothing is\n"
         "replaced); 2 when nothing was drawn: a command line that cannot be followed, a\n"
         "missing result folder, a --measure or --unit that names no measure of the\n"
         "files, or an index.html, gmimp_results.csv or verification table at the place\n"
         "to write that gmimp-plot did not write.\n";
}

std::string version_text() { return std::string("gmimp-plot ") + GMIMP_PLOT_VERSION + "\n"; }

}  // namespace gmimp::plot
