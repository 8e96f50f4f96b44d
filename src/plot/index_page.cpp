/*
 * Builds the whole of index.html in one string, from top to bottom: the fixed opening, the style
 * sheet, a note on the bands, the lists of files and problems, the link to the CSV and the
 * sections of figures. Text taken from the IndexPage goes through append_xml_text, so callers hand
 * over plain text and must not escape it first. The fixed markup is appended as it stands.
 */
#include "plot/index_page.h"

#include "plot/svg_text.h"

namespace gmimp::plot {
namespace {

// The class names here must match those written below. With columns of at least 820px and a page
// of at most 1840px, two figures fit side by side (1660px with the gap) and three do not; a wide
// figure takes the full row.
constexpr std::string_view style =
    R"(body{font-family:"DejaVu Sans",Arial,Helvetica,sans-serif;margin:24px auto;max-width:1840px;padding:0 20px;color:#222;background:#fff}
h1{font-size:22px;margin:0 0 6px}
h2{font-size:18px;margin:28px 0 8px;border-bottom:1px solid #ccc;padding-bottom:4px}
p,li{font-size:14px;line-height:1.45}
p.note{color:#444}
.problems li{color:#a33}
.older li{color:#555}
.figures{display:grid;grid-template-columns:repeat(auto-fill,minmax(820px,1fr));gap:20px}
figure{margin:0;border:1px solid #ddd;border-radius:4px;padding:8px;background:#fff}
figure.wide{grid-column:1/-1}
figure img{display:block;max-width:100%;height:auto}
figcaption{font-size:13px;color:#444;margin-top:6px}
)";

// A paragraph and the list under it; nothing when the list is empty.
void append_list(std::string& html, std::string_view lead, std::string_view css_class,
                 const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  html += "<p>";
  append_xml_text(html, lead);
  html += "</p>\n<ul";
  // The class name is written unescaped, so it has to be a plain word, as the literals passed by
  // index_html are.
  if (!css_class.empty()) {
    html += " class=\"";
    html += css_class;
    html += '"';
  }
  html += ">\n";
  for (const std::string& line : lines) {
    html += "<li>";
    append_xml_text(html, line);
    html += "</li>\n";
  }
  html += "</ul>\n";
}

// The heading and the figure grid are written even when the section has no figures.
void append_section(std::string& html, const IndexSection& section) {
  html += "<h2>";
  append_xml_text(html, section.heading);
  html += "</h2>\n";
  if (!section.intro.empty()) {
    html += "<p>";
    append_xml_text(html, section.intro);
    html += "</p>\n";
  }
  html += "<div class=\"figures\">\n";
  for (const IndexFigure& figure : section.figures) {
    html += figure.wide ? "<figure class=\"wide\">" : "<figure>";
    // The image links to its own file, so a click opens the figure alone. The title serves as the
    // alternative text and the caption is what readers see below.
    html += "<a href=\"";
    append_xml_text(html, figure.file);
    html += "\"><img src=\"";
    append_xml_text(html, figure.file);
    html += "\" alt=\"";
    append_xml_text(html, figure.title);
    html += "\"></a>\n<figcaption>";
    append_xml_text(html, figure.caption);
    html += "</figcaption></figure>\n";
  }
  html += "</div>\n";
}

}  // namespace

std::string index_html(const IndexPage& page) {
  // index_page_opening ends inside the title element, so the folder name must follow at once and
  // the element is closed after it.
  std::string html(index_page_opening);
  append_xml_text(html, page.folder);
  html += "</title>\n<style>\n";
  html += style;
  html += "</style>\n</head>\n<body>\n<h1>gmimp results: ";
  append_xml_text(html, page.folder);
  html += "</h1>\n";
  // Appended directly because it holds sup tags, which escaping would turn into visible text.
  html +=
      "<p class=\"note\">In the model the natural logarithm of each measure is normal with "
      "mean ln(median) and standard deviation \u03C3, so median \u00D7 e<sup>\u2212\u03C3</sup> "
      "and median \u00D7 e<sup>+\u03C3</sup>, the bands of every figure, are the 16th and "
      "84th percentiles (15.9 and 84.1 %); median \u00D7 e<sup>\u00B1\u03B5\u03C3</sup> "
      "(gmimp-plot --epsilon) the percentiles of \u00B1\u03B5 standard deviations. Figures are "
      "shown at their own size where the window has room for them.</p>\n";
  append_list(html, "Files drawn:", "", page.files_drawn);
  append_list(html, "Files not drawn:", "problems", page.not_drawn);
  // The joined lead is a temporary that lives until the call returns, long enough for the
  // string_view parameter.
  append_list(html,
              "Older results, written more than a minute before the newest result file (" +
                  page.older_note + "):",
              "older", page.older);
  append_list(html, "Problems:", "problems", page.problems);
  if (!page.csv_file.empty()) {
    html += "<p>All values as one table: <a href=\"";
    append_xml_text(html, page.csv_file);
    html += "\">";
    append_xml_text(html, page.csv_file);
    html += "</a> (one row per file, line and measure, the numbers as written in the files).</p>\n";
  }
  for (const IndexSection& section : page.sections) append_section(html, section);
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace gmimp::plot
