#include "plot/command_line.h"

#include <utility>

#ifndef GMIMP_PLOT_VERSION
#define GMIMP_PLOT_VERSION "unknown"
#endif

namespace gmimp::plot {
namespace {

// The command line that cannot be followed, with its message.
CommandLine refused(std::string message) {
  CommandLine command;
  command.usage_error = std::move(message) + " (try --help)";
  return command;
}

enum class OptionKind { unknown, with_value, flag };

OptionKind option_kind(std::string_view name) {
  for (const std::string_view v : {"--out", "-o", "--measure", "-m", "--unit", "-u"}) {
    if (name == v) return OptionKind::with_value;
  }
  for (const std::string_view f :
       {"--csv", "--all", "-a", "--quiet", "-q", "--help", "-h", "--version"}) {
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
  } else {
    const std::optional<UnitChoice> choice = parse_unit_choice(value);
    if (!choice) return "option --unit needs LABEL=UNIT, such as PGA=g: \"" + value + "\"";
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
  } else if (name == "--help" || name == "-h") {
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
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (folder_given) {
        return refused("more than one result folder given: \"" + std::string(arg) + "\"");
      }
      command.options.input = std::filesystem::path(std::string(arg));
      folder_given = true;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // --name=value, or --name value for the options that take a value.
    const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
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
        const std::string value(eq != std::string_view::npos ? arg.substr(eq + 1) : args[++i]);
        if (std::string why = take_option_value(name, value, command.options); !why.empty()) {
          return refused(std::move(why));
        }
        break;
      }
    }
  }
  return command;
}

std::string help_text() {
  return "Usage: gmimp-plot [options] [RESULT_FOLDER]\n"
         "\n"
         "Draws the result files of gmimp (GMIMPs_*.dat) as SVG figures with a page\n"
         "index.html that shows them all: each intensity measure against distance per\n"
         "scenario (median and median +/- sigma, one curve per site class), the response\n"
         "spectra at the grid distances nearest to 10, 30 and 100 km, and the sites of the\n"
         "specific-sites file. With --csv it also writes every value as one tidy table.\n"
         "It draws the newest run: files written more than a minute before the newest\n"
         "result file are listed as older results. Files with no data line, or cut short,\n"
         "are not drawn. The figures, page and table of an earlier call are removed from\n"
         "the output folder first; nothing else there is touched.\n"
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
         "  -a, --all         also draw the files of older runs\n"
         "  -q, --quiet       no progress messages for large files\n"
         "  -h, --help        show this text\n"
         "      --version     show the version\n"
         "\n"
         "Exit status: 0 when every file of the run was drawn; 1 when a file was not\n"
         "drawn: it cannot be read, is not a gmimp result file, holds no data line or is\n"
         "cut short (the other files are still drawn, and the page lists it), or the\n"
         "folder holds no result file; 2 when nothing was drawn: a command line that\n"
         "cannot be followed, a missing result folder, a --measure or --unit that names\n"
         "no measure of the files, or an index.html or gmimp_results.csv in the output\n"
         "folder that gmimp-plot did not write.\n";
}

std::string version_text() { return std::string("gmimp-plot ") + GMIMP_PLOT_VERSION + "\n"; }

}  // namespace gmimp::plot
