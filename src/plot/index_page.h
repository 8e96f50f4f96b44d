// index.html: one page that shows every figure of a folder with a short caption, and
// lists the files read, the problems met and the CSV.
#pragma once

#include <string>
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
  std::vector<std::string> files_read;  // plain text lines
  std::vector<std::string> problems;    // plain text lines
  std::string csv_file;                 // empty when no CSV was written
  std::vector<IndexSection> sections;
};

std::string index_html(const IndexPage& page);

}  // namespace gmimp::plot
