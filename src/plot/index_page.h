// index.html: one page that shows every figure of a folder with a short caption, and
// lists the files drawn, the files not drawn and why, the older results, the problems
// met and the CSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot {

struct IndexFigure {
  std::string file;     // the SVG's name, beside index.html
  std::string title;    // plain text
  std::string caption;  // plain text
  bool wide = false;    // spans the page's width
};

struct IndexSection {
  std::string heading;  // plain text
  std::string intro;    // plain text, may be empty
  std::vector<IndexFigure> figures;
};

struct IndexPage {
  std::string folder;                   // the result folder as given
  std::vector<std::string> files_drawn;  // plain text lines: the files drawn
  std::vector<std::string> not_drawn;   // plain text lines: file and reason
  std::vector<std::string> older;       // plain text lines: file and time of writing
  std::string older_note;               // plain text: whether the older files are drawn
  std::vector<std::string> problems;    // plain text lines
  std::string csv_file;                 // empty when no CSV was written
  std::vector<IndexSection> sections;
};

std::string index_html(const IndexPage& page);

// How every page that index_html writes begins.
inline constexpr std::string_view index_page_opening =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>gmimp results: ";

}  // namespace gmimp::plot
