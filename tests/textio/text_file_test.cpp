#include "textio/text_file.h"

#include <gtest/gtest.h>

namespace gmimp {
namespace {

TEST(TextFile, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace gmimp
