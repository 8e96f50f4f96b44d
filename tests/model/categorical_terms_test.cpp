/*
 * Checks how blank-padded codes select the coefficient line for event type, site class and fault
 * type. The parameterised test runs one lookup per case on a table whose values encode their own
 * line and measure, so the returned number shows which coefficient was read, and an empty optional
 * shows that nothing matched. A second test needs no expected lines: it requires code_lines to
 * agree with itself when given plain texts and when given the codes made from them.
 */
#include "model/categorical_terms.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model_tables.h"

namespace gmimp {
namespace {

using testing::numbered_table;

using Lookup = std::optional<float> (*)(const CoefficientTable&, int, const Code&);

// `text` padded with blanks, then byte `tail` put at position `at` (0 for none).
Code code_of(std::string_view text, std::size_t at = 0, char tail = ' ') {
  Code code = Code::from(text);
  // Position 0 cannot be overwritten, since 0 stands for no change. The write follows the padding,
  // so code_of("II", 49, 'x') keeps the blanks at 2 to 48 and changes just the byte at 49.
  if (at != 0) code.chars[at] = tail;
  return code;
}

struct LookupCase {
  const char* what;
  Lookup lookup;
  Code code;
  int line;  // the coefficient line selected, or 0 when the code matches no literal
};

// Shown in test names and reports by what the case is about.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.what; }

class CategoricalTerms : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CategoricalTerms, SelectsItsLineOrNone) {
  const LookupCase& c = GetParam();
  const CoefficientTable table = numbered_table();
  for (const int i : {1, 7, n_measures}) {
    const std::optional<float> term = c.lookup(table, i, c.code);
    if (c.line == 0) {
      EXPECT_FALSE(term.has_value());
    } else {
      EXPECT_EQ(term, static_cast<float>(100 * c.line + i));
    }
  }
}

// The eleven literals stand among near misses: other case, a character too many or too few, a
// leading blank, all blanks, and a TAB, NUL or letter after the literal. The cases at position 49
// catch a comparison that stops before that byte.
INSTANTIATE_TEST_SUITE_P(
    Codes, CategoricalTerms,
    ::testing::Values(LookupCase{"event M", event_type_term, code_of("M"), 18},
                      LookupCase{"event A", event_type_term, code_of("A"), 19},
                      LookupCase{"event m", event_type_term, code_of("m"), 0},
                      LookupCase{"event MA", event_type_term, code_of("MA"), 0},
                      LookupCase{"event AM", event_type_term, code_of("AM"), 0},
                      LookupCase{"event blank M", event_type_term, code_of(" M"), 0},
                      LookupCase{"event blanks", event_type_term, code_of(""), 0},
                      LookupCase{"event A NUL", event_type_term, code_of("A", 1, '\0'), 0},
                      LookupCase{"site I", site_class_term, code_of("I"), 9},
                      LookupCase{"site II", site_class_term, code_of("II"), 10},
                      LookupCase{"site III", site_class_term, code_of("III"), 11},
                      LookupCase{"site IIII", site_class_term, code_of("IIII"), 0},
                      LookupCase{"site IV", site_class_term, code_of("IV"), 0},
                      LookupCase{"site ii", site_class_term, code_of("ii"), 0},
                      LookupCase{"site blank II", site_class_term, code_of(" II"), 0},
                      LookupCase{"site blanks", site_class_term, code_of(""), 0},
                      LookupCase{"site II tab", site_class_term, code_of("II", 2, '\t'), 0},
                      LookupCase{"site II NUL last", site_class_term, code_of("II", 49, '\0'), 0},
                      LookupCase{"site II x last", site_class_term, code_of("II", 49, 'x'), 0},
                      LookupCase{"fault TF", fault_type_term, code_of("TF"), 12},
                      LookupCase{"fault TS", fault_type_term, code_of("TS"), 13},
                      LookupCase{"fault SS", fault_type_term, code_of("SS"), 14},
                      LookupCase{"fault NS", fault_type_term, code_of("NS"), 15},
                      LookupCase{"fault NF", fault_type_term, code_of("NF"), 16},
                      LookupCase{"fault U", fault_type_term, code_of("U"), 17},
                      LookupCase{"fault u", fault_type_term, code_of("u"), 0},
                      LookupCase{"fault ss", fault_type_term, code_of("ss"), 0},
                      LookupCase{"fault T", fault_type_term, code_of("T"), 0},
                      LookupCase{"fault TFS", fault_type_term, code_of("TFS"), 0},
                      LookupCase{"fault blank U", fault_type_term, code_of(" U"), 0},
                      LookupCase{"fault blanks", fault_type_term, code_of(""), 0},
                      LookupCase{"fault U tab", fault_type_term, code_of("U", 30, '\t'), 0}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
      // GoogleTest allows letters, digits and underscores here and needs distinct names: "site II
      // tab" becomes "site_II_tab". The text of a new case must stay unique after this
      // replacement.
      std::string name;
      for (const char* p = info.param.what; *p != '\0'; ++p) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold.
        name += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
      }
      return name;
    });

// The lines of codes held as texts are those of the codes made of them (Code::from): over
// every text of up to four characters from the letters of the literals, a lower-case
// letter, a blank, a TAB and a NUL, and over texts cut at 50 characters.
TEST(CodeLinesOfTexts, AreTheLinesOfTheCodesMadeOfThem) {
  // The length is given because the last character is a NUL, at which a view built from the
  // pointer alone would end.
  constexpr std::string_view alphabet("TFSNUIMAi \t\0", 12);
  // With a cut at 50 characters the first x, at index 50, is dropped and leaves a plain SS, while
  // the second, at index 49, is the last character kept.
  std::vector<std::string> texts = {"",
                                    "SS" + std::string(48, ' ') + "x",
                                    "SS" + std::string(47, ' ') + "x",
                                    std::string(80, ' '),
                                    "III" + std::string(70, ' '),
                                    "M" + std::string(49, '\0')};
  std::vector<std::string> shorter = {""};
  // Each pass extends the texts of the previous length by one of 12 characters: 12, 144, 1728,
  // then 20736 texts, 22620 together.
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& text : shorter) {
      for (const char c : alphabet) longer.push_back(text + c);
    }
    texts.insert(texts.end(), longer.begin(), longer.end());
    shorter = std::move(longer);
  }
  for (const std::string& text : texts) {
    const Code code = Code::from(text);
    // One argument varies per comparison. The other two hold TF, which is a fault type but neither
    // an event type nor a site class, so results with unmatched codes are compared as well.
    const std::string_view other = "TF";
    EXPECT_EQ(code_lines(text, other, other),
              code_lines(code, Code::from(other), Code::from(other)))
        << "event type \"" << text << '"';
    EXPECT_EQ(code_lines(other, text, other),
              code_lines(Code::from(other), code, Code::from(other)))
        << "fault type \"" << text << '"';
    EXPECT_EQ(code_lines(other, other, text),
              code_lines(Code::from(other), Code::from(other), code))
        << "site class \"" << text << '"';
  }
}

}  // namespace
}  // namespace gmimp
