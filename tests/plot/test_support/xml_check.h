// A small checker of XML well-formedness for the SVG that gmimp-plot writes: one root,
// tags that nest and match, quoted attributes without duplicates, known entities only,
// valid UTF-8 and no control characters. It lists the elements for counting.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gmimp::plot::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with entities as written
};

struct XmlCheck {
  std::string error;                 // empty when the document is well-formed
  std::vector<XmlElement> elements;  // in document order
};

XmlCheck check_xml(std::string_view document);

// Elements with this name whose class attribute is `css_class` (any class when empty).
int count_elements(const XmlCheck& xml, std::string_view name, std::string_view css_class = "");

}  // namespace gmimp::plot::testing
