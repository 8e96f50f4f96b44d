/*
 * Checks a document in one pass from left to right and collects its elements on the way. The bytes
 * are checked as UTF-8 first, so the parser can treat anything from 0x80 up as part of a name. A
 * stack of open element names then decides whether end tags match, whether text may stand here and
 * whether the root is closed. The first fault ends the pass with a message.
 */
#include "xml_check.h"

namespace gmimp::plot::testing {
namespace {

bool name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
         (static_cast<unsigned char>(c) >= 0x80);
}
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool valid_utf8(std::string_view text, std::string& error) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 && !space(static_cast<char>(b))) {
      error = "control character at byte " + std::to_string(i);
      return false;
    }
    // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2
    // >> 4 is 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte in lead position fits
    // none and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      error = "invalid UTF-8 at byte " + std::to_string(i);
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        error = "invalid UTF-8 at byte " + std::to_string(i);
        return false;
      }
    }
    i += n;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // After a fault the elements completed so far remain in the result, so a caller has to test
  // error before relying on them.
  XmlCheck run() {
    XmlCheck result;
    if (!valid_utf8(s_, result.error)) return result;
    // The declaration is accepted only at the very first byte, and its content is not examined.
    // Other constructs such as a DOCTYPE or CDATA reach the start-tag branch, where no name can be
    // read, and are reported as a bad tag.
    if (s_.starts_with("<?xml")) {
      const std::size_t end = s_.find("?>");
      if (end == std::string_view::npos) return fail(result, "unclosed XML declaration");
      at_ = end + 2;
    }
    std::vector<std::string> open;
    bool root_seen = false;
    while (at_ < s_.size()) {
      if (s_[at_] != '<') {
        const std::size_t end = s_.find('<', at_);
        const std::string_view text =
            s_.substr(at_, end == std::string_view::npos ? s_.npos : end - at_);
        // Between tags at the outermost level only white space may stand, both before and after
        // the root.
        if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
          return fail(result, "text outside the root element");
        }
        if (!entities(text, result)) return result;
        at_ += text.size();
        continue;
      }
      if (s_.substr(at_).starts_with("<!--")) {
        // The search begins behind the opening four characters, so that "<!-->" does not count as
        // its own end.
        const std::size_t end = s_.find("-->", at_ + 4);
        if (end == std::string_view::npos) return fail(result, "unclosed comment");
        at_ = end + 3;
        continue;
      }
      if (s_.substr(at_).starts_with("</")) {
        at_ += 2;
        const std::string name = read_name();
        skip_space();
        if (at_ >= s_.size() || s_[at_] != '>') return fail(result, "bad end tag </" + name);
        ++at_;
        // The innermost open element must be the one closed: <a><b></a> fails because b is on top
        // of the stack.
        if (open.empty() || open.back() != name) {
          return fail(result,
                      "end tag </" + name + "> does not match " +
                          (open.empty() ? std::string("anything") : "<" + open.back() + ">"));
        }
        open.pop_back();
        continue;
      }
      ++at_;
      XmlElement element;
      element.name = read_name();
      if (element.name.empty()) return fail(result, "bad tag at byte " + std::to_string(at_));
      if (open.empty() && root_seen)
        return fail(result, "a second root element <" + element.name + ">");
      // Set for a self-closing root too, so <a/><b/> is refused although nothing is open at b.
      root_seen = true;
      for (;;) {
        // The space is demanded only once the tag's end has been ruled out: a="1"/> is fine,
        // a="1"b="2" is not.
        const bool had_space = skip_space();
        if (at_ >= s_.size()) return fail(result, "unclosed tag <" + element.name);
        if (s_[at_] == '>' || s_.substr(at_).starts_with("/>")) break;
        if (!had_space) return fail(result, "no space before an attribute of <" + element.name);
        const std::string attribute = read_name();
        if (attribute.empty()) return fail(result, "bad attribute in <" + element.name);
        skip_space();
        if (at_ >= s_.size() || s_[at_] != '=')
          return fail(result, "attribute " + attribute + " without value");
        ++at_;
        skip_space();
        if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) {
          return fail(result, "unquoted attribute " + attribute);
        }
        const char quote = s_[at_++];
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const std::size_t end = s_.find(quote, at_);
        if (end == std::string_view::npos) return fail(result, "unclosed attribute " + attribute);
        const std::string_view value = s_.substr(at_, end - at_);
        if (value.find('<') != std::string_view::npos)
          return fail(result, "< in attribute " + attribute);
        if (!entities(value, result)) return result;
        // emplace leaves an existing entry alone and reports false, which is how a repeated
        // attribute shows.
        if (!element.attributes.emplace(attribute, std::string(value)).second) {
          return fail(result, "attribute " + attribute + " twice in <" + element.name + ">");
        }
        at_ = end + 1;
      }
      const bool empty_element = s_[at_] == '/';
      at_ += empty_element ? 2 : 1;
      // The name is copied to the stack before the element is moved away on the next step; the
      // order matters. A self-closing element expects no end tag and is not pushed.
      if (!empty_element) open.push_back(element.name);
      result.elements.push_back(std::move(element));
    }
    if (!open.empty()) return fail(result, "<" + open.back() + "> is never closed");
    if (!root_seen) return fail(result, "no root element");
    return result;
  }

 private:
  XmlCheck& fail(XmlCheck& result, const std::string& message) {
    result.error = message;
    return result;
  }

  // Accepts the five predefined entities and numeric references: for &#65; the digits are checked
  // from position 1, for &#x41; from position 2, past the x. The closing semicolon has to lie
  // within the same piece of text or attribute value.
  bool entities(std::string_view text, XmlCheck& result) {
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
      const std::size_t end = text.find(';', i);
      if (end == std::string_view::npos) {
        result.error = "& without ;";
        return false;
      }
      const std::string_view entity = text.substr(i + 1, end - i - 1);
      const bool known =
          entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" ||
          entity == "apos" ||
          (entity.size() > 1 && entity[0] == '#' &&
           entity.find_first_not_of(entity[1] == 'x' ? "0123456789abcdefABCDEF" : "0123456789",
                                    entity[1] == 'x' ? 2 : 1) == std::string_view::npos);
      if (!known) {
        result.error = "unknown entity &" + std::string(entity) + ";";
        return false;
      }
    }
    return true;
  }

  // Gives an empty string and leaves at_ unmoved when no name starts here.
  std::string read_name() {
    const std::size_t start = at_;
    if (at_ < s_.size() && name_start(s_[at_])) {
      ++at_;
      while (at_ < s_.size() && name_char(s_[at_])) ++at_;
    }
    return std::string(s_.substr(start, at_ - start));
  }

  bool skip_space() {
    const std::size_t start = at_;
    while (at_ < s_.size() && space(s_[at_])) ++at_;
    return at_ > start;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

}  // namespace

// The result holds its own copies of names and values, so it stays usable after the document is
// gone.
XmlCheck check_xml(std::string_view document) { return Parser(document).run(); }

int count_elements(const XmlCheck& xml, std::string_view name, std::string_view css_class) {
  int n = 0;
  for (const XmlElement& e : xml.elements) {
    if (e.name != name) continue;
    if (!css_class.empty()) {
      const auto it = e.attributes.find("class");
      // The whole attribute is compared: class="a b" is not counted for "a", and neither is an
      // element without a class.
      if (it == e.attributes.end() || it->second != css_class) continue;
    }
    ++n;
  }
  return n;
}

}  // namespace gmimp::plot::testing
