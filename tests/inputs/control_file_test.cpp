// Reading the control file by position, and the range checks in their order.
#include "inputs/control_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/endings.h"
#include "textio/free_form.h"

namespace gmimp {
namespace {

// Records 1 to 17 with captions on the skipped records.
struct Control {
  // The defaults pass the range checks and ask for no specific sites, so a test that changes one
  // member knows what caused a different ending.
  std::string Mw = "6.5";
  std::string event_type = "M";
  std::string fault_type = "SS";
  // Three records in one string. A value with more or fewer line ends moves the records after it,
  // which some tests use to shift the later reads.
  std::string site_classes = "I\nII\nIII";
  std::string grid = "1.0 100.0 3";
  std::string iflag = "0";

  std::string text() const {
    // The values stand on records 2, 4, 6, 8 to 10, 15 and 17, and the other records are skipped
    // without a look at their text. The line numbers in the expected warnings and notes rest on
    // this layout.
    return "Mw:\n" + Mw + "\nEvent type:\n" + event_type + "\nFault type:\n" + fault_type +
           "\nSite classes:\n" + site_classes +
           "\nDistance grid\n  nearest, farthest\n  and the number\nRrup_min Rrup_max No.dis1\n" +
           grid + "\nSpecific sites:\n" + iflag + "\n";
  }
};

// Records 18 onwards: a caption, n, seven captions, then the site records.
std::string site_list(const std::string& n, const std::string& sites) {
  std::string text = "Number of sites:\n" + n + "\n";
  for (int i = 0; i < 7; ++i) text += "caption\n";
  return text + sites;
}

// What reading a whole control file gave: how the run ended (-1 when it goes on, 0 for
// a stop with a message, else the failure number), the message, and the values read.
struct Reading {
  int ended = -1;
  std::string message;
  std::string note;
  std::vector<std::string> warnings;
  ControlValues values;
  RunMode mode;
  SiteList sites;
  std::size_t position = 0;  // the read position when the run ended or the reading finished
};

// Runs the readers in the order in which the records stand in the file and gathers the result in a
// Reading, so that a test can compare the ending, the texts and the values of one call.
class ControlFile : public ::testing::Test {
 protected:
  // With `remarked`, the warnings of every reader and the notes that name the first
  // irregular record are made, and the lines after the site list are looked at.
  static Reading read(const std::string& bytes, bool remarked = false, unsigned threads = 1) {
    Reading reading;
    RecordSource file;
    file.bytes = bytes;
    file.full_path = "F";
    Warnings warnings;
    ReadRemarks remarks{.warnings = &warnings, .first_irregular = {}};
    // A null pointer asks the readers for no remarks. The same object goes to the readers one
    // after the other, so that a failed site can still name an irregular control record read long
    // before it.
    ReadRemarks* const given = remarked ? &remarks : nullptr;
    Outcome outcome = read_control_values(file, reading.values, given);
    // A reader starts just when the one before it goes on, since it continues at the read position
    // left in `file`. After a stop or a failure the later members of the Reading keep their
    // initial values.
    if (outcome.goes_on()) outcome = read_mode(file, reading.mode, given);
    if (outcome.goes_on() && reading.mode.specific_sites) {
      const auto n = static_cast<std::size_t>(std::max(0, reading.mode.n_specific_sites));
      // The list is sized before the reading, which fills the sites in place. A count such as -5
      // is clamped to 0 first, because as a std::size_t it would ask for an enormous list.
      reading.sites.resize(n);
      SiteListFindings found;
      // The 16 is the chunk size in bytes. It is less than a usual site record, so even the short
      // lists of these tests are split when several threads read them.
      outcome = read_site_records(file, reading.sites, found, threads, 16, given);
      if (outcome.goes_on() && remarked) {
        // Looks at what follows the list, so it has to come after a reading that took the
        // announced sites in full.
        warn_sites_beyond_count(file, reading.mode.n_specific_sites, warnings);
      }
    }
    for (const Warning& warning : warnings) reading.warnings.push_back(warning.text);
    reading.note = outcome.note();
    if (outcome.kind() == Outcome::Kind::stop) {
      reading.ended = 0;
      reading.message = outcome.message();
    } else if (outcome.kind() == Outcome::Kind::failure) {
      reading.ended = outcome.failure_number();
    }
    reading.position = file.read_position;
    return reading;
  }
};

std::string message_for(const std::string& value) {
  return "ERROR AND WARNING: " + value + " BEYOND APPLICABLE RANGE";
}

TEST_F(ControlFile, ReadsEveryValueByPosition) {
  Control control;
  // These values differ from the defaults of Control and from one another, so two values stored in
  // each other's place would show.
  control.grid = "2.5 150.0 40";
  const Reading outcome = read(control.text());
  ASSERT_EQ(outcome.ended, -1) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(outcome.values.Mw, 6.5f);
  EXPECT_EQ(outcome.values.event_type, Code::from("M"));
  EXPECT_EQ(outcome.values.fault_type, Code::from("SS"));
  EXPECT_EQ(outcome.values.grid_site_class[0], Code::from("I"));
  EXPECT_EQ(outcome.values.grid_site_class[1], Code::from("II"));
  EXPECT_EQ(outcome.values.grid_site_class[2], Code::from("III"));
  EXPECT_EQ(outcome.values.Rrup_min, 2.5f);
  EXPECT_EQ(outcome.values.Rrup_max, 150.0f);
  EXPECT_EQ(outcome.values.No_dis1, 40);
  EXPECT_FALSE(outcome.mode.specific_sites);
  EXPECT_EQ(outcome.sites.size(), 0u);
}

TEST_F(ControlFile, RangeChecksInTheirOrder) {
  // Some rows break two rules to fix the order: "1 250 1" must name Rrup_max and "-1 100 1"
  // Rrup_min, not No.dis1. A NaN compares false with any bound, so a check written as "below or
  // above" would let it pass. 200.00001 is rejected because binary32 values near 200 lie about
  // 0.000015 apart and it rounds up to the next one. "150 100 3" passes: the nearest distance is
  // not compared with the farthest.
  const struct {
    const char* Mw;
    const char* grid;
    const char* rejected;  // nullptr when every check passes
  } cases[] = {
      {"4.0", "1 100 3", nullptr},
      {"7.8", "1 100 3", nullptr},
      {"3.99", "1 100 3", "Mw"},
      {"7.81", "1 100 3", "Mw"},
      // 7.8000001 reads as the binary32 7.8; 7.8000005 as the next value above it.
      {"7.8000001", "1 100 3", nullptr},
      {"7.8000005", "1 100 3", "Mw"},
      {"NAN", "1 100 3", "Mw"},
      {"-INF", "1 100 3", "Mw"},
      {"6.5", "1 200.0 3", nullptr},
      {"6.5", "1 200.00001 3", "Rrup_max"},
      {"6.5", "1 200.1 3", "Rrup_max"},
      {"6.5", "1 250 1", "Rrup_max"},
      {"6.5", "1 0 3", "Rrup_max"},
      {"6.5", "1 -5 3", "Rrup_max"},
      {"6.5", "1 nan 3", "Rrup_max"},
      {"6.5", "-0.1 100 3", "Rrup_min"},
      {"6.5", "0 100 3", "Rrup_min"},
      {"6.5", "-0.0 100 3", "Rrup_min"},
      {"6.5", "nan 100 3", "Rrup_min"},
      {"6.5", "-1 100 1", "Rrup_min"},
      {"6.5", "1e-30 100 3", nullptr},
      {"6.5", "150 100 3", nullptr},
      {"6.5", "1 100 2", nullptr},
      {"6.5", "1 100 2.9", nullptr},
      {"6.5", "1 100 1", "No.dis1"},
      {"6.5", "1 100 1.9", "No.dis1"},
      {"6.5", "1 100 -3", "No.dis1"},
      {"6.5", "1 100 3e9", "No.dis1"},
  };
  for (const auto& c : cases) {
    Control control;
    control.Mw = c.Mw;
    control.grid = c.grid;
    const Reading outcome = read(control.text());
    // No.dis1 loses its fraction before the check: 2.9 counts as 2 and passes, 1.9 counts as 1 and
    // is rejected. 3e9 ends with the range message, whereas the integer 2147483648 in ReadFailures
    // is a failure of the read itself.
    if (c.rejected == nullptr) {
      EXPECT_EQ(outcome.ended, -1) << c.Mw << " / " << c.grid << ": " << outcome.message;
      EXPECT_EQ(outcome.message, "");
    } else {
      EXPECT_EQ(outcome.ended, 0) << c.Mw << " / " << c.grid;
      EXPECT_EQ(outcome.message, message_for(c.rejected)) << c.Mw << " / " << c.grid;
    }
  }
}

TEST_F(ControlFile, MwIsCheckedBeforeLaterRecordsAreRead) {
  // The records after Mw could not be read without a failure number, so the message shows that the
  // check came first. The position, 8 bytes, shows that nothing beyond record 2 was consumed.
  const Reading outcome = read("Mw:\n9.0\nbroken\n'unclosed\n");
  EXPECT_EQ(outcome.ended, 0);
  EXPECT_EQ(outcome.message, message_for("Mw"));
  EXPECT_EQ(outcome.position, std::string("Mw:\n9.0\n").size());
}

TEST_F(ControlFile, ModeFlag) {
  // The flag is cut to an integer like No.dis1, so 0.7 means 0. The lone comma is a null value,
  // which has to leave the run without specific sites. Other numbers than 0 and 1 stop with the
  // message.
  const struct {
    const char* iflag;
    int ended;
    const char* console;
  } cases[] = {
      {"0", -1, ""},
      {"0.7", -1, ""},
      {",", -1, ""},
      {"2", 0, "iflag_specific_sites"},
      {"-1", 0, "iflag_specific_sites"},
      {"3e9", 0, "iflag_specific_sites"},
  };
  for (const auto& c : cases) {
    Control control;
    control.iflag = c.iflag;
    // A site list that the run must not read in any of these cases.
    const Reading outcome = read(control.text() + site_list("1", "broken\n"));
    EXPECT_EQ(outcome.ended, c.ended) << c.iflag;
    EXPECT_EQ(outcome.message, *c.console ? message_for(c.console) : "") << c.iflag;
    EXPECT_FALSE(outcome.mode.specific_sites) << c.iflag;
  }
}

TEST_F(ControlFile, SiteList) {
  Control control;
  // Cut to 1, which asks for the specific sites.
  control.iflag = "1.5";
  // Site 2 comes after a blank record and mixes commas, blanks and quotes. Site 3 lacks its
  // distance on its own record and takes -4 from the next one. The last record is beyond the
  // announced 3 sites and must stay unread.
  const Reading outcome = read(control.text() + site_list("3",
                                                          "7.0 SS M II 12.0\n"
                                                          "\n"
                                                          "6.5,'TF',m,I , 35.5  remark\n"
                                                          "9.9 XX Q IIII\n-4\n"
                                                          "5.5 U M II 8.0\n"));
  ASSERT_EQ(outcome.ended, -1) << outcome.message;
  ASSERT_TRUE(outcome.mode.specific_sites);
  const SiteList& sites = outcome.sites;
  ASSERT_EQ(sites.size(), 3u);
  using enum CoefficientLine;
  EXPECT_EQ(sites[0].Mw, 7.0f);
  EXPECT_EQ(sites[0].codes.fault_type, fault_type_SS);
  EXPECT_EQ(sites[0].codes.event_type, event_type_M);
  EXPECT_EQ(sites[0].codes.site_class, site_class_II);
  EXPECT_EQ(sites[0].Rrup, 12.0f);
  EXPECT_EQ(sites[1].Mw, 6.5f);
  EXPECT_EQ(sites[1].codes.fault_type, fault_type_TF);
  EXPECT_EQ(sites[1].codes.event_type, std::nullopt) << "m is not M";
  EXPECT_EQ(sites[1].codes.site_class, site_class_I);
  EXPECT_EQ(sites[1].Rrup, 35.5f);
  // Values of the sites are used as read, whatever they are; codes that match no literal
  // are found when the site is predicted.
  EXPECT_EQ(sites[2].Mw, 9.9f);
  EXPECT_EQ(sites[2].codes.fault_type, std::nullopt);
  EXPECT_EQ(sites[2].codes.site_class, std::nullopt);
  EXPECT_EQ(sites[2].Rrup, -4.0f);
}

TEST_F(ControlFile, NoSites) {
  // The file ends right after the captions, so an attempt to read even one site would fail with
  // 24. A count of zero or less is accepted, and the mode still says that sites were asked for.
  for (const char* n : {"0", "-5"}) {
    Control control;
    control.iflag = "1";
    const Reading outcome = read(control.text() + site_list(n, ""));
    EXPECT_EQ(outcome.ended, -1) << n;
    EXPECT_TRUE(outcome.mode.specific_sites) << n;
    EXPECT_EQ(outcome.sites.size(), 0u) << n;
  }
}

TEST_F(ControlFile, ReadFailures) {
  // A skipped record is missing: the value record after it is consumed in its place,
  // and every read from then on is one record late, until a number read meets a caption.
  std::string without_record_3 = Control{}.text();
  // The 12 is the length of "Event type:" with its line end. "M" is then skipped as record 3, the
  // code reads accept captions as codes, and the grid read on record 15 finds "Specific sites:"
  // and ends with 59.
  without_record_3.erase(without_record_3.find("Event type:\n"), 12);
  std::string without_record_17 = Control{}.text();
  // erase without a length drops the rest of the file as well, caption and flag, so the read of
  // the mode has nothing left and ends with 24.
  without_record_17.erase(without_record_17.find("Specific sites:\n"));

  Control empty_value;  // an empty value record is passed over; its read takes the caption
  empty_value.Mw = "";

  Control sites;
  sites.iflag = "1";

  // In these cases 24 is the end of the file. 59 is text that does not form a number, such as
  // "six" or "6.5Mw". 64 is an item of another kind, such as T or the quoted '100', or an integer
  // beyond 32 bits.
  const struct {
    const char* what;
    std::string bytes;
    int number;
  } cases[] = {
      {"empty file", "", 24},
      {"a missing skipped record", without_record_3, 59},
      {"an empty value record", empty_value.text(), 59},
      {"a letter for Mw", "Mw\nsix\n", 59},
      {"a logical for Mw", "Mw\nT\n", 64},
      {"Mw with its unit", "Mw\n6.5Mw\n", 59},
      {"a quoted grid value", Control{.grid = "1 '100' 3"}.text(), 64},
      {"No.dis1 out of the 32-bit range", Control{.grid = "1 100 2147483648"}.text(), 64},
      {"fewer site records than announced",
       sites.text() + site_list("3", "7.0 SS M II 12.0\n7.0 SS M II 12.0\n"), 24},
      {"a site record without Rrup", sites.text() + site_list("2", "7.0 SS M II\nSS M II 12.0\n"),
       59},
      {"the file ends before record 16", without_record_17, 24},
  };
  for (const auto& c : cases) {
    const Reading outcome = read(c.bytes);
    EXPECT_EQ(outcome.ended, c.number) << c.what;
  }
}

TEST_F(ControlFile, BlankLinesBeforeValueAndSkippedRecords) {
  // Before a value record, the value read passes over the blank line.
  std::string before_value = Control{}.text();
  // Puts an empty record and one of two blanks before the value, so both kinds of blank line are
  // passed over.
  before_value.insert(before_value.find("6.5"), "\n  \n");
  const Reading harmless = read(before_value);
  EXPECT_EQ(harmless.ended, -1);
  EXPECT_EQ(harmless.values.Mw, 6.5f);
  EXPECT_EQ(harmless.values.grid_site_class[2], Code::from("III"));

  // Before a skipped record, the blank line is consumed in its place: every later read
  // is one record late, and the grid read meets its caption.
  std::string before_skipped = Control{}.text();
  before_skipped.insert(before_skipped.find("Event type:"), "\n");
  EXPECT_EQ(read(before_skipped).ended, 59);
}

TEST_F(ControlFile, RemarksAfterValuesAreIgnored) {
  // A read ends as soon as its items have their values, and the next read starts on the next
  // record. The remarks may therefore hold commas, parentheses or names.
  Control control;
  control.Mw = "6.5  Mw of the scenario";
  control.event_type = "M  mainshock";
  control.grid = "1.0 100.0 3   Rrup_min, Rrup_max, No.dis1";
  control.iflag = "0 (grid only)";
  const Reading outcome = read(control.text());
  ASSERT_EQ(outcome.ended, -1) << outcome.message;
  EXPECT_EQ(outcome.values.Mw, 6.5f);
  EXPECT_EQ(outcome.values.event_type, Code::from("M"));
  EXPECT_EQ(outcome.values.No_dis1, 3);
}

TEST_F(ControlFile, WarnsOfRecordsThatTakeValuesFromTheNextLinesOrHoldMore) {
  Control sites;
  sites.iflag = "1";
  // A warning depends on whether what is left over could be another value: "6.6" after a magnitude
  // or "A" after an event type counts, words such as "mainshock" or "(far)" do not. Words end it
  // even when numbers follow: "Mw 4.0 to 7.8" after 6.5 gives none. A repeat count is counted out,
  // so 3*II holds 3 values, of which 2 are left over.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"every record as it should be",
       Control{}.text() + site_list("2", "7.0 SS M II 12.0  site A\n6.5 TF A I 30 (far)\n"),
       {}},
      {"remarks after the values",
       Control{.Mw = "6.5  Mw 4.0 to 7.8",
               .event_type = "M  mainshock",
               .fault_type = "SS strike-slip",
               .site_classes = "I rock\nII  stiff soil\nIII",
               .grid = "1.0 100.0 3   Rrup_min, Rrup_max, No.dis1",
               .iflag = "0 (grid only)"}
           .text(),
       {}},
      {"two magnitudes",
       Control{.Mw = "6.5 6.6"}.text(),
       {"F, line 2: after the 1 value that record 2 takes, the line holds 1 more, which is not"
        " read: \"6.6\""}},
      {"the three site classes on one line, and on their own lines too",
       Control{.site_classes = "I II III\nII\nIII"}.text(),
       {"F, line 8: after the 1 value that record 8 takes, the line holds 2 more, which are not"
        " read: \"II III\""}},
      {"a repeat count over one code",
       Control{.site_classes = "3*II\nII\nIII"}.text(),
       {"F, line 8: after the 1 value that record 8 takes, the line holds 2 more, which are not"
        " read: \"3*II\""}},
      {"two event types",
       Control{.event_type = "M A"}.text(),
       {"F, line 4: after the 1 value that record 4 takes, the line holds 1 more, which is not"
        " read: \"A\""}},
      {"the grid over two lines",
       Control{.grid = "1.0 100.0\n3"}.text(),
       {"F, line 15: record 15 holds 2 values where it takes 3; its No.dis1 3 was taken from"
        " line 16"}},
      {"a decimal comma has its own warning",
       Control{.Mw = "6,5"}.text(),
       {"F, line 2: \"6,5\" looks like a number with a decimal comma, but a comma separates two"
        " values: the line holds 2 values where record 2 takes 1 (write a decimal point)"}},
      {"a site without its distance",
       sites.text() + site_list("2", "7.0 SS M II\n6.5 TF A I 30\n5.5 U M II 8.0\n"),
       {"F, line 27: site 1 of 2 holds 4 values where it takes 5; its Rrup 6.5 was taken from"
        " line 28"}},
      {"a site with two distances",
       sites.text() + site_list("1", "7.0 SS M II 12.0 13.0\n"),
       {"F, line 27: after the 5 values that site 1 of 1 takes, the line holds 1 more, which is"
        " not read: \"13.0\""}},
      {"more sites than n_specific_sites",
       sites.text() + site_list("1", "7.0 SS M II 12.0\n6.5 TF A I 30\n\n6.5 'TF' A,I 30\nend\n"),
       {"F: n_specific_sites is 1, but lines 28 to 30 look like 2 more sites; they are not read"}},
      {"one site more",
       sites.text() + site_list("1", "7.0 SS M II 12.0\n6.5 TF A I 30"),
       {"F: n_specific_sites is 1, but line 28 looks like one more site; it is not read"}},
      {"no sites at all",
       sites.text() + site_list("0", "7.0 SS M II 12.0\n"),
       {"F: n_specific_sites is 0, but line 27 looks like one site; it is not read"}},
      {"a caption after the list",
       sites.text() + site_list("1", "7.0 SS M II 12.0\nEnd of list 1 2\n"),
       {}},
      {"five sites without their distance",
       sites.text() + site_list("5",
                                "7 SS M II\n8\n7 SS M II\n8\n7 SS M II\n8\n7 SS M II\n8\n"
                                "7 SS M II\n8\n"),
       {"F, line 27: site 1 of 5 holds 4 values where it takes 5; its Rrup 8 was taken from"
        " line 28",
        "F, line 29: site 2 of 5 holds 4 values where it takes 5; its Rrup 8 was taken from"
        " line 30",
        "F, line 31: site 3 of 5 holds 4 values where it takes 5; its Rrup 8 was taken from"
        " line 32",
        "F: and 2 more lines like these"}},
  };
  for (const auto& c : cases) {
    // Both the texts and their order have to be the same on four threads, although the chunks may
    // be finished in any order.
    for (const unsigned threads : {1u, 4u}) {
      const Reading reading = read(c.bytes, true, threads);
      // None of these irregular records is an error: the run goes on, and the warnings are the
      // sole sign of them.
      EXPECT_EQ(reading.ended, -1) << c.what << ": " << reading.note;
      EXPECT_EQ(reading.warnings, c.warnings) << c.what << ", " << threads << " threads";
      // The values are read as they always were.
      const Reading plain = read(c.bytes);
      EXPECT_EQ(plain.values.Mw, reading.values.Mw) << c.what;
      EXPECT_EQ(plain.sites.size(), reading.sites.size()) << c.what;
    }
  }
}

TEST_F(ControlFile, AFailedReadNamesWhereItBeganAndTheFirstIrregularRecordBeforeIt) {
  // The three site classes written on one line, and the two lines after it deleted: every
  // later record is two lines early, and the grid's read finds the end of the file.
  std::string early = Control{.site_classes = "I II III"}.text();
  Control sites;
  sites.iflag = "1";
  const struct {
    const char* what;
    std::string bytes;
    const char* note;
  } cases[] = {
      {"the site classes on one line", early,
       "F ends after line 15; expected record 15: Rrup_max; the read of record 15 began on line"
       " 15, which holds 1 value where it takes 3; before it, record 8 (line 8) held 3 values"
       " where it takes 1"},
      {"a site without its distance: the last site finds the end of the file",
       sites.text() + site_list("3", "7.0 SS M II 12.0\n7.0 SS M II\n6.5 TF A I 30\n"),
       "F ends after line 29; expected site 3 of 3, record 29; before it, site 2 of 3 (line 28)"
       " held 4 values where it takes 5, and its read went on into line 29"},
      {"a site without its distance, the next line begins with a code",
       sites.text() + site_list("2", "7.0 SS M II\nSS M II 12.0\n"),
       "F, line 28: \"SS\" is not a real number (site 1 of 2, record 27: Rrup); the read of site"
       " 1 of 2, record 27 began on line 27, which holds 4 values where it takes 5"},
      {"an irregular control record before a failed site",
       Control{.fault_type = "SS TF", .iflag = "1"}.text() + site_list("1", "7.0 SS M II 1km\n"),
       "F, line 27: \"1km\" is not a real number (site 1 of 1, record 27: Rrup); before it,"
       " record 6 (line 6) held 2 values where it takes 1"},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 4u}) {
      const Reading reading = read(c.bytes, true, threads);
      // Above 0 is a failure number, as opposed to 0 for a stop with a message and -1 for a
      // reading that goes on.
      EXPECT_GT(reading.ended, 0) << c.what;
      EXPECT_EQ(reading.note, c.note) << c.what << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace gmimp

namespace gmimp {
namespace {

// Compares what two readings of the same bytes noted about records that ran on into further lines
// or held too much. `where` names the case in each failure text, since callers run this in nested
// loops.
void expect_same_irregular(const IrregularRecords& found, const IrregularRecords& expected,
                           const std::string& where) {
  EXPECT_EQ(found.continued, expected.continued) << where;
  EXPECT_EQ(found.overfull, expected.overfull) << where;
  const auto same = [&](const std::vector<IrregularRecords::Place>& a,
                        const std::vector<IrregularRecords::Place>& b) {
    // The sizes are asserted first so that the loop does not index past the shorter list. The
    // ASSERT ends just this lambda, and the comparisons after it still run.
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].index, b[k].index) << where;
      EXPECT_EQ(a[k].begin, b[k].begin) << where;
    }
  };
  same(found.first_continued, expected.first_continued);
  same(found.first_overfull, expected.first_overfull);
  // Both must have a first irregular record or both none, because expected.first is dereferenced
  // below whenever found.first holds one.
  ASSERT_EQ(found.first.has_value(), expected.first.has_value()) << where;
  if (found.first) {
    EXPECT_EQ(found.first->begin, expected.first->begin) << where;
  }
}

// The site list read on several threads from chunks of a few bytes, where statements
// run over chunk boundaries all the time, gives what one reading front to back gives:
// the same sites, the same failure, the same read position.
TEST(SiteRecords, ReadOnSeveralThreadsAsFrontToBack) {
  // `n` is the number of sites asked for, not the number of records. With more records than sites
  // the unclosed quote in the third record must not matter, and with fewer the reading ends in a
  // failure.
  const struct {
    const char* what;
    std::string records;
    std::size_t n;
  } cases[] = {
      {"one record per site", "7.0 SS M II 12.0\n6.5 TF A I 30\n5.5 U M III 8.5\n", 3},
      {"values over two records", "7.0 SS\nM II 12.0\n6.5 TF A\n\nI 30\n5.5 U M III 8.5\n", 3},
      {"blank records between sites", "\n\n7.0 SS M II 12.0\n\n \n6.5 TF A I 30\n\n", 2},
      {"a quoted code over a line end", "7.0 'S\nS' M II 12.0\n6.5 'T\n\nF' A I 30\n", 2},
      {"remarks after the values", "7.0 SS M II 12.0 remark 1 2\n6.5 TF A I 30 / x y\n", 2},
      {"a slash ends a site early", "7.0 SS / M II 12.0\n6.5 TF A I 30\n", 2},
      {"fewer records than sites", "7.0 SS M II 12.0\n6.5 TF A I 30\n", 4},
      {"a letter for Rrup", "7.0 SS M II 12.0\n6.5 TF A I x\n5.5 U M III 8.5\n", 3},
      {"a quoted text never closed", "7.0 SS M II 12.0\n6.5 'TF A I 30\n5.5 U M III 8.5\n", 3},
      {"more records than sites", "7.0 SS M II 12.0\n6.5 TF A I 30\nbroken 'x\n", 2},
      {"the end-of-file mark", "7.0 SS M II 12.0\n\x1A\r\n6.5 TF A I 30\n", 2},
      {"null values", "7.0,,M,II,12.0\n,TF,,I\n30\n", 2},
      {"values left over", "7.0 SS M II 12.0 13\n6.5 TF A I 30 2*4\n5 U M I 8.5, 9\n", 3},
  };
  for (const auto& c : cases) {
    RecordSource serial;
    serial.bytes = c.records;
    SiteList expected(c.n);
    SiteListFindings expected_findings;
    // Without a thread count and a chunk size this call is the reference for the comparisons
    // below.
    const Outcome serial_outcome = read_site_records(serial, expected, expected_findings);
    for (const unsigned threads : {2u, 3u, 8u}) {
      // "7.0 SS M II 12.0" takes 17 bytes with its line end. Chunks of 1 and 7 bytes cut such a
      // record several times, and a chunk of 20 holds it and the start of the next.
      for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{20}}) {
        // A new source and new findings for each combination, since the reading moves the read
        // position and adds to what was found.
        RecordSource file;
        file.bytes = c.records;
        SiteList sites(c.n);
        SiteListFindings found;
        const Outcome outcome = read_site_records(file, sites, found, threads, chunk);
        const std::string where = std::string(c.what) + ", " + std::to_string(threads) +
                                  " threads, chunks of " + std::to_string(chunk);
        EXPECT_EQ(outcome.kind(), serial_outcome.kind()) << where;
        EXPECT_EQ(outcome.failure_number(), serial_outcome.failure_number()) << where;
        // Threads may have read ahead beyond the last site or beyond the failure. The position
        // left behind must still be the one that a front-to-back reading reaches.
        EXPECT_EQ(file.read_position, serial.read_position) << where;
        EXPECT_EQ(found.holds_comma, expected_findings.holds_comma) << where;
        EXPECT_EQ(found.survey.outside_range, expected_findings.survey.outside_range) << where;
        EXPECT_EQ(found.survey.first_outside, expected_findings.survey.first_outside) << where;
        EXPECT_EQ(found.survey.first_unknown_code, expected_findings.survey.first_unknown_code)
            << where;
        expect_same_irregular(found.irregular, expected_findings.irregular, where);
        // After a failure the contents of the list are not compared, just the ending, the position
        // and the findings above.
        for (std::size_t j = 0; j < c.n && outcome.goes_on(); ++j) {
          EXPECT_EQ(sites[j].Mw, expected[j].Mw) << where << ", site " << j;
          EXPECT_EQ(sites[j].Rrup, expected[j].Rrup) << where << ", site " << j;
          EXPECT_EQ(sites[j].codes.fault_type, expected[j].codes.fault_type) << where;
          EXPECT_EQ(sites[j].codes.site_class, expected[j].codes.site_class) << where;
          EXPECT_EQ(sites[j].codes.event_type, expected[j].codes.event_type) << where;
        }
      }
    }
  }
}

// The site list as statements of the free-form reader give it, one after the other,
// each into fresh variables: the reference for the reading of the site records.
struct StatementReading {
  SiteList sites;
  int ended = -1;  // the failure number, -1 when all `n` were read
  std::size_t position = 0;
  IrregularRecords irregular;  // of the sites read, each statement's shape checked
};

StatementReading read_by_statements(const std::string& records, std::size_t n) {
  StatementReading reading;
  RecordSource file;
  file.bytes = records;
  for (std::size_t j = 0; j < n; ++j) {
    // Declared inside the loop because a null value leaves its variable as it was. In ",TF,,I" the
    // magnitude must become 0 and the event type blank, not the values of the site before.
    float Mw = 0.0f;
    float Rrup = 0.0f;
    Code fault_type;
    Code event_type;
    Code site_class;
    // The order is that of the record: magnitude, fault type, event type, site class, distance. It
    // differs from the order of the site's members and from that of the arguments of code_lines
    // below, so the codes are easily swapped here.
    const ReadItem items[] = {real_item(Mw), text_item(fault_type), text_item(event_type),
                              text_item(site_class), real_item(Rrup)};
    // Taken before the read moves the position, because an irregular record is noted by where its
    // read began.
    const std::size_t begin = file.read_position;
    StatementShape shape;
    // A site whose read fails is not added, so after a failure `sites` is shorter than `n`, and
    // the shape of the failing statement is not counted among the irregular ones.
    if (const Outcome read = free_form_read(file, items, {}, &shape); !read.goes_on()) {
      reading.ended = read.failure_number();
      break;
    }
    reading.sites.push_back({Mw, Rrup, code_lines(event_type, fault_type, site_class)});
    // The 5 is the number of values a site takes. The last of them is a number, so what is left
    // after it is judged as numbers, and `j` counts the sites from 0.
    reading.irregular.add({j, begin}, find_shape(records, shape, 5, LeftoverKind::number));
  }
  reading.position = file.read_position;
  return reading;
}

// Site lists of plain records and of records that only the full statement reads (commas,
// null values, quotes, remarks, values over two records, blank records, CR LF, TABs, a
// bad number, the end-of-file mark), read with the shorter road on one thread and on
// several: the sites, the ending, the read position and the findings of the statements.
TEST(SiteRecords, ReadAsTheStatementsOfTheFreeFormReaderReadThem) {
  // The magnitudes and distances include values on the limits, such as 7.8 and 200, and beyond
  // them, such as 3.9 and 200.1. The three codes are drawn from one list, so a record often has a
  // code in the wrong place, which gives the survey unknown codes to find.
  const std::vector<std::string> magnitudes = {"6.5", "8.0", "4", "3.9", "7.8", "5.55", "6e0"};
  const std::vector<std::string> codes = {"SS", "TF", "U", "M", "A", "I", "II", "III", "ss", "X"};
  const std::vector<std::string> distances = {"25.0", "0", "200", "200.1", "1e-3", "-4", "12"};
  const std::vector<std::string> odd = {
      "6.5,SS,M,II,25.0",    "7.0 SS M II 12,5",   ",TF,,I",
      "6.5 'SS' M \"II\" 3", "6.5 SS M II 1 note", "6.5 SS\nM II 25",
      "\n\n6.5 U A I 9",     "6.5\tNS\tM\tIII\t7", "6.5 SS M II 3\r",
      "6.5 'S\nS' M I 2",    "6.5 SS / M II",      "5 SS M II 2*4",
      "6.5 NF A II 3x",      "6.5 Rrup's M I 1",   "\x1A\r",
      "6.5 SS M II 25 26",   "6.5 SS M II",        "6.5 SS M II 2,5",
      "6.5 SS M II 25 x 1"};
  // The seed is fixed, so a build draws the same lists on each run and a failure can be repeated.
  // A trial depends on the draws of the trials before it, so it has to be repeated together with
  // them.
  std::mt19937 random(27);
  const auto pick = [&random](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  for (int trial = 0; trial < 60; ++trial) {
    std::string records;
    const int count = 40 + trial * 3;
    for (int j = 0; j < count; ++j) {
      // In every third trial one record in 200 is odd, about one a list or fewer, which leaves
      // long runs of plain records. In the others it is one in 12, so that the two ways of reading
      // alternate often.
      if (random() % (trial % 3 == 0 ? 200 : 12) == 0) {
        records += pick(odd);
      } else {
        records += pick(magnitudes) + " " + pick(codes) + " " + pick(codes) + " " + pick(codes) +
                   " " + pick(distances);
      }
      records += random() % 5 == 0 ? "\r\n" : "\n";
    }
    // From two sites fewer than the records written to two more, so lists end before, at and after
    // the last record. `count` is at least 40, so the cast never sees a negative number.
    const std::size_t n = static_cast<std::size_t>(count - 2 + trial % 5);
    const StatementReading expected = read_by_statements(records, n);
    for (const unsigned threads : {1u, 3u, 8u}) {
      RecordSource file;
      file.bytes = records;
      SiteList sites(n);
      SiteListFindings found;
      // A plain record takes 10 to 24 bytes here, so a chunk of 64 holds at least two whole ones
      // in a row, and its ends mostly fall inside a record.
      const Outcome outcome = read_site_records(file, sites, found, threads, 64);
      const std::string where =
          "trial " + std::to_string(trial) + ", " + std::to_string(threads) + " threads";
      EXPECT_EQ(outcome.goes_on() ? -1 : outcome.failure_number(), expected.ended) << where;
      EXPECT_EQ(file.read_position, expected.position) << where;
      // A comma counts wherever it stands in the bytes consumed, in a remark or in a quoted code
      // too, but not beyond the position where the reading ended. This has to hold for lists that
      // fail as well.
      EXPECT_EQ(found.holds_comma,
                records.substr(0, expected.position).find(',') != std::string::npos)
          << where;
      // expected.sites ends at the failing site, so the loop up to `n` would run past its end.
      if (!outcome.goes_on()) continue;
      for (std::size_t j = 0; j < n; ++j) {
        // Compares the bits, since == takes 0.0 and -0.0 as equal and a NaN as unequal to itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sites[j].Mw),
                  std::bit_cast<std::uint32_t>(expected.sites[j].Mw))
            << where << ", site " << j;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sites[j].Rrup),
                  std::bit_cast<std::uint32_t>(expected.sites[j].Rrup))
            << where << ", site " << j;
        EXPECT_EQ(sites[j].codes, expected.sites[j].codes) << where << ", site " << j;
      }
      expect_same_irregular(found.irregular, expected.irregular, where);
      // Here the survey is made from the finished reference list, whereas read_site_records
      // gathers its own while reading. The first site found outside must be the first in the list,
      // whichever thread came upon one earliest.
      const SiteSurvey survey = survey_sites(expected.sites);
      EXPECT_EQ(found.survey.outside_range, survey.outside_range) << where;
      EXPECT_EQ(found.survey.first_outside, survey.first_outside) << where;
      EXPECT_EQ(found.survey.first_unknown_code, survey.first_unknown_code) << where;
    }
  }
}

}  // namespace
}  // namespace gmimp
