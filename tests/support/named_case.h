// Rows of a table of cases that carry their own name: the name becomes the
// test's name, and a failure report shows the row by it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace support {

// A row derives from this and lists its name first.
struct NamedCase {
  const char *name;
};

// Found through the row's base, so GoogleTest prints a row as its name.
inline std::ostream &operator<<(std::ostream &out, const NamedCase &row) {
  return out << row.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P for a table of named rows.
struct CaseName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row> &info) const {
    return info.param.name;
  }
};

} // namespace support
